// Starting programs, desktop entries, documents and addresses on Linux.
#include "platform/linux/LinuxShell.h"
#include "Printers.h"
#include "platform/linux/CommandLine.h"
#include "platform/linux/DesktopEntry.h"
#include "support/TempDataDir.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace qb {
namespace {

// Each row pairs a command text with the arguments SplitCommandLine must give. Blanks and tabs
// separate words, and runs of them count once. Double quotes group and take backslash escapes only
// before a quote or a backslash, so "\n" keeps its backslash. Single quotes group with no escapes
// at all. Outside quotes a backslash escapes a blank or a quote but is kept before a letter, as in
// the C: path. Shell operators stay plain words, and an unclosed quote runs to the end of the
// text.
TEST(SplitCommandLine, QuotesGroupAndNothingElseIsSpecial)
{
    const struct {
        const char* Text;
        QStringList Args;
    } rows[] = {
        { "", {} },
        { "   ", {} },
        { "a  b\tc", { "a", "b", "c" } },
        { "\"two words\" 'and three more'", { "two words", "and three more" } },
        { "--name=\"x y\"z", { "--name=x yz" } },
        { "\"\" ''", { "", "" } },
        { "'say \"hi\"' \"it's\"", { "say \"hi\"", "it's" } },
        { "\"a \\\"q\\\" \\\\ \\n\"", { "a \"q\" \\ \\n" } },
        { "a\\ b \\\"c\\\" \\'", { "a b", "\"c\"", "'" } },
        { "C:\\dir\\file.txt", { "C:\\dir\\file.txt" } },
        { "a;b | c > d $(rm x) `id` $HOME *",
            { "a;b", "|", "c", ">", "d", "$(rm", "x)", "`id`", "$HOME", "*" } },
        { "\"unclosed arg", { "unclosed arg" } },
        { "'unclosed", { "unclosed" } },
    };
    // The row's text is printed with a failure so that the broken row can be told apart from the
    // others.
    for (const auto& row : rows)
        EXPECT_EQ(SplitCommandLine(QString::fromUtf8(row.Text)), row.Args) << row.Text;
}

// Only the [Desktop Entry] group is read: the Exec and Name of the later action group must not
// overwrite it. A localized key such as Name[de] does not replace the plain Name. Blanks around
// "=" are trimmed, and \s turns into a space.
TEST(DesktopEntry, ReadsTheMainGroupWithItsEscapes)
{
    // The Exec value holds four backslashes in the file text; the C++ literal doubles each of them
    // again.
    const TDesktopEntry e = ParseDesktopEntry("# comment\n"
                                              "[Desktop Entry]\n"
                                              "Type=Application\n"
                                              "Name = My\\sEditor\n"
                                              "Name[de]=Mein Editor\n"
                                              "Exec=\"/opt/my editor/bin\" --x=\"a\\\\\\\\b\" %F\n"
                                              "Path=/tmp\\twork\n"
                                              "Terminal=true\n"
                                              "Hidden=false\n"
                                              "[Desktop Action New]\n"
                                              "Exec=other\n"
                                              "Name=Other\n");
    EXPECT_EQ(e.Type, QStringLiteral("Application"));
    EXPECT_EQ(e.Name, QStringLiteral("My Editor"));
    EXPECT_EQ(e.Exec, QStringLiteral("\"/opt/my editor/bin\" --x=\"a\\\\b\" %F"));
    // The \t escape of the entry format becomes a real tab character inside the path.
    EXPECT_EQ(e.Path, QStringLiteral("/tmp\twork"));
    EXPECT_TRUE(e.Terminal);
    EXPECT_FALSE(e.Hidden);
    // The string escapes come first, then the Exec quoting: four backslashes in the file are one.
    EXPECT_EQ(SplitExec(e.Exec), (QStringList { "/opt/my editor/bin", "--x=a\\b", "%F" }));
}

// Each row gives an Exec line, the files to open and the arguments ExpandExec must return. The
// result is nullopt when nothing can be run: an empty Exec, a line that is only a file code with
// no files, or an unclosed quote.
TEST(DesktopEntry, ExecFieldCodes)
{
    // The same entry is reused for every row, so Name, Icon and the file path stay fixed and only
    // Exec changes.
    TDesktopEntry entry;
    entry.Name = QStringLiteral("Viewer");
    entry.Icon = QStringLiteral("viewer-icon");
    const QString file = QStringLiteral("/usr/share/applications/viewer.desktop");
    // The two files are a local path that contains a blank and an https address. For %u and %U the
    // local path becomes a file URL, with the blank written as %20, while the address passes
    // through as it is.
    const QStringList two { QStringLiteral("/tmp/a b.png"), QStringLiteral("https://example.org/c.png") };
    const struct {
        const char* Exec;
        QStringList Files;
        std::optional<QStringList> Args;
    } rows[] = {
        { "viewer %f", two, QStringList { "viewer", "/tmp/a b.png" } },
        { "viewer %F", two, QStringList { "viewer", "/tmp/a b.png", "https://example.org/c.png" } },
        { "viewer %u", two, QStringList { "viewer", "file:///tmp/a%20b.png" } },
        { "viewer %U", two, QStringList { "viewer", "file:///tmp/a%20b.png", "https://example.org/c.png" } },
        { "viewer %f", {}, QStringList { "viewer" } },
        { "viewer %U --new", {}, QStringList { "viewer", "--new" } },
        { "viewer %i %c %k", {}, QStringList { "viewer", "--icon", "viewer-icon", "Viewer", file } },
        { "viewer --class=%c 100%% %d%D%n %N %v %m", {}, QStringList { "viewer", "--class=Viewer", "100%" } },
        { "viewer \"%%x y\" \"\"", {}, QStringList { "viewer", "%x y", "" } },
        { "\"/opt/a \\\"b\\\"/run\" \\$HOME", {}, QStringList { "/opt/a \"b\"/run", "\\$HOME" } },
        // Without a file code the files are appended.
        { "viewer --fullscreen", two,
            QStringList { "viewer", "--fullscreen", "/tmp/a b.png", "https://example.org/c.png" } },
        { "", two, std::nullopt },
        { "%f", {}, std::nullopt },
        { "viewer \"unclosed", {}, std::nullopt },
    };
    // In the rows, %i becomes the two words "--icon" and the icon name, %c becomes Name and %k
    // becomes the entry's own path. The deprecated codes %d %D %n %N %v %m drop out together with
    // the word they fill, and %% gives a single "%".
    for (const auto& row : rows) {
        entry.Exec = QString::fromUtf8(row.Exec);
        EXPECT_EQ(ExpandExec(entry, row.Files, file), row.Args) << row.Exec;
    }
    // With no icon, %i yields no words at all, not an empty argument.
    entry.Icon.clear();
    entry.Exec = QStringLiteral("viewer %i");
    EXPECT_EQ(ExpandExec(entry, {}, file), QStringList { "viewer" });
}

// A temporary folder with stand-ins for programs; PATH and XDG_DATA_HOME point into it for the
// test's duration.
class LinuxShellTest : public ::testing::Test {
protected:
    // PATH and XDG_DATA_HOME are saved before they change, so that TearDown can put them back.
    void SetUp() override
    {
        FOldPath = qgetenv("PATH");
        FOldDataHome = qgetenv("XDG_DATA_HOME");
        // This records whether XDG_DATA_HOME was set at all, because an unset variable and an
        // empty one cannot be told apart by qgetenv alone.
        FHadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        // Putting the test's bin folder first on PATH makes the scripts written there, such as
        // xdg-open and pkexec, win over the system's programs.
        QDir().mkpath(Dir.FilePath(QStringLiteral("bin")));
        qputenv("PATH", Dir.FilePath(QStringLiteral("bin")).toUtf8() + ':' + FOldPath);
        // The data folder is named but not created; the trash test depends on it being absent.
        qputenv("XDG_DATA_HOME", Dir.FilePath(QStringLiteral("data")).toUtf8());
    }
    // The variables are restored in every case: the value returns if it existed, and otherwise the
    // variable is removed.
    void TearDown() override
    {
        qputenv("PATH", FOldPath);
        if (FHadDataHome)
            qputenv("XDG_DATA_HOME", FOldDataHome);
        else
            qunsetenv("XDG_DATA_HOME");
    }

    // A program that writes its working folder and its arguments, one per line, to `out`.
    QString RecordingProgram(const QString& name, const QString& out)
    {
        // The script writes to a .tmp file and then renames it to `out`. Recorded only waits until
        // `out` exists, so the rename means a half-written file is never read.
        const QString path = Dir.Write(name,
            "#!/bin/sh\n"
            "{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \""
                + out.toUtf8()
                + ".tmp\"\n"
                  "mv \""
                + out.toUtf8() + ".tmp\" \"" + out.toUtf8() + "\"\n");
        // Only the owner may run the script; without the execute bit the program could not be
        // started.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    // Waits for what a recording program wrote: its folder first, then its arguments.
    QStringList Recorded(const QString& out)
    {
        // A placeholder line stands in for a program that never ran, so a failed comparison shows
        // plainly what happened instead of an empty list.
        if (!test::WaitFor([&] { return QFileInfo::exists(out); }, 10000))
            return { QStringLiteral("<nothing ran>") };
        QFile f(out);
        f.open(QIODevice::ReadOnly);
        QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
        // The last line ends with a newline, so splitting leaves an empty string at the end, and
        // this drops it.
        lines.removeLast();
        return lines;
    }

    // Dir is the temporary folder that holds every file the tests write; Shell is the object under
    // test, and each test gets a fresh one.
    test::TempDataDir Dir;
    LinuxShell Shell;

private:
    QByteArray FOldPath;
    QByteArray FOldDataHome;
    bool FHadDataHome = false;
};

TEST_F(LinuxShellTest, ProgramGetsItsParametersLiterallyInItsFolder)
{
    const QString out = Dir.FilePath(QStringLiteral("args.txt"));
    const QString program = RecordingProgram(QStringLiteral("tools/run.sh"), out);
    const QString params
        = QStringLiteral("plain \"two words\" 'say \"hi\"' a;touch\\ pwned \"$(touch pwned)\" "
                         "`touch pwned` $HOME * | >redirected");
    ASSERT_TRUE(
        Shell.Open(program, QStringLiteral("OPEN"), params, QFileInfo(program).path(), TShowState::Normal));
    // The first recorded line is pwd, which proves the given folder was used as the working
    // folder.
    EXPECT_EQ(Recorded(out),
        (QStringList { QFileInfo(program).path(), "plain", "two words", "say \"hi\"", "a;touch pwned",
            "$(touch pwned)", "`touch", "pwned`", "$HOME", "*", "|", ">redirected" }));
    // Neither file can exist unless a shell had interpreted the parameters.
    EXPECT_FALSE(Dir.Exists(QStringLiteral("tools/pwned")));
    EXPECT_FALSE(Dir.Exists(QStringLiteral("tools/redirected")));
}

// A bare command name with no slash is looked up on PATH, where it finds the script in the test's
// bin.
TEST_F(LinuxShellTest, CommandIsFoundOnPath)
{
    const QString out = Dir.FilePath(QStringLiteral("cmd.txt"));
    RecordingProgram(QStringLiteral("bin/qb-test-cmd"), out);
    ASSERT_TRUE(Shell.Open(QStringLiteral("qb-test-cmd"), QStringLiteral("OPEN"), QStringLiteral("x"),
        QString(), TShowState::Normal));
    // mid(1) skips the working-folder line, since no folder was passed here.
    EXPECT_EQ(Recorded(out).mid(1), QStringList { "x" });
    // Open reports failure both when the name is not on PATH and when an absolute path does not
    // exist.
    EXPECT_FALSE(Shell.Open(QStringLiteral("qb-no-such-command"), QStringLiteral("OPEN"), QString(),
        QString(), TShowState::Normal));
    EXPECT_FALSE(Shell.Open(Dir.FilePath(QStringLiteral("missing/prog")), QStringLiteral("OPEN"), QString(),
        QString(), TShowState::Normal));
}

// Targets that are not programs go to xdg-open with only the target as its argument. The "ignored"
// parameters never arrive, and an empty verb or CPLOPEN opens the target just as OPEN does.
TEST_F(LinuxShellTest, DocumentsFoldersAndAddressesGoToTheDesktopsOpener)
{
    const QString out = Dir.FilePath(QStringLiteral("opened.txt"));
    RecordingProgram(QStringLiteral("bin/xdg-open"), out);
    const QString doc = Dir.Write(QStringLiteral("notes.txt"), "text");
    const struct {
        QString Target;
        QString Verb;
        QString Opened;
    } rows[] = {
        { doc, QStringLiteral("OPEN"), doc },
        { Dir.Path() + QStringLiteral("bin"), QString(), Dir.FilePath(QStringLiteral("bin")) },
        { QStringLiteral("https://example.org/?a=1;b=$(x)"), QStringLiteral("CPLOPEN"),
            QStringLiteral("https://example.org/?a=1;b=$(x)") },
        { QStringLiteral("trash:///"), QStringLiteral("OPEN"), QStringLiteral("trash:///") },
    };
    // The old output is removed first, because Recorded waits for the file to exist and would
    // otherwise read the previous row's result.
    for (const auto& row : rows) {
        QFile::remove(out);
        ASSERT_TRUE(
            Shell.Open(row.Target, row.Verb, QStringLiteral("ignored"), QString(), TShowState::Normal))
            << row.Target.toStdString();
        EXPECT_EQ(Recorded(out).mid(1), QStringList { row.Opened });
    }
    // Elevation is only for programs: the caller retries with the default action.
    EXPECT_FALSE(Shell.Open(doc, QStringLiteral("RUNAS"), QString(), QString(), TShowState::Normal));
    // The lowercase verb is refused too, for an address as well as for a document.
    EXPECT_FALSE(Shell.Open(QStringLiteral("https://example.org/"), QStringLiteral("runas"), QString(),
        QString(), TShowState::Normal));
}

// What an elevated start would run: pkexec is a stand-in that runs its command as the current
// user, in the bare environment and the folder pkexec gives, and the real env and shell do the
// rest. A program path with "=" must not be read as a setting, which would make the next
// argument the command.
TEST_F(LinuxShellTest, RunasStartsExactlyTheProgramWithItsFolderAndDisplay)
{
    // pkexec is a script that leaves the folder and empties the environment except PATH. Whatever
    // the program sees afterwards must therefore have been passed on explicitly by LinuxShell.
    const QString pkexec = Dir.Write(QStringLiteral("bin/pkexec"),
        "#!/bin/sh\ncd / || exit 1\nexec /usr/bin/env -i PATH=/usr/bin:/bin \"$@\"\n");
    QFile::setPermissions(pkexec, QFile::ReadOwner | QFile::ExeOwner);
    const QString out = Dir.FilePath(QStringLiteral("admin.txt"));
    // The folder name "mode=fast" holds an "=", so the program path looks like a NAME=value
    // setting to env.
    const QString program = Dir.Write(QStringLiteral("tools/mode=fast/admin.sh"),
        "#!/bin/sh\n"
        "{ pwd; printf '%s\\n' \"$0\" \"${DISPLAY-<unset>}\" \"${XAUTHORITY-<unset>}\" \"$@\"; } > \""
            + out.toUtf8() + ".tmp\"\nmv \"" + out.toUtf8() + ".tmp\" \"" + out.toUtf8() + "\"\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);
    // The decoy is the first parameter: if the program path were taken as a setting, the decoy
    // would run as the command instead.
    const QString decoyOut = Dir.FilePath(QStringLiteral("decoy.txt"));
    const QString decoy = RecordingProgram(QStringLiteral("tools/decoy.sh"), decoyOut);
    const QString folder = QFileInfo(program).path();

    const QByteArray oldDisplay = qgetenv("DISPLAY");
    const QByteArray oldAuthority = qgetenv("XAUTHORITY");
    const bool hadDisplay = qEnvironmentVariableIsSet("DISPLAY");
    const bool hadAuthority = qEnvironmentVariableIsSet("XAUTHORITY");
    qputenv("DISPLAY", ":42");
    // The XAUTHORITY value holds an "=" as well, and it must reach the program unchanged.
    qputenv("XAUTHORITY", Dir.FilePath(QStringLiteral("x=auth")).toUtf8());
    const bool started = Shell.Open(program, QStringLiteral("RUNAS"),
        QStringLiteral("'%1' -c 'a b' PATH=/tmp").arg(decoy), folder, TShowState::Normal);
    // Both variables are restored before any assertion, so a failure cannot leave the changed
    // display behind for later tests.
    hadDisplay ? qputenv("DISPLAY", oldDisplay) : qunsetenv("DISPLAY");
    hadAuthority ? qputenv("XAUTHORITY", oldAuthority) : qunsetenv("XAUTHORITY");
    ASSERT_TRUE(started);

    // The expected lines are: the requested folder, even though pkexec moved to /; the exact
    // program as $0; the display and authority passed through; and then the parameters, with
    // "PATH=/tmp" as a plain argument.
    EXPECT_EQ(Recorded(out),
        (QStringList { folder, program, ":42", Dir.FilePath(QStringLiteral("x=auth")), decoy, "-c", "a b",
            "PATH=/tmp" }));
    EXPECT_FALSE(QFileInfo::exists(decoyOut));
}

// The entry's Exec line quotes a path that contains a blank and uses %c and %F. Its Path key sets
// the working folder.
TEST_F(LinuxShellTest, DesktopEntryRunsItsExecLine)
{
    const QString out = Dir.FilePath(QStringLiteral("entry.txt"));
    const QString program = RecordingProgram(QStringLiteral("opt/My App/run"), out);
    const QString work = Dir.Path() + QStringLiteral("work");
    QDir().mkpath(work);
    // In the file text the literal argument reads "--literal=\\$HOME;x". The string escape leaves
    // \$, and the Exec quoting then turns \$ into $, which gives "--literal=$HOME;x".
    const QByteArray entry = "[Desktop Entry]\nType=Application\nName=My App\n"
                             "Exec=\""
        + program.toUtf8() + "\" --title=%c %F \"--literal=\\\\$HOME;x\"\nPath=" + work.toUtf8() + "\n";
    const QString file = Dir.Write(QStringLiteral("my.desktop"), entry);
    // The parameters are split like a command line and are used as the %F files: 'one file' stays
    // one argument.
    ASSERT_TRUE(Shell.Open(
        file, QStringLiteral("OPEN"), QStringLiteral("'one file' two"), QString(), TShowState::Normal));
    EXPECT_EQ(
        Recorded(out), (QStringList { work, "--title=My App", "one file", "two", "--literal=$HOME;x" }));
}

// A desktop file id with a dash is found under the data folder's applications folder, where the
// dash stands for a subfolder: qbtest-viewer.desktop resolves to qbtest/viewer.desktop.
TEST_F(LinuxShellTest, DesktopFileIdIsLookedUpInTheDataFolders)
{
    const QString out = Dir.FilePath(QStringLiteral("id.txt"));
    RecordingProgram(QStringLiteral("bin/qb-id-app"), out);
    Dir.Write(QStringLiteral("data/applications/qbtest/viewer.desktop"),
        "[Desktop Entry]\nType=Application\nName=V\nExec=qb-id-app --from-id %u\n");
    EXPECT_EQ(LinuxShell::FindDesktopFile(QStringLiteral("qbtest-viewer.desktop")),
        Dir.FilePath(QStringLiteral("data/applications/qbtest/viewer.desktop")));
    EXPECT_TRUE(LinuxShell::FindDesktopFile(QStringLiteral("qbtest-none.desktop")).isEmpty());

    // With no parameters, %u drops out and only "--from-id" is left.
    ASSERT_TRUE(Shell.Open(QStringLiteral("qbtest-viewer.desktop"), QStringLiteral("OPEN"), QString(),
        QString(), TShowState::Normal));
    EXPECT_EQ(Recorded(out).mid(1), QStringList { "--from-id" });
    QFile::remove(out);
    ASSERT_TRUE(Shell.Open(QStringLiteral("shell:AppsFolder\\qbtest-viewer"), QStringLiteral("OPEN"),
        QStringLiteral("/x"), QString(), TShowState::Normal));
    EXPECT_EQ(Recorded(out).mid(1), (QStringList { "--from-id", "file:///x" }));
}

// A file dropped on a program reaches it as one argument, whatever its name holds.
TEST_F(LinuxShellTest, OpenWithHandsTheDocumentOverWhole)
{
    const QString out = Dir.FilePath(QStringLiteral("with.txt"));
    const QString program = RecordingProgram(QStringLiteral("bin/qb-with-app"), out);
    // The document name holds an option-like prefix, quotes, a $(...) and a semicolon, and all of
    // it must reach the program as a single argument.
    const QString doc = Dir.Path() + QStringLiteral("-n \"a b\" $(touch pwned) 'c';d.txt");
    ASSERT_TRUE(Shell.OpenWith(program, QStringLiteral("OPEN"), doc, Dir.Path()));
    // With no Exec line to follow, the program runs in the given folder and receives exactly the
    // document.
    EXPECT_EQ(Recorded(out), (QStringList { QDir(Dir.Path()).absolutePath(), doc }));

    const QString entry = Dir.Write(QStringLiteral("data/applications/qbtest-with.desktop"),
        "[Desktop Entry]\nType=Application\nName=W\nExec=qb-with-app --open %f\n");
    // The entry is named two ways in turn: by its file path and by its AppsFolder name. Both must
    // hand the whole document to %f.
    for (const QString& named : { entry, QStringLiteral("shell:AppsFolder\\qbtest-with") }) {
        QFile::remove(out);
        ASSERT_TRUE(Shell.OpenWith(named, QStringLiteral("OPEN"), doc, QString())) << named.toStdString();
        EXPECT_EQ(Recorded(out).mid(1), (QStringList { "--open", doc }));
    }
    EXPECT_FALSE(Dir.Exists(QStringLiteral("pwned")));
    // A program that does not exist makes OpenWith fail.
    EXPECT_FALSE(
        Shell.OpenWith(Dir.FilePath(QStringLiteral("missing")), QStringLiteral("OPEN"), doc, QString()));
}

// A file dropped on a button that is no program opens that button's document, folder or address,
// as a click on it does; the dropped file is not handed to the desktop's opener.
TEST_F(LinuxShellTest, OpenWithOnADocumentFolderOrAddressOpensThatTarget)
{
    // The dropped file's name contains $(...), so if it were ever run through a shell, the check
    // at the end would catch it.
    const QString out = Dir.FilePath(QStringLiteral("opened.txt"));
    RecordingProgram(QStringLiteral("bin/xdg-open"), out);
    const QString dropped = Dir.Write(QStringLiteral("dropped $(touch pwned).txt"), "x");
    const QString doc = Dir.Write(QStringLiteral("notes.txt"), "text");
    const QString folder = Dir.FilePath(QStringLiteral("bin"));
    for (const QString& target : { doc, folder, QStringLiteral("https://example.org/a?b=1") }) {
        QFile::remove(out);
        ASSERT_TRUE(Shell.OpenWith(target, QStringLiteral("OPEN"), dropped, QString()))
            << target.toStdString();
        // xdg-open receives the button's own target and never the dropped file.
        EXPECT_EQ(Recorded(out).mid(1), QStringList { target });
    }
    // Elevation is only for programs.
    EXPECT_FALSE(Shell.OpenWith(doc, QStringLiteral("RUNAS"), dropped, QString()));
    EXPECT_FALSE(Dir.Exists(QStringLiteral("pwned")));
}

// Each failing entry is rejected before anything starts: a Hidden entry, a TryExec that is not on
// PATH, an Exec program that is not on PATH, a missing Exec and an unclosed quote.
TEST_F(LinuxShellTest, EntriesThatCannotRunStartNothing)
{
    const QString opened = Dir.FilePath(QStringLiteral("opened.txt"));
    RecordingProgram(QStringLiteral("bin/xdg-open"), opened);
    const auto open = [&](const QByteArray& body) {
        // Every call rewrites the same e.desktop, so each entry is judged on its own text alone.
        const QString file = Dir.Write(QStringLiteral("e.desktop"), "[Desktop Entry]\n" + body);
        return Shell.Open(file, QStringLiteral("OPEN"), QString(), QString(), TShowState::Normal);
    };
    EXPECT_FALSE(open("Type=Application\nExec=true\nHidden=true\n"));
    EXPECT_FALSE(open("Type=Application\nExec=true\nTryExec=qb-not-installed\n"));
    EXPECT_FALSE(open("Type=Application\nExec=qb-not-installed --x\n"));
    EXPECT_FALSE(open("Type=Application\nName=No command\n"));
    EXPECT_FALSE(open("Type=Application\nExec=\"unclosed\n"));
    // A link entry opens its address.
    EXPECT_TRUE(open("Type=Link\nURL=https://example.org/linked\n"));
    EXPECT_EQ(Recorded(opened).mid(1), QStringList { "https://example.org/linked" });
}

TEST_F(LinuxShellTest, TrashWorksWithoutADataFolderYet)
{
    const QString file = Dir.Write(QStringLiteral("old.txt"), "bye");
    // XDG_DATA_HOME names a folder that does not exist yet.
    const QString oldCwd = QDir::currentPath();
    // The working folder is moved to Dir, so a trash placed relative to the working folder would
    // show up as files/old.txt there.
    QDir::setCurrent(Dir.Path());
    const bool moved = Shell.MoveToTrash(file);
    QDir::setCurrent(oldCwd);
    ASSERT_TRUE(moved);
    EXPECT_FALSE(QFileInfo::exists(file));
    // The trash is made under the data folder, even though that folder did not exist before, and
    // both the file and its .trashinfo record are written.
    EXPECT_TRUE(Dir.Exists(QStringLiteral("data/Trash/files/old.txt")));
    EXPECT_TRUE(Dir.Exists(QStringLiteral("data/Trash/info/old.txt.trashinfo")));
    // Not where the trash ends up without the folder: beside the current folder.
    EXPECT_FALSE(Dir.Exists(QStringLiteral("files/old.txt")));
    // Trashing a path that does not exist reports failure.
    EXPECT_FALSE(Shell.MoveToTrash(Dir.FilePath(QStringLiteral("never-there.txt"))));
}

TEST_F(LinuxShellTest, WithoutAnX11DisplayTheDesktopIsNeverShown)
{
    // Asking to show the desktop still leaves IsDesktopShown reporting false.
    Shell.ShowDesktop(true);
    EXPECT_FALSE(Shell.IsDesktopShown());
}

} // namespace
} // namespace qb
