#include "core/Autostart.h"

#include "platform/linux/DesktopEntry.h"
#include "support/TempDataDir.h"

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
    // Every path is read back by the desktop-entry reader that starts .desktop files.
    const QString paths[] = {
        QStringLiteral("/opt/100% sure/quillbar"),
        QStringLiteral("/opt/%f %U %%/quill%bar"),
        QStringLiteral("/home/u/my \"tools\"/quill'bar"),
        QStringLiteral("/home/u/a`id`/$HOME/\\back\\slash\\"),
        QStringLiteral("/tmp/new\nline/Exec=evil/quillbar"),
        QStringLiteral("/tmp/tab\tand\rreturn/quillbar"),
        QStringLiteral("/tmp/ both ends /quillbar"),
        QStringLiteral("/tmp/ü ß €/quillbar"),
    };
    for (const QString& exe : paths) {
        SCOPED_TRACE(exe.toStdString());
        const QString entry = AutostartEntry(exe);
        const QStringList lines = entry.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 8) << "no line of its own for any part of the path";
        EXPECT_TRUE(lines[4].startsWith(QStringLiteral("Exec=\"")));
        EXPECT_TRUE(lines[5].startsWith(QStringLiteral("Path=")));

        const TDesktopEntry parsed = ParseDesktopEntry(entry.toUtf8());
        EXPECT_EQ(ExpandExec(parsed, {}, QStringLiteral("/x.desktop")), QStringList { exe });
        EXPECT_EQ(ExpandExec(parsed, { QStringLiteral("/some/file") }, QString()),
            (QStringList { exe, QStringLiteral("/some/file") }))
            << "nothing in the path is taken for a field code";
        EXPECT_EQ(parsed.Path, exe.section(u'/', 0, -2));
        EXPECT_EQ(parsed.Type, QStringLiteral("Application"));
        EXPECT_FALSE(parsed.Terminal);
    }
}

} // namespace
} // namespace qb
