#include "platform/linux/LinuxSound.h"

#include "support/TempDataDir.h"
#include "support/Wait.h"

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QProcess>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace qb {
namespace {

// The player module where the build leaves it, beside the program.
QStringList BuiltModule()
{
    return LinuxSound::ModuleFiles(QStringLiteral(QUILLBAR_BUILD_BIN));
}

// Collects the warnings Qt's message handler receives while it lives.
class TWarnings {
public:
    TWarnings()
    {
        Texts().clear();
        FPrevious = qInstallMessageHandler(&TWarnings::Handle);
    }
    ~TWarnings() { qInstallMessageHandler(FPrevious); }
    static QStringList& Texts()
    {
        static QStringList texts;
        return texts;
    }

private:
    static void Handle(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type == QtWarningMsg)
            Texts() << text;
    }
    QtMessageHandler FPrevious = nullptr;
};

class LinuxSoundTest : public ::testing::TestWithParam<LinuxSound::TOutput> { };

TEST_P(LinuxSoundTest, EveryStartedSoundFinishesOnce)
{
    LinuxSound sound(GetParam(), BuiltModule());
    QList<int> finished;
    QObject::connect(&sound, &ISound::Finished, [&](int id) { finished << id; });

    const int click = sound.Play(QStringLiteral(":/sounds/CLICK.wav"));
    ASSERT_GT(click, 0);
    EXPECT_TRUE(sound.IsPlaying(click));
    ASSERT_TRUE(test::WaitFor([&] { return finished.contains(click); }, 5000));
    EXPECT_FALSE(sound.IsPlaying(click));

    // A file on disk, stopped before its end.
    test::TempDataDir dir;
    QFile resource(QStringLiteral(":/sounds/LTING.wav"));
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
    const int chime = sound.Play(dir.Write(QStringLiteral("chime.wav"), resource.readAll()));
    ASSERT_GT(chime, 0);
    sound.Stop(chime);
    EXPECT_FALSE(sound.IsPlaying(chime));

    test::WaitFor([] { return false; }, 300); // let any late signals of the players arrive
    EXPECT_EQ(finished.count(click), 1);
    EXPECT_EQ(finished.count(chime), 1);
}

TEST_P(LinuxSoundTest, MissingFileStartsNothing)
{
    LinuxSound sound(GetParam(), BuiltModule());
    QSignalSpy spy(&sound, &ISound::Finished);
    EXPECT_EQ(sound.Play(QStringLiteral("/nonexistent/ding.wav")), 0);
    EXPECT_EQ(sound.Play(QStringLiteral(":/sounds/NONE.wav")), 0);
    EXPECT_EQ(spy.count(), 0);
}

// A player that gives up on a file ends its sound at once, and never from inside Play, where
// the caller does not know the sound's id yet.
TEST_P(LinuxSoundTest, Mp3ThatCannotBeDecodedEndsAtOnce)
{
    LinuxSound sound(GetParam(), BuiltModule());
    test::TempDataDir dir;
    const QString broken = dir.Write(QStringLiteral("broken.mp3"), QByteArray(8192, 'Z'));
    QList<int> finished;
    bool playing = false;
    bool finishedInsidePlay = false;
    QObject::connect(&sound, &ISound::Finished, [&](int id) {
        finished << id;
        finishedInsidePlay = finishedInsidePlay || playing;
    });
    playing = true;
    const int id = sound.Play(broken);
    playing = false;
    EXPECT_FALSE(finishedInsidePlay);
    if (GetParam() == LinuxSound::TOutput::Silent || QMediaDevices::audioOutputs().isEmpty()) {
        EXPECT_EQ(id, 0); // nothing to try the file with
        return;
    }
    ASSERT_GT(id, 0);
    ASSERT_TRUE(test::WaitFor([&] { return finished.contains(id); }, 10000));
    EXPECT_FALSE(sound.IsPlaying(id));
    EXPECT_EQ(finished.count(id), 1);
}

TEST_P(LinuxSoundTest, SoundsOverlapUntilOneIsStopped)
{
    LinuxSound sound(GetParam(), BuiltModule());
    const int chime = sound.Play(QStringLiteral(":/sounds/LTING.wav"));
    const int click = sound.Play(QStringLiteral(":/sounds/CLICK.wav"));
    ASSERT_GT(chime, 0);
    ASSERT_GT(click, 0);
    EXPECT_TRUE(sound.IsPlaying(chime));
    EXPECT_TRUE(sound.IsPlaying(click));
    sound.Stop(chime);
    EXPECT_FALSE(sound.IsPlaying(chime));
    EXPECT_TRUE(sound.IsPlaying(click));
}

// An MP3's length is not known without playing it, so without a device it cannot stand in for
// the time it would play: it does not start, and a caller shows no playing mark for it.
TEST(LinuxSoundSilent, Mp3DoesNotStart)
{
    LinuxSound sound(LinuxSound::TOutput::Silent, BuiltModule());
    test::TempDataDir dir;
    QSignalSpy spy(&sound, &ISound::Finished);
    EXPECT_EQ(sound.Play(dir.Write(QStringLiteral("song.MP3"), QByteArray(8192, 'Z'))), 0);
    EXPECT_EQ(spy.count(), 0);
}

TEST(LinuxSoundSilent, LastsAsLongAsTheWave)
{
    LinuxSound sound(LinuxSound::TOutput::Silent, BuiltModule());
    bool done = false;
    QObject::connect(&sound, &ISound::Finished, [&] { done = true; });
    QElapsedTimer timer;
    timer.start();
    ASSERT_GT(sound.Play(QStringLiteral(":/sounds/LTING.wav")), 0);
    ASSERT_TRUE(test::WaitFor([&] { return done; }, 5000));
    EXPECT_GE(timer.elapsed(), 400); // the chime lasts about half a second
}

// Qt Multimedia and the sound system below it are set up by the first sound, not before, and
// never for a bar that is silent by choice.
TEST(LinuxSoundModule, OpensAtTheFirstSound)
{
    LinuxSound sound(LinuxSound::TOutput::Auto, BuiltModule());
    EXPECT_FALSE(sound.ModuleLoaded());
    EXPECT_EQ(sound.Play(QStringLiteral("/nonexistent/ding.wav")), 0);
    EXPECT_FALSE(sound.ModuleLoaded());
    ASSERT_GT(sound.Play(QStringLiteral(":/sounds/CLICK.wav")), 0);
    EXPECT_TRUE(sound.ModuleLoaded());

    LinuxSound silent(LinuxSound::TOutput::Silent, BuiltModule());
    ASSERT_GT(silent.Play(QStringLiteral(":/sounds/CLICK.wav")), 0);
    EXPECT_FALSE(silent.ModuleLoaded());
}

// Without a usable module the program runs on silent: WAVs last their length, MP3s do not
// start, and the reason is told once, however many sounds are asked for.
class LinuxSoundWithoutModule : public ::testing::TestWithParam<QByteArray> { };

TEST_P(LinuxSoundWithoutModule, StaysSilentAndSaysSoOnce)
{
    test::TempDataDir dir;
    const QString module = GetParam().isNull() ? dir.FilePath(QStringLiteral("quillbar-sound.so"))
                                               : dir.Write(QStringLiteral("quillbar-sound.so"), GetParam());
    TWarnings warnings;
    LinuxSound sound(LinuxSound::TOutput::Auto, { module });
    QList<int> finished;
    QObject::connect(&sound, &ISound::Finished, [&](int id) { finished << id; });

    QElapsedTimer timer;
    timer.start();
    const int chime = sound.Play(QStringLiteral(":/sounds/LTING.wav"));
    ASSERT_GT(chime, 0);
    EXPECT_EQ(sound.Play(dir.Write(QStringLiteral("song.mp3"), QByteArray(8192, 'Z'))), 0);
    const int click = sound.Play(QStringLiteral(":/sounds/CLICK.wav"));
    ASSERT_GT(click, 0);
    ASSERT_TRUE(test::WaitFor([&] { return finished.contains(chime); }, 5000));
    EXPECT_GE(timer.elapsed(), 400); // the chime lasts about half a second
    EXPECT_TRUE(finished.contains(click));
    EXPECT_FALSE(sound.ModuleLoaded());
    ASSERT_EQ(warnings.Texts().size(), 1) << warnings.Texts().join(u'\n').toStdString();
    EXPECT_TRUE(warnings.Texts().first().contains(QStringLiteral("player module")));
}

INSTANTIATE_TEST_SUITE_P(Modules, LinuxSoundWithoutModule,
    ::testing::Values(QByteArray(), QByteArray("not a library")),
    [](const auto& info) { return info.param.isNull() ? std::string("Missing") : std::string("NoLibrary"); });

// An installed program finds the module where `cmake --install` put it.
TEST(LinuxSoundModule, InstalledWhereTheInstalledProgramLooks)
{
    test::TempDataDir prefix;
    QProcess install;
    install.start(QStringLiteral(QUILLBAR_CMAKE_COMMAND),
        { QStringLiteral("--install"), QStringLiteral(QUILLBAR_BUILD_DIR), QStringLiteral("--prefix"),
            prefix.Path() });
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    ASSERT_TRUE(QFileInfo(prefix.FilePath(QStringLiteral("bin/quillbar"))).isExecutable());

    LinuxSound sound(
        LinuxSound::TOutput::Auto, LinuxSound::ModuleFiles(prefix.FilePath(QStringLiteral("bin"))));
    ASSERT_GT(sound.Play(QStringLiteral(":/sounds/CLICK.wav")), 0);
    EXPECT_TRUE(sound.ModuleLoaded());
}

INSTANTIATE_TEST_SUITE_P(Outputs, LinuxSoundTest,
    ::testing::Values(LinuxSound::TOutput::Auto, LinuxSound::TOutput::Silent), [](const auto& info) {
        return info.param == LinuxSound::TOutput::Auto ? std::string("Device") : std::string("Silent");
    });

} // namespace
} // namespace qb
