#include "platform/linux/LinuxSound.h"

#include "platform/WavInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QTimer>
#include <QUrl>

#include <climits>

namespace qb {

namespace {

// Time allowed beyond a sound's length before it counts as finished anyway: QSoundEffect never
// reports its end when the output stalls.
constexpr int KFallbackSlackMs = 500;
// MP3 lengths are not parsed here; a player that never reports its end is given up after this.
constexpr int KMp3FallbackMs = 10 * 60 * 1000;

QUrl SourceUrl(const QString& source)
{
    if (source.startsWith(u':'))
        return QUrl(QStringLiteral("qrc") + source);
    return QUrl::fromLocalFile(QFileInfo(source).absoluteFilePath());
}

bool IsMp3(const QString& source)
{
    return source.endsWith(QStringLiteral(".mp3"), Qt::CaseInsensitive);
}

} // namespace

LinuxSound::LinuxSound(TOutput output, QStringList modules, QObject* parent)
    : ISound(parent)
    , FOutput(output)
    , FModules(std::move(modules))
{
}

LinuxSound::~LinuxSound()
{
    // The players go first: their reports must not reach a half-destroyed object.
    FPlayback.reset();
}

QStringList LinuxSound::ModuleFiles(const QString& exeDir)
{
    const QDir exe(exeDir);
    const QString name = QStringLiteral("quillbar-sound.so");
    return { exe.absoluteFilePath(name),
        QDir::cleanPath(exe.absoluteFilePath(QStringLiteral("../lib/quillbar/") + name)) };
}

IMediaPlayback* LinuxSound::Playback()
{
    if (FLoadTried || FOutput == TOutput::Silent)
        return FPlayback.get();
    FLoadTried = true;
    QStringList failures;
    for (const QString& file : std::as_const(FModules)) {
        if (!QFileInfo::exists(file))
            continue;
        // Never unloaded: Qt Multimedia keeps global state for the rest of the run.
        QLibrary library(file);
        const auto create
            = reinterpret_cast<TCreateMediaPlayback>(library.resolve(KCreateMediaPlaybackSymbol));
        if (!create) {
            failures << library.errorString();
            continue;
        }
        FPlayback.reset(create(KMediaPlaybackVersion, this));
        if (FPlayback)
            return FPlayback.get();
        failures << QStringLiteral("%1: built for another version of the program").arg(file);
    }
    if (failures.isEmpty())
        failures << QStringLiteral("not found in %1").arg(FModules.join(QStringLiteral(", ")));
    qWarning("No sound: the player module could not be loaded (%s)",
        qPrintable(failures.join(QStringLiteral("; "))));
    return nullptr;
}

bool LinuxSound::HasAudioOutput()
{
    IMediaPlayback* playback = Playback();
    return playback && playback->HasOutput();
}

int LinuxSound::Play(const QString& source)
{
    QFile file(source);
    if (!file.exists())
        return 0;
    const bool output = HasAudioOutput();
    // Without a device an MP3 could only pretend to play for a length nobody knows.
    if (IsMp3(source) && !output)
        return 0;

    int fallbackMs = KMp3FallbackMs;
    if (!IsMp3(source)) {
        // Reading the header is cheap; the length bounds how long a silent sound "plays".
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        fallbackMs = WavDurationMs(file.read(1 << 16), file.size()).value_or(0);
    }

    const int id = FNextId++;
    TVoice& voice = FVoices[id];
    voice.Fallback = new QTimer(this);
    voice.Fallback->setSingleShot(true);
    connect(voice.Fallback, &QTimer::timeout, this, [this, id] { Finish(id); });
    voice.Fallback->start(output ? fallbackMs + KFallbackSlackMs : fallbackMs);
    if (output) {
        voice.Playing = true;
        FPlayback->Start(id, SourceUrl(source), IsMp3(source));
    }
    return id;
}

void LinuxSound::PlaybackEnded(int id)
{
    Finish(id);
}

void LinuxSound::PlaybackLength(int id, qint64 ms)
{
    // The safety net waits for as long as the file plays once the player knows it.
    const auto it = FVoices.constFind(id);
    if (it != FVoices.cend() && ms > 0)
        it->Fallback->start(int(qMin<qint64>(ms, INT_MAX - KFallbackSlackMs)) + KFallbackSlackMs);
}

void LinuxSound::Finish(int id)
{
    auto it = FVoices.find(id);
    if (it == FVoices.end())
        return;
    const TVoice voice = *it;
    FVoices.erase(it);
    if (voice.Playing)
        FPlayback->Stop(id);
    voice.Fallback->deleteLater();
    Q_EMIT Finished(id);
}

void LinuxSound::Stop(int id)
{
    Finish(id);
}

void LinuxSound::StopAll()
{
    const auto ids = FVoices.keys();
    for (int id : ids)
        Finish(id);
}

bool LinuxSound::IsPlaying(int id) const
{
    return FVoices.contains(id);
}

} // namespace qb
