#pragma once

// What a person does at the desktop, for the tests of the real program: keys, pointer moves,
// drags from another program, and the windows they see.
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

namespace qb::test {

void Xdotool(const QStringList& args);
// Each key in turn, as a user types them, with a moment for the program to act on each.
void Keys(const QStringList& names);
// The pointer to a point of the screen.
void MoveTo(QPoint screenPoint);
// The shown windows whose title matches `pattern`, one id a line; empty when there is none.
QString VisibleWindows(const QString& pattern);
// The window that has the keyboard focus.
QString ActiveWindow();
// The window's place on the screen, from "xdotool getwindowgeometry --shell".
QRect WindowRect(const QString& window);
// Starts the drag source at `at` with `args`, presses on it, moves the pointer to `to` in
// steps and releases it there, once the target has answered `wanted` (the drop action it
// offers; 0 when it refuses) for that point. Returns what the source reported last.
QString DragFromSource(QPoint at, QPoint to, const QStringList& args, int wanted = 1);

} // namespace qb::test
