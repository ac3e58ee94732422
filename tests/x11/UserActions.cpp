/*
 * Drives the desktop as a user would, by running xdotool through OutputOf: key presses, pointer
 * moves, window searches and geometry. DragFromSource adds a second process, the drag source,
 * whose printed lines it collects while it steers the pointer with MoveTo and Xdotool and polls
 * those lines with WaitFor.
 */
#include "UserActions.h"

#include "support/Process.h"
#include "support/Wait.h"

#include <QProcess>

namespace qb::test {

void Xdotool(const QStringList& args)
{
    OutputOf(QStringLiteral("xdotool"), args);
}

void Keys(const QStringList& names)
{
    for (const QString& key : names) {
        Xdotool({ QStringLiteral("key"), key });
        // A predicate that never holds makes WaitFor run out its 100 ms, giving the pause between
        // keys.
        WaitFor([] { return false; }, 100);
    }
}

void MoveTo(QPoint screenPoint)
{
    Xdotool(
        { QStringLiteral("mousemove"), QString::number(screenPoint.x()), QString::number(screenPoint.y()) });
}

QString VisibleWindows(const QString& pattern)
{
    return OutputOf(QStringLiteral("xdotool"),
        { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern })
        .trimmed();
}

QString ActiveWindow()
{
    return OutputOf(QStringLiteral("xdotool"), { QStringLiteral("getactivewindow") }).trimmed();
}

QRect WindowRect(const QString& window)
{
    const QString shell = OutputOf(QStringLiteral("xdotool"),
        { QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window });
    // moveLeft and moveTop keep the size, so the lines may come in any order; a missing key leaves
    // that part 0.
    QRect rect;
    for (const QString& line : shell.split(u'\n', Qt::SkipEmptyParts)) {
        // Everything after the first '=', so "WIDTH=304" gives "304".
        const QString value = line.section(u'=', 1);
        if (line.startsWith(QLatin1String("X=")))
            rect.moveLeft(value.toInt());
        else if (line.startsWith(QLatin1String("Y=")))
            rect.moveTop(value.toInt());
        else if (line.startsWith(QLatin1String("WIDTH=")))
            rect.setWidth(value.toInt());
        else if (line.startsWith(QLatin1String("HEIGHT=")))
            rect.setHeight(value.toInt());
    }
    return rect;
}

QString DragFromSource(QPoint at, QPoint to, const QStringList& args, int wanted)
{
    QProcess source;
    source.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    source.start(QStringLiteral(QUILLBAR_DRAG_SOURCE),
        QStringList { QString::number(at.x()), QString::number(at.y()) } + args);
    QStringList lines;
    const auto readUntil = [&](const QString& line, int timeoutMs) {
        return WaitFor(
            [&] {
                while (source.canReadLine())
                    lines << QString::fromUtf8(source.readLine().trimmed());
                // An exited source ends the wait early instead of costing the whole timeout.
                return lines.contains(line) || source.state() == QProcess::NotRunning;
            },
            timeoutMs);
    };
    // readUntil also succeeds when the source ended, so "ready" itself is checked again.
    if (!readUntil(QStringLiteral("ready"), 10000) || !lines.contains(QStringLiteral("ready")))
        return QStringLiteral("not ready");
    const QPoint from = at + QPoint(40, 40);
    MoveTo(from);
    Xdotool({ QStringLiteral("mousedown"), QStringLiteral("1") });
    // Integer steps of the way; from (0,0) to (120,60), step 6 lands on (60,30) and step 12
    // exactly on `to`.
    for (int step = 1; step <= 12; ++step)
        MoveTo(from + (to - from) * step / 12);
    // A source tells the target no position while it waits for the answer to the last one, and
    // the pointer may have come to rest meanwhile: it moves on the spot, as a hand does, until
    // the bar has answered for the point.
    if (wanted != 0) {
        for (int wiggle = 0; wiggle < 40 && !readUntil(QStringLiteral("action %1").arg(wanted), 250);
             ++wiggle) {
            MoveTo(to + QPoint(1, 0));
            MoveTo(to);
        }
    }
    Xdotool({ QStringLiteral("mouseup"), QStringLiteral("1") });
    // The result is not checked; the returned last line tells what happened.
    readUntil(QStringLiteral("dropped %1").arg(wanted), 10000);
    source.waitForFinished(5000);
    while (source.canReadLine())
        lines << QString::fromUtf8(source.readLine().trimmed());
    // An empty string when the source printed nothing.
    return lines.isEmpty() ? QString() : lines.last();
}

} // namespace qb::test
