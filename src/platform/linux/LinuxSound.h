#pragma once

#include "platform/ISound.h"
#include "platform/linux/MediaPlayback.h"

#include <QHash>
#include <QStringList>

#include <memory>

class QTimer;

namespace qb {

// Plays through the player module (QSoundEffect for WAV, QMediaPlayer for MP3), which is opened
// at the first sound: Qt Multimedia and the sound system cost a start nothing until a sound is
// wanted. Without an audio device, without the module (said once on stderr) or when `silent`
// is asked for, nothing is played, but every WAV still finishes after its length, so callers
// that wait for the end behave the same everywhere; an MP3, whose length is not known without a
// player, does not start then. A file the player cannot play ends as soon as the player says so.
class LinuxSound final : public ISound, private IMediaPlaybackEvents {
    Q_OBJECT
public:
    enum class TOutput { Auto, Silent };
    // `modules`: the files the player module may be, tried in this order at the first sound.
    LinuxSound(TOutput output, QStringList modules, QObject* parent = nullptr);
    ~LinuxSound() override;

    // Where the module lies for a program in `exeDir`: beside it (a portable copy, the build
    // folder), then in ../lib/quillbar/ (an installed copy).
    static QStringList ModuleFiles(const QString& exeDir);
    // The module has been opened (it is opened once, at the first sound).
    bool ModuleLoaded() const { return FPlayback != nullptr; }

    int Play(const QString& source) override;
    void Stop(int id) override;
    void StopAll() override;
    bool IsPlaying(int id) const override;

private:
    struct TVoice {
        bool Playing = false; // handed to the player, not only timed
        QTimer* Fallback = nullptr;
    };
    void PlaybackEnded(int id) override;
    void PlaybackLength(int id, qint64 ms) override;
    void Finish(int id);
    IMediaPlayback* Playback();
    bool HasAudioOutput();

    TOutput FOutput;
    QStringList FModules;
    bool FLoadTried = false;
    std::unique_ptr<IMediaPlayback> FPlayback;
    int FNextId = 1;
    QHash<int, TVoice> FVoices;
};

} // namespace qb
