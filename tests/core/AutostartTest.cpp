#include "core/Autostart.h"

#include "platform/linux/DesktopEntry.h"
#include "support/TempDataDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace qb {
namespace {

TEST(Autostart, ToggleCreatesAndRemovesTheDesktopEntry)
{
    test::TempDataDir config;
    qputenv("XDG_CONFIG_HOME", config.Path().toUtf8());
    const QString exe = QStringLiteral("/opt/my tools/quill\"bar$1");

    EXPECT_FALSE(CopyLinkToAutostart(false, false, exe, QStringLiteral("quillbar")));
    EXPECT_TRUE(CopyLinkToAutostart(true, false, exe, QStringLiteral("quillbar")));
    EXPECT_TRUE(CopyLinkToAutostart(false, false, exe, QStringLiteral("quillbar")));

    const QString entry = QString::fromUtf8(config.Read(QStringLiteral("autostart/quillbar.desktop")));
    EXPECT_TRUE(entry.startsWith(QStringLiteral("[Desktop Entry]\n")));
    // Quotes and dollar signs are escaped for the Exec line, then the backslashes once more.
    EXPECT_TRUE(entry.contains(QStringLiteral("Exec=\"/opt/my tools/quill\\\\\"bar\\\\$1\"\n")))
        << entry.toStdString();
    EXPECT_EQ(ExpandExec(ParseDesktopEntry(entry.toUtf8()), {}, QString()), QStringList { exe });
    EXPECT_TRUE(entry.contains(QStringLiteral("Path=/opt/my tools\n")));

    EXPECT_FALSE(CopyLinkToAutostart(true, true, exe, QStringLiteral("quillbar")));
    EXPECT_FALSE(config.Exists(QStringLiteral("autostart/quillbar.desktop")));
    qunsetenv("XDG_CONFIG_HOME");
}

TEST(Autostart, TheEntryStartsExactlyTheProgramWhateverItsPathHolds)
{
    // Each program lies in a folder of its own whose name makes trouble somewhere; it leaves a
    // mark when it runs. The entry is read back by the desktop-entry reader that starts .desktop
    // files, and what it says to run is run.
    const QString folders[] = {
        QStringLiteral("100% sure"),
        QStringLiteral("%f %U %%"),
        QStringLiteral("my \"tools\" quill'bar"),
        QStringLiteral("a`id`$HOME\\back\\slash\\"),
        QStringLiteral("new\nline Exec=evil"),
        QStringLiteral("tab\tand\rreturn"),
        QStringLiteral(" both ends "),
        QStringLiteral("ü ß €"),
    };
    test::TempDataDir dir;
    for (const QString& folder : folders)
        for (const QString& name : { QStringLiteral("quillbar"), QStringLiteral("quill%bar") }) {
            SCOPED_TRACE(QString(folder + u'/' + name).toStdString());
            ASSERT_TRUE(QDir(dir.Path()).mkpath(folder));
            const QString exe = dir.FilePath(folder + u'/' + name);
            const QString mark = dir.FilePath(QStringLiteral("ran"));
            QFile::remove(mark);
            {
                QFile script(exe);
                ASSERT_TRUE(script.open(QIODevice::WriteOnly));
                script.write("#!/bin/sh\nprintf '%s' \"$0\" > \"" + QFile::encodeName(mark) + "\"\n");
            }
            QFile::setPermissions(exe, QFile::permissions(exe) | QFileDevice::ExeOwner);

            const QString entry = AutostartEntry(exe);
            const QStringList lines = entry.split(u'\n', Qt::SkipEmptyParts);
            ASSERT_EQ(lines.size(), 8) << "no line of its own for any part of the path";
            const TDesktopEntry parsed = ParseDesktopEntry(entry.toUtf8());
            EXPECT_EQ(parsed.Path, QFileInfo(exe).absolutePath());
            EXPECT_EQ(parsed.Type, QStringLiteral("Application"));
            EXPECT_FALSE(parsed.Terminal);
            const QStringList argv
                = ExpandExec(parsed, {}, QStringLiteral("/x.desktop")).value_or(QStringList());
            ASSERT_FALSE(argv.isEmpty());
            // Readers look for the program file before they read field codes.
            EXPECT_FALSE(argv.first().contains(u'%'));
            EXPECT_TRUE(QFileInfo(argv.first()).isExecutable());
            EXPECT_EQ(QProcess::execute(argv.first(), argv.mid(1)), 0);
            EXPECT_EQ(QFile::decodeName(dir.Read(QStringLiteral("ran"))), exe);
        }
}

} // namespace
} // namespace qb
