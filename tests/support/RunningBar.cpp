#include "support/RunningBar.h"

#include "support/Process.h"
#include "support/Wait.h"

#include <QFile>

#include <stdexcept>
#include <unistd.h>

namespace qb::test {

namespace {

// The hourly time signal is a popup of its own that would come between a test and the windows
// and popups it counts, whenever a test runs at a full hour. A bar under test has it off unless
// the test's settings name it. Only settings the test wrote are touched: a bar without any
// starts as on a first run.
void TimeSignalOff(const QString& iniFile)
{
    QFile file(iniFile);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray ini = file.readAll();
    file.close();
    if (ini.contains("ShowTime="))
        return;
    const qsizetype section = ini.indexOf("[Popup]");
    const qsizetype lineEnd = section < 0 ? -1 : ini.indexOf('\n', section);
    if (lineEnd >= 0) {
        ini.insert(lineEnd + 1, "ShowTime=0\r\n");
    } else {
        if (!ini.isEmpty() && !ini.endsWith('\n'))
            ini += "\r\n";
        ini += section < 0 ? "[Popup]\r\nShowTime=0\r\n" : "ShowTime=0\r\n";
    }
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(ini) != ini.size())
        throw std::runtime_error("cannot write the test's settings");
}

} // namespace

TRunningBar::TRunningBar(const TempDataDir& dir)
    : FDir(dir)
    , FProgram(dir.FilePath(QStringLiteral("quillbar")))
{
    // The program and its player module, as a portable copy has them; a hard link is instant,
    // across file systems they are copied.
    for (const QString& name : { QStringLiteral("quillbar"), QStringLiteral("quillbar-sound.so") }) {
        const QString built = QStringLiteral(QUILLBAR_BUILD_BIN "/") + name;
        const QString copy = dir.FilePath(name);
        if (::link(QFile::encodeName(built).constData(), QFile::encodeName(copy).constData()) != 0
            && !QFile::copy(built, copy))
            throw std::runtime_error("cannot install the program into the test folder");
    }
    FProcess.setProgram(FProgram);
    FProcess.setWorkingDirectory(dir.Path());
}

TRunningBar::~TRunningBar()
{
    if (FProcess.state() != QProcess::NotRunning) {
        FProcess.kill();
        FProcess.waitForFinished(5000);
    }
}

void TRunningBar::SetEnvironment(const QProcessEnvironment& environment)
{
    FProcess.setProcessEnvironment(environment);
}

void TRunningBar::SetChildSetup(const std::function<void()>& setup)
{
    FProcess.setChildProcessModifier(setup);
}

qint64 TRunningBar::ProcessId() const
{
    return FProcess.state() == QProcess::NotRunning ? 0 : FProcess.processId();
}

bool TRunningBar::Start(const QStringList& args, int timeoutMs)
{
    TimeSignalOff(FDir.FilePath(QStringLiteral("quillbar.ini")));
    FProcess.setArguments(args);
    FProcess.start();
    if (!FProcess.waitForStarted(timeoutMs))
        return false;
    return WaitFor(
        [this] { return FProcess.state() == QProcess::Running && !WindowId().isEmpty(); }, timeoutMs);
}

int TRunningBar::Stop(int timeoutMs)
{
    if (FProcess.state() == QProcess::NotRunning)
        return FProcess.exitCode();
    FProcess.terminate();
    if (!FProcess.waitForFinished(timeoutMs))
        return -1;
    return FProcess.exitStatus() == QProcess::NormalExit ? FProcess.exitCode() : -1;
}

QString TRunningBar::WindowId() const
{
    if (FProcess.state() != QProcess::Running)
        return {};
    const QString ids = OutputOf(QStringLiteral("xdotool"),
        { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
            QString::number(FProcess.processId()) });
    return ids.section(u'\n', 0, 0);
}

QRect TRunningBar::Geometry() const
{
    const QString id = WindowId();
    if (id.isEmpty())
        return {};
    // xwininfo reports the window itself; xdotool adds the frame offset of some window managers.
    const QString info = OutputOf(QStringLiteral("xwininfo"), { QStringLiteral("-id"), id });
    const auto field = [&info](const QString& name) {
        const int at = info.indexOf(name);
        return at < 0 ? 0 : info.mid(at + name.size()).section(u'\n', 0, 0).trimmed().toInt();
    };
    return QRect(field(QStringLiteral("Absolute upper-left X:")),
        field(QStringLiteral("Absolute upper-left Y:")), field(QStringLiteral("Width:")),
        field(QStringLiteral("Height:")));
}

QString TRunningBar::StandardError()
{
    return QString::fromLocal8Bit(FProcess.readAllStandardError());
}

} // namespace qb::test
