// The player module: the only code that links Qt Multimedia. Built as a loadable module and
// opened by LinuxSound at the first sound.
#include "platform/linux/MediaPlayback.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QHash>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QObject>
#include <QPointer>
#include <QSoundEffect>

namespace qb {
namespace {

class TMediaPlayback final : public QObject, public IMediaPlayback {
public:
    explicit TMediaPlayback(IMediaPlaybackEvents& events)
        : FEvents(events)
    {
    }

    ~TMediaPlayback() override
    {
        for (const QPointer<QObject>& player : std::as_const(FPlayers))
            delete player.data();
    }

    bool HasOutput() const override { return !QMediaDevices::audioOutputs().isEmpty(); }

    void Start(int id, const QUrl& source, bool stream) override
    {
        // The players' reports are queued: one that gives up at once must not end the sound
        // before the caller has its id. By the time a report arrives the player may be gone,
        // so each is looked up again.
        if (stream) {
            auto* player = new QMediaPlayer(this);
            player->setAudioOutput(new QAudioOutput(player));
            connect(
                player, &QMediaPlayer::mediaStatusChanged, this,
                [this, id](QMediaPlayer::MediaStatus status) {
                    if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
                        Ended(id);
                },
                Qt::QueuedConnection);
            // A player that stops by itself has reached the end or given up.
            connect(
                player, &QMediaPlayer::playbackStateChanged, this,
                [this, id](QMediaPlayer::PlaybackState state) {
                    if (state == QMediaPlayer::StoppedState)
                        Ended(id);
                },
                Qt::QueuedConnection);
            connect(
                player, &QMediaPlayer::errorOccurred, this, [this, id] { Ended(id); }, Qt::QueuedConnection);
            connect(player, &QMediaPlayer::durationChanged, this, [this, id](qint64 ms) {
                if (FPlayers.contains(id))
                    FEvents.PlaybackLength(id, ms);
            });
            FPlayers.insert(id, player);
            player->setSource(source);
            player->play();
            return;
        }
        auto* effect = new QSoundEffect(this);
        connect(
            effect, &QSoundEffect::playingChanged, this,
            [this, id] {
                const auto* e = qobject_cast<const QSoundEffect*>(FPlayers.value(id).data());
                if (e && !e->isPlaying())
                    Ended(id);
            },
            Qt::QueuedConnection);
        connect(
            effect, &QSoundEffect::statusChanged, this,
            [this, id] {
                const auto* e = qobject_cast<const QSoundEffect*>(FPlayers.value(id).data());
                if (e && e->status() == QSoundEffect::Error)
                    Ended(id);
            },
            Qt::QueuedConnection);
        FPlayers.insert(id, effect);
        effect->setSource(source);
        effect->play();
    }

    void Stop(int id) override
    {
        const QPointer<QObject> player = FPlayers.take(id);
        if (!player)
            return;
        if (auto* effect = qobject_cast<QSoundEffect*>(player.data()))
            effect->stop();
        else if (auto* media = qobject_cast<QMediaPlayer*>(player.data()))
            media->stop();
        // Players report their end from inside their own signals: delete them later.
        player->disconnect(this);
        player->deleteLater();
    }

private:
    void Ended(int id)
    {
        if (!FPlayers.contains(id))
            return;
        Stop(id);
        FEvents.PlaybackEnded(id);
    }

    IMediaPlaybackEvents& FEvents;
    QHash<int, QPointer<QObject>> FPlayers;
};

} // namespace
} // namespace qb

extern "C" Q_DECL_EXPORT qb::IMediaPlayback* qb_create_media_playback(
    int version, qb::IMediaPlaybackEvents* events)
{
    if (version != qb::KMediaPlaybackVersion || !events)
        return nullptr;
    return new qb::TMediaPlayback(*events);
}
