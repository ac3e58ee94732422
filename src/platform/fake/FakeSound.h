#pragma once

#include "platform/ISound.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace qb {

// Records what was played and stopped; sounds play until Stop, End or EndAll.
class FakeSound final : public ISound {
    Q_OBJECT
public:
    using ISound::ISound;

    int Play(const QString& source) override
    {
        Played << source;
        if (!Exists.isEmpty() && !Exists.contains(source))
            return 0;
        const int id = FNextId++;
        FPlaying.insert(id, source);
        return id;
    }
    void Stop(int id) override
    {
        if (FPlaying.contains(id))
            Stopped << FPlaying.value(id);
        Finish(id);
    }
    void StopAll() override
    {
        const auto ids = FPlaying.keys();
        for (int id : ids)
            Stop(id);
    }
    bool IsPlaying(int id) const override { return FPlaying.contains(id); }

    // Lets every playing sound reach its end.
    void EndAll()
    {
        const auto ids = FPlaying.keys();
        for (int id : ids)
            Finish(id);
    }
    // The sounds of `source` end, as at their end or when the player gives up on them.
    void End(const QString& source)
    {
        const auto ids = FPlaying.keys(source);
        for (int id : ids)
            Finish(id);
    }
    // The sources playing now, in no particular order.
    QStringList Playing() const { return FPlaying.values(); }

    QStringList Played;
    // Sources of the sounds that Stop cut off.
    QStringList Stopped;
    // When not empty, only these sources exist.
    QSet<QString> Exists;

private:
    void Finish(int id)
    {
        if (FPlaying.remove(id))
            Q_EMIT Finished(id);
    }

    int FNextId = 1;
    QHash<int, QString> FPlaying;
};

} // namespace qb
