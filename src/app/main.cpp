/*
 * Starts the bar, or hands this start's items to a copy already running from the same program
 * file. Help and version are answered first. Then a lock beside the instance socket is taken and
 * any running copy is offered the command line, and this start ends when that copy tells it to.
 * Otherwise the Qt application is built, the socket is listened on, and the bar gets the Linux
 * services. Later starts and socket writes then become popups of the bar until it finishes and the
 * event loop quits.
 */
#include "core/Application.h"
#include "core/Quillbar.h"
#include "core/SingleInstance.h"
#include "notify/Popups.h"
#include "platform/linux/CommandLine.h"
#include "platform/linux/InheritedDescriptors.h"
#include "platform/linux/LinuxBrightness.h"
#include "platform/linux/LinuxClock.h"
#include "platform/linux/LinuxDesktopWindows.h"
#include "platform/linux/LinuxDisplay.h"
#include "platform/linux/LinuxHotKeys.h"
#include "platform/linux/LinuxIconSource.h"
#include "platform/linux/LinuxInput.h"
#include "platform/linux/LinuxPower.h"
#include "platform/linux/LinuxSensors.h"
#include "platform/linux/LinuxSession.h"
#include "platform/linux/LinuxShell.h"
#include "platform/linux/LinuxSound.h"
#include "platform/linux/QtPlatformChoice.h"
#include "platform/linux/QtScreenCapture.h"
#include "shell/NetPictureFetch.h"

#include <QLockFile>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

// The one %s takes the socket path, which printf fills in when help is asked for.
const char* const KHelp = R"(Usage: quillbar [ITEM...]
A quick-start toolbar for the desktop.

Without a bar running from this program file, quillbar starts one. With one running, this
start hands its items to it and ends: the running bar shows them as a popup, or its about
popup when there are none. Each ITEM is one popup parameter, a key, a colon and a value:

  quillbar "Title:Build done" "Text:all green" "Delay:5000"

Keys: Title, Text (\n breaks a line), Icon, Sound, Time, Action (run when the popup closes),
Delay and Jump (milliseconds), Pulse, BGColor and TXColor ($RRGGBB, $BBGGRR), FName, FSize,
ISize, MaxWidth, MaxLines, MaxAlpha, Mag, Monitor, Speed, Margin, TopDown, Reverse.

Other programs of the same user show a popup by writing such a parameter string to the bar's
local socket, %s

Options:
  -h, --help     show this help and end
  -v, --version  show the version and end
)";

} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QString programFile = qb::OwnProgramFile(QString::fromLocal8Bit(argv[0]));
    const QString socketPath = qb::InstanceSocketPath(programFile);
    // The options are matched anywhere among the arguments, so "quillbar Title:x -h" prints help
    // too, before any lock or hand-over.
    for (const QString& arg : arguments) {
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            std::printf(KHelp, qPrintable(socketPath));
            return 0;
        }
        if (arg == QLatin1String("--version") || arg == QLatin1String("-v")) {
            std::printf("quillbar %s\n", QUILLBAR_VERSION);
            return 0;
        }
    }

    // One copy per program file and user: a second start hands its command line to the first
    // and ends when that one says so. The lock keeps two starts from both taking the socket.
    QLockFile startLock(socketPath + QStringLiteral(".lock"));
    // The result of tryLock is not looked at: after at most 5000 ms the start goes on either way.
    startLock.tryLock(5000);
    const qb::THandOver handOver = qb::HandOverToRunningCopy(
        socketPath, QCoreApplication::applicationPid(), qb::HandOverCommandLine(programFile, arguments));
    // Every other answer, no answer included, lets this start run on as the bar.
    if (handOver == qb::THandOver::MustEnd)
        return 0;

    qb::CloseInheritedDescriptorsOnExec();

    // X11 is what the bar is written for; on a Wayland desktop it runs through XWayland.
    std::vector<std::string> args = qb::WithX11Platform(
        std::vector<std::string>(argv, argv + argc), qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"));
    // The pointers point into the strings of args, which must stay alive and unchanged as long as
    // the application does. Qt keeps argc and argv for the application's whole life.
    std::vector<char*> pointers;
    for (std::string& arg : args)
        pointers.push_back(arg.data());
    int count = int(args.size());
    // The null is pushed after count is taken, so argv[argc] is null as C expects.
    pointers.push_back(nullptr);

    // The application is made outside the try, so it still exists when the catch shows the halt
    // text.
    qb::TApplication app(count, pointers.data());
    try {
        QApplication::setApplicationName(QStringLiteral("Quillbar"));
        QApplication::setApplicationVersion(QStringLiteral(QUILLBAR_VERSION));
        // Closing windows does not end the program; it ends when the bar emits Finished, which
        // happens after its fade-out.
        QApplication::setQuitOnLastWindowClosed(false);

        // Every second start may run until the bar exists. When another copy still listens
        // (it let this one run, or did not answer), this one runs without the socket.
        qb::TInstanceServer instances;
        instances.Listen(socketPath);
        // The lock is let go only once Listen has run, so a start that gets the lock next finds
        // this copy's socket.
        startLock.unlock();

        qb::LinuxClock clock;
        qb::LinuxSound sound(qb::LinuxSound::TOutput::Auto,
            qb::LinuxSound::ModuleFiles(QCoreApplication::applicationDirPath()));
        qb::LinuxHotKeys hotKeys;
        qb::LinuxSession session;
        qb::LinuxShell shell;
        qb::LinuxPower power;
        qb::LinuxDisplay display;
        qb::LinuxDesktopWindows windows;
        qb::LinuxInput input;
        qb::LinuxIconSource icons;
        qb::TNetPictureFetch pictures;
        qb::LinuxBrightness brightness;
        qb::QtScreenCapture capture;
        qb::LinuxSensors sensors;
        const qb::TBarServices services { clock, sound, hotKeys, session, shell, power, display, windows,
            input, icons, pictures, &brightness, &capture, &sensors, qb::MountedDriveSpace };

        qb::TQuillbar1 bar(services, { programFile });
        QObject::connect(&bar, &qb::TQuillbar1::Finished, &app, &QCoreApplication::quit);
        // The decider's answer goes back to the new start: no value gives it no answer, and
        // KInstanceMustEnd tells it to end. The process id argument is not used.
        instances.SetDecider(
            [&bar, &programFile](qint64, const QString& commandLine) -> std::optional<quint32> {
                // A start while this copy is still starting up: this copy ends, and the new one
                // gets no answer and runs.
                if (!bar.StartedUp()) {
                    QCoreApplication::exit(0);
                    return std::nullopt;
                }
                const QString params = qb::HandOverArguments(commandLine, programFile);
                // A start with no items shows the about popup instead, with a double quote as the
                // separator in both cases.
                bar.SendPopup(
                    params.isEmpty() ? qb::AboutPopupParams(QStringLiteral(QUILLBAR_VERSION)) : params, u'"');
                return qb::KInstanceMustEnd;
            });
        // Parameter strings that other programs write to the socket become popups in the same way.
        instances.SetPopupReceiver([&bar](const QString& params) { bar.SendPopup(params, u'"'); });
        bar.FormCreate();
        bar.Show();
        const int code = QApplication::exec();
        // Reached after quit, either from Finished or from exit(0) in the decider.
        instances.Close();
        return code;
    } catch (const std::exception& error) {
        // Any std::exception that reaches here ends the program with code 1, after its text is
        // shown.
        qb::ShowHalt(qb::HaltText(error));
        return 1;
    }
}
