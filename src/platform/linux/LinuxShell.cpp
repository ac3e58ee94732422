/*
 * Starts programs, desktop entries, documents and addresses for the bar, and handles the trash and
 * the desktop-showing state. Open and OpenWith sort a target into a desktop entry, an address, an
 * executable or a document: entries are parsed by LaunchEntry, executables go to StartProgram,
 * which wraps them in pkexec for the "RUNAS" verb, and the rest goes to OpenWithDesktop. Programs
 * are started detached; one asked to start minimised is watched by MinimiseWhenShown on a timer.
 * Show-desktop is read and set through the window manager's property on the root window.
 */
#include "platform/linux/LinuxShell.h"

#include "platform/linux/CommandLine.h"
#include "platform/linux/DesktopEntry.h"
#include "platform/linux/X11.h"

#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

namespace qb {

Q_LOGGING_CATEGORY(lcShell, "quillbar.shell")

namespace {

// How long a program started minimised is watched for its first window.
constexpr int KMinimiseWatchMs = 10000;
// Polled every 100 ms for up to 10 s, so at most about 100 scans of the window list.
constexpr int KMinimisePollMs = 100;

// A scheme needs at least two characters before the first colon and no slash among them:
// "/tmp/a:b" is a path, "mailto:x" an address. QUrl must then also accept the whole string.
bool IsAddress(const QString& target)
{
    // "C:\x" has a one-letter scheme and is a path, not an address.
    const qsizetype colon = target.indexOf(u':');
    if (colon < 2 || target.left(colon).contains(u'/'))
        return false;
    const QUrl url(target);
    return url.isValid() && url.scheme().size() > 1;
}

// A missing folder, or a name that is not a folder, becomes empty, so the program starts in the
// current folder instead.
QString WorkFolder(const QString& folder)
{
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

// A name with a slash must itself be an executable file, returned made absolute; a bare name is
// searched in PATH. Empty when neither finds one.
QString FindProgram(const QString& name)
{
    if (name.contains(u'/')) {
        const QFileInfo info(name);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(name);
}

// The first terminal found, followed by "-e" so the entry's command comes after it; empty when
// neither is installed.
QStringList TerminalCommand()
{
    for (const char* name : { "x-terminal-emulator", "xterm" }) {
        const QString terminal = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!terminal.isEmpty())
            return { terminal, QStringLiteral("-e") };
    }
    return {};
}

} // namespace

LinuxShell::LinuxShell(QObject* parent)
    : QObject(parent)
{
}

LinuxShell::~LinuxShell() = default;

// Kinds are tried in a fixed order: apps-folder ids, then addresses, then existing files, then
// bare names as a desktop id and then as a PATH program. A path that does not exist starts
// nothing.
bool LinuxShell::Open(
    const QString& target, const QString& verb, const QString& params, const QString& folder, TShowState show)
{
    const bool elevate = verb.compare(QStringLiteral("RUNAS"), Qt::CaseInsensitive) == 0;
    if (target.isEmpty())
        return false;

    // The id after the prefix may leave out ".desktop": "shell:AppsFolder\org.example.Editor"
    // looks up "org.example.Editor.desktop".
    static const QString KAppsFolder = QStringLiteral("shell:AppsFolder\\");
    if (target.startsWith(KAppsFolder, Qt::CaseInsensitive)) {
        QString id = target.mid(KAppsFolder.size());
        if (!id.endsWith(QStringLiteral(".desktop")))
            id += QStringLiteral(".desktop");
        const QString file = FindDesktopFile(id);
        if (!file.isEmpty())
            return LaunchEntry(file, SplitCommandLine(params), show, elevate);
        qCWarning(lcShell) << "no desktop entry" << id;
        return false;
    }

    // Elevation is for programs; a document or an address asked to open elevated fails, and
    // the caller's retry with the default action opens it normally.
    if (IsAddress(target))
        return !elevate && OpenWithDesktop(target);

    const QFileInfo info(target);
    // An existing file: a ".desktop" file is launched as an entry, an executable is run with
    // params split into arguments, and anything else, such as a document or a folder, opens as a
    // click opens it.
    if (info.exists()) {
        if (info.isFile() && target.endsWith(QStringLiteral(".desktop")))
            return LaunchEntry(info.absoluteFilePath(), SplitCommandLine(params), show, elevate);
        if (info.isFile() && info.isExecutable())
            return StartProgram(
                info.absoluteFilePath(), SplitCommandLine(params), WorkFolder(folder), show, elevate);
        return !elevate && OpenWithDesktop(info.absoluteFilePath());
    }

    if (!target.contains(u'/')) {
        if (target.endsWith(QStringLiteral(".desktop"))) {
            const QString file = FindDesktopFile(target);
            if (!file.isEmpty())
                return LaunchEntry(file, SplitCommandLine(params), show, elevate);
        }
        const QString program = QStandardPaths::findExecutable(target);
        if (!program.isEmpty())
            return StartProgram(program, SplitCommandLine(params), WorkFolder(folder), show, elevate);
    }
    qCWarning(lcShell) << "nothing to start for" << target;
    return false;
}

// program may be an apps-folder id, a desktop id or entry path, an executable, or a bare name in
// PATH; the document is its only argument, and the window is always shown normally.
bool LinuxShell::OpenWith(
    const QString& program, const QString& verb, const QString& document, const QString& folder)
{
    const bool elevate = verb.compare(QStringLiteral("RUNAS"), Qt::CaseInsensitive) == 0;
    static const QString KAppsFolder = QStringLiteral("shell:AppsFolder\\");
    QString entryFile;
    if (program.startsWith(KAppsFolder, Qt::CaseInsensitive)) {
        QString id = program.mid(KAppsFolder.size());
        if (!id.endsWith(QStringLiteral(".desktop")))
            id += QStringLiteral(".desktop");
        entryFile = FindDesktopFile(id);
    } else if (program.endsWith(QStringLiteral(".desktop"))) {
        entryFile = program.contains(u'/') ? program : FindDesktopFile(program);
    }
    if (!entryFile.isEmpty())
        return LaunchEntry(entryFile, { document }, TShowState::Normal, elevate);

    const QFileInfo info(program);
    QString executable;
    if (info.isFile() && info.isExecutable())
        executable = info.absoluteFilePath();
    else if (!program.contains(u'/'))
        executable = QStandardPaths::findExecutable(program);
    if (executable.isEmpty()) {
        // A document, folder or address takes no files: it opens as a click opens it.
        if (!elevate && (info.exists() || program.contains(QStringLiteral("://"))))
            return OpenWithDesktop(info.exists() ? info.absoluteFilePath() : program);
        qCWarning(lcShell) << "no program" << program << "to open" << document;
        return false;
    }
    return StartProgram(executable, { document }, WorkFolder(folder), TShowState::Normal, elevate);
}

bool LinuxShell::StartProgram(
    const QString& program, const QStringList& args, const QString& folder, TShowState show, bool elevate)
{
    QString executable = program;
    QStringList argv = args;
    QString workFolder = folder;
    // Elevation needs pkexec, env and /bin/sh; without any of them nothing starts.
    if (elevate) {
        const QString pkexec = QStandardPaths::findExecutable(QStringLiteral("pkexec"));
        const QString env = QStandardPaths::findExecutable(QStringLiteral("env"));
        const QString shell = QStringLiteral("/bin/sh");
        if (pkexec.isEmpty() || env.isEmpty() || !QFileInfo(shell).isExecutable()) {
            qCWarning(lcShell) << "cannot start elevated (no pkexec):" << program;
            return false;
        }
        // pkexec starts the program in a bare environment in root's home: the folder and the
        // display go along through env, so programs with windows can show them. env takes
        // every leading argument with "=" for a setting, so the program and its arguments
        // never come next to it: a fixed shell command gets them as data and runs them as
        // they are.
        QStringList prefix { env };
        if (!folder.isEmpty())
            prefix << QStringLiteral("--chdir=") + folder;
        for (const char* name : { "DISPLAY", "XAUTHORITY" })
            if (qEnvironmentVariableIsSet(name))
                prefix << QString::fromLatin1(name) + u'=' + qEnvironmentVariable(name);
        // In the shell command $0 is the program and "$@" its arguments, each kept as one word
        // whatever it holds: an argument "a b;c" reaches the program unchanged.
        prefix << shell << QStringLiteral("-c") << QStringLiteral("exec \"$0\" \"$@\"");
        // Absolute, so the shell neither searches PATH nor reads it as an option.
        argv = prefix + QStringList { QFileInfo(program).absoluteFilePath() } + args;
        executable = pkexec;
        // The folder already travels as --chdir, so pkexec itself is started with no folder.
        workFolder.clear();
    }
    qint64 pid = 0;
    // The pid is kept only to tell the minimise watch which process's window to take.
    if (!QProcess::startDetached(executable, argv, workFolder, &pid)) {
        qCWarning(lcShell) << "cannot start" << executable << argv;
        return false;
    }
    if (show == TShowState::Minimised)
        MinimiseWhenShown(pid, program);
    return true;
}

// Hidden entries start nothing; Link entries open their URL and refuse elevation. TryExec names a
// program that must be found first. ExpandExec builds the argument list from the entry and files,
// a Terminal entry is put behind the terminal command, and the first word is resolved to the
// program that runs with the rest in the entry's Path.
bool LinuxShell::LaunchEntry(const QString& file, const QStringList& files, TShowState show, bool elevate)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        qCWarning(lcShell) << "cannot read" << file;
        return false;
    }
    const TDesktopEntry entry = ParseDesktopEntry(f.readAll());
    if (entry.Hidden)
        return false;
    if (entry.Type == QStringLiteral("Link"))
        return !elevate && !entry.Url.isEmpty() && OpenWithDesktop(entry.Url);
    if (!entry.TryExec.isEmpty() && FindProgram(entry.TryExec).isEmpty()) {
        qCWarning(lcShell) << "not installed:" << entry.TryExec << "of" << file;
        return false;
    }
    std::optional<QStringList> args = ExpandExec(entry, files, file);
    if (!args) {
        qCWarning(lcShell) << "no usable Exec line in" << file;
        return false;
    }
    if (entry.Terminal) {
        const QStringList terminal = TerminalCommand();
        if (terminal.isEmpty()) {
            qCWarning(lcShell) << "no terminal for" << file;
            return false;
        }
        args = terminal + *args;
    }
    const QString program = FindProgram(args->takeFirst());
    if (program.isEmpty()) {
        qCWarning(lcShell) << "program of" << file << "not found";
        return false;
    }
    return StartProgram(program, *args, WorkFolder(entry.Path), show, elevate);
}

// xdg-open is used when installed, and then success only means it started; otherwise Qt's opener
// gets a URL built from the string, so a plain path becomes a file URL.
bool LinuxShell::OpenWithDesktop(const QString& what)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    const bool started = opener.isEmpty() ? QDesktopServices::openUrl(QUrl::fromUserInput(what))
                                          : QProcess::startDetached(opener, { what });
    if (!started)
        qCWarning(lcShell) << "cannot open" << what;
    return started;
}

// An id names subfolders with "-": "sub/x.desktop" under an applications folder has the id
// "sub-x.desktop". Each folder is tried directly first, then walked in full; folders come in
// QStandardPaths' order, the user's writable one first, so a user entry hides a system one with
// the same id. Ids with "/" are refused.
QString LinuxShell::FindDesktopFile(const QString& id)
{
    if (id.isEmpty() || id.contains(u'/'))
        return {};
    const QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    for (const QString& dir : dirs) {
        const QString direct = dir + u'/' + id;
        if (QFileInfo(direct).isFile())
            return direct;
        QDirIterator it(dir, { QStringLiteral("*.desktop") }, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (QDir(dir).relativeFilePath(path).replace(u'/', u'-') == id)
                return path;
        }
    }
    return {};
}

bool LinuxShell::MoveToTrash(const QString& path)
{
    // Without the data folder, QFile::moveToTrash makes a trash folder in the current folder
    // and reports success.
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty() || !QDir().mkpath(dataHome)) {
        qCWarning(lcShell) << "no data folder for the trash";
        return false;
    }
    QString inTrash;
    if (!QFile::moveToTrash(path, &inTrash)) {
        qCWarning(lcShell) << "cannot move to the trash:" << path;
        return false;
    }
    // A relative answer means the file moved somewhere other than a trash folder; that is reported
    // as failure even though the file has moved.
    if (!QFileInfo(inTrash).isAbsolute())
        qCWarning(lcShell) << path << "went to" << inTrash << "instead of the trash";
    return QFileInfo(inTrash).isAbsolute();
}

// Sent as a client message to the root window: 1 asks to show the desktop, 0 to leave that mode.
// Without X nothing happens.
void LinuxShell::ShowDesktop(bool show)
{
    xcb_connection_t* c = x11::Connection();
    if (!c)
        return;
    x11::SendToRoot(c, x11::Root(c), x11::Atom(c, "_NET_SHOWING_DESKTOP"), { show ? 1u : 0u, 0, 0, 0, 0 });
}

// A missing or empty property counts as not shown.
bool LinuxShell::IsDesktopShown() const
{
    xcb_connection_t* c = x11::Connection();
    if (!c)
        return false;
    const QList<quint32> value
        = x11::Property32(c, x11::Root(c), x11::Atom(c, "_NET_SHOWING_DESKTOP"), XCB_ATOM_CARDINAL);
    return !value.isEmpty() && value.first() != 0;
}

void LinuxShell::MinimiseWhenShown(qint64 pid, const QString& program)
{
    xcb_connection_t* c = x11::Connection();
    if (!c)
        return;
    // There is no way to ask a program to start minimised: its first new window is minimised as
    // soon as the window manager lists it. A window tells its process by _NET_WM_PID; one that
    // does not is taken when its class names the program.
    const QList<xcb_window_t> before = x11::ClientList(c);
    const QString name = QFileInfo(program).fileName();
    // The timer is a child of this shell and deletes itself after the first match or after the
    // watch time. Windows listed before the start are never taken, so an earlier window of the
    // same program stays as it is; the start time is shared so every tick measures from the same
    // moment.
    auto* timer = new QTimer(this);
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    connect(timer, &QTimer::timeout, this, [timer, started, pid, before, name] {
        xcb_connection_t* c = x11::Connection();
        if (!c || started->hasExpired(KMinimiseWatchMs)) {
            timer->deleteLater();
            return;
        }
        for (xcb_window_t w : x11::ClientList(c)) {
            if (before.contains(w))
                continue;
            const QList<quint32> owner
                = x11::Property32(c, w, x11::Atom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL);
            bool ours = !owner.isEmpty() && qint64(owner.first()) == pid;
            if (owner.isEmpty()) {
                // WM_CLASS holds instance and class separated by NUL bytes; either one matching
                // the program's file name, in any case, counts. Only windows without _NET_WM_PID
                // are matched this way, so a window naming another process is never taken.
                const QList<QByteArray> wmClass
                    = x11::Property(c, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).split('\0');
                for (const QByteArray& part : wmClass)
                    ours = ours
                        || (!part.isEmpty()
                            && QString::fromLocal8Bit(part).compare(name, Qt::CaseInsensitive) == 0);
            }
            if (ours) {
                // Only the first matching new window is minimised; the watch ends there.
                x11::Iconify(c, w);
                timer->stop();
                timer->deleteLater();
                return;
            }
        }
    });
    timer->start(KMinimisePollMs);
}

} // namespace qb
