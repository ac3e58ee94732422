#include "platform/linux/LinuxSound.h"

#include "support/TempDataDir.h"
#include "support/Wait.h"

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QFile>
#include <QMediaDevices>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace qb {
namespace {

class LinuxSoundTest : public ::testing::TestWithParam<LinuxSound::TOutput> { };

TEST_P(LinuxSoundTest, EveryStartedSoundFinishesOnce)
{
    LinuxSound sound(GetParam());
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
    LinuxSound sound(GetParam());
    QSignalSpy spy(&sound, &ISound::Finished);
    EXPECT_EQ(sound.Play(QStringLiteral("/nonexistent/ding.wav")), 0);
    EXPECT_EQ(sound.Play(QStringLiteral(":/sounds/NONE.wav")), 0);
    EXPECT_EQ(spy.count(), 0);
}

// A player that gives up on a file ends its sound at once, and never from inside Play, where
// the caller does not know the sound's id yet.
TEST_P(LinuxSoundTest, Mp3ThatCannotBeDecodedEndsAtOnce)
{
    LinuxSound sound(GetParam());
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
    LinuxSound sound(GetParam());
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
    LinuxSound sound(LinuxSound::TOutput::Silent);
    test::TempDataDir dir;
    QSignalSpy spy(&sound, &ISound::Finished);
    EXPECT_EQ(sound.Play(dir.Write(QStringLiteral("song.MP3"), QByteArray(8192, 'Z'))), 0);
    EXPECT_EQ(spy.count(), 0);
}

TEST(LinuxSoundSilent, LastsAsLongAsTheWave)
{
    LinuxSound sound(LinuxSound::TOutput::Silent);
    bool done = false;
    QObject::connect(&sound, &ISound::Finished, [&] { done = true; });
    QElapsedTimer timer;
    timer.start();
    ASSERT_GT(sound.Play(QStringLiteral(":/sounds/LTING.wav")), 0);
    ASSERT_TRUE(test::WaitFor([&] { return done; }, 5000));
    EXPECT_GE(timer.elapsed(), 400); // the chime lasts about half a second
}

INSTANTIATE_TEST_SUITE_P(Outputs, LinuxSoundTest,
    ::testing::Values(LinuxSound::TOutput::Auto, LinuxSound::TOutput::Silent), [](const auto& info) {
        return info.param == LinuxSound::TOutput::Auto ? std::string("Device") : std::string("Silent");
    });

} // namespace
} // namespace qb
