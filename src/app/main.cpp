#include "core/Application.h"
#include "core/Quillbar.h"
#include "platform/linux/InheritedDescriptors.h"
#include "platform/linux/LinuxClock.h"
#include "platform/linux/LinuxDesktopWindows.h"
#include "platform/linux/LinuxDisplay.h"
#include "platform/linux/LinuxHotKeys.h"
#include "platform/linux/LinuxIconSource.h"
#include "platform/linux/LinuxInput.h"
#include "platform/linux/LinuxPower.h"
#include "platform/linux/LinuxSession.h"
#include "platform/linux/LinuxShell.h"
#include "platform/linux/LinuxSound.h"
#include "platform/linux/QtPlatformChoice.h"
#include "shell/NetPictureFetch.h"

#include <exception>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    qb::CloseInheritedDescriptorsOnExec();

    // X11 is what the bar is written for; on a Wayland desktop it runs through XWayland.
    std::vector<std::string> args = qb::WithX11Platform(
        std::vector<std::string>(argv, argv + argc), qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"));
    std::vector<char*> pointers;
    for (std::string& arg : args)
        pointers.push_back(arg.data());
    int count = int(args.size());
    pointers.push_back(nullptr);

    qb::TApplication app(count, pointers.data());
    try {
        QApplication::setApplicationName(QStringLiteral("Quillbar"));
        QApplication::setApplicationVersion(QStringLiteral(QUILLBAR_VERSION));
        QApplication::setQuitOnLastWindowClosed(false);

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
        const qb::TBarServices services { clock, sound, hotKeys, session, shell, power, display, windows,
            input, icons, pictures };

        qb::TQuillbar1 bar(services, { QCoreApplication::applicationFilePath() });
        QObject::connect(&bar, &qb::TQuillbar1::Finished, &app, &QCoreApplication::quit);
        bar.FormCreate();
        bar.Show();
        return QApplication::exec();
    } catch (const std::exception& error) {
        qb::ShowHalt(qb::HaltText(error));
        return 1;
    }
}
