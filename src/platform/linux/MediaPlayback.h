#pragma once

#include <QUrl>
#include <QtGlobal>

namespace qb {

// The boundary between the program and its player module (Qt Multimedia and the sound system
// below it), which LinuxSound opens at the first sound instead of every start paying for it.
// Only plain virtual calls and Qt Core types cross it, so neither side depends on the other's
// meta-objects or type information. Everything runs on the UI thread.

class IMediaPlaybackEvents {
public:
    // A started sound ended, failed or was given up by its player; reported from the event
    // loop, never from inside Start, and not after Stop.
    virtual void PlaybackEnded(int id) = 0;
    // A started stream's playing time became known.
    virtual void PlaybackLength(int id, qint64 ms) = 0;

protected:
    ~IMediaPlaybackEvents() = default;
};

class IMediaPlayback {
public:
    virtual ~IMediaPlayback() = default;
    // Whether a device to play on exists right now.
    virtual bool HasOutput() const = 0;
    // Starts `source` under the caller's `id`; `stream` for compressed files (MP3), which need a
    // full player, otherwise a WAV effect.
    virtual void Start(int id, const QUrl& source, bool stream) = 0;
    // Ends a started sound at once; unknown ids are ignored.
    virtual void Stop(int id) = 0;
};

// The module's one exported function: a player that reports to `events` (which outlives it),
// or nullptr when the module was built for another version of this boundary.
inline constexpr int KMediaPlaybackVersion = 2;
inline constexpr char KCreateMediaPlaybackSymbol[] = "qb_create_media_playback";
using TCreateMediaPlayback = IMediaPlayback* (*)(int version, IMediaPlaybackEvents* events);

} // namespace qb
