// Qt Multimedia and the sound system below it cost the real program nothing until its first
// sound: they come with the player module, which the program opens then.
#include "support/Process.h"
#include "support/RunningBar.h"
#include "support/TempDataDir.h"
#include "support/Wait.h"

#include <QFile>

#include <gtest/gtest.h>

namespace qb {
namespace {

QString MappedFiles(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(maps.readAll()) : QString();
}

// Qt Network is not among them: the program's own socket (one copy per program file) and the
// pictures of dropped links need it.
const QStringList KSoundLibraries = { QStringLiteral("libQt6Multimedia"), QStringLiteral("libpulse") };

TEST(SoundLoading, TheProgramLinksNoSoundSystem)
{
    const QString libraries
        = test::OutputOf(QStringLiteral("ldd"), { QStringLiteral(QUILLBAR_BUILD_BIN "/quillbar") });
    ASSERT_TRUE(libraries.contains(QStringLiteral("libQt6Widgets"))) << libraries.toStdString();
    for (const QString& name : KSoundLibraries)
        EXPECT_FALSE(libraries.contains(name)) << name.toStdString();
}

TEST(SoundLoading, TheStartCueLoadsThePlayerModule)
{
    test::TempDataDir dir;
    dir.Write(QStringLiteral("quillbar.ini"), "[Misc]\r\nFadeIn=0\r\nCheckForUpdates=0\r\n");
    test::TRunningBar bar(dir);
    ASSERT_TRUE(bar.Start()) << bar.StandardError().toStdString();
    // The start cue follows the first picture.
    EXPECT_TRUE(test::WaitFor(
        [&] {
            const QString maps = MappedFiles(bar.ProcessId());
            return maps.contains(QStringLiteral("/quillbar-sound.so"))
                && maps.contains(KSoundLibraries.first());
        },
        10000));
    EXPECT_EQ(bar.Stop(), 0);
    EXPECT_FALSE(bar.StandardError().contains(QStringLiteral("player module")))
        << bar.StandardError().toStdString();
}

} // namespace
} // namespace qb
