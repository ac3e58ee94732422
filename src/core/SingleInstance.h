#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QLocalSocket;
class QTimer;

namespace qb {

// The answers to a second start: it may run, or it must end.
inline constexpr quint32 KInstanceMayRun = 0xDA860080;
inline constexpr quint32 KInstanceMustEnd = 0xDA860081;

// The command line a second start hands over: the program file and then each argument, each in
// double quotes, joined by one blank.
QString HandOverCommandLine(const QString& programFile, const QStringList& args);

// The arguments in a handed-over command line: what follows the program's file name (found
// followed by a double quote, else alone) and one more character, trimmed.
QString HandOverArguments(const QString& commandLine, const QString& programFile);

// The popup string of the about popup.
QString AboutPopupParams(const QString& version);

// The local socket of the copy of the program at `programFile` (its full path): in the user's
// runtime folder, named from a hash of the path, so copies in different folders do not meet.
QString InstanceSocketPath(const QString& programFile);

enum class THandOver {
    NoCopy, // nothing listens: this copy runs
    MayRun, // the running copy let this one run
    MustEnd, // the running copy refused: this copy ends at once
    NoAnswer, // the running copy did not answer in time or went away: this copy runs
};

// A second start's side: hands the command line to the copy listening at `socketPath` and
// waits at most `timeoutMs` for its answer. Needs no application object.
THandOver HandOverToRunningCopy(
    const QString& socketPath, qint64 processId, const QString& commandLine, int timeoutMs = 3000);

// The running copy's side of the socket. A connection that starts with the hand-over header
// is a second start handing over its command line and waiting for the answer; anything else
// is a popup parameter string from another program of the same user, ending at a NUL byte, when
// the sender closes, or after a pause. Messages are bounded in size, connections in number.
// UI thread.
class TInstanceServer final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 KMaxMessageBytes = 2 * 1024 * 1024;
    static constexpr int KMaxConnections = 16;
    static constexpr int KIdleMs = 2000;

    // Decides a hand-over: the answer, or nothing to close the connection unanswered. Without
    // a decider every second start may run.
    using TDecider = std::function<std::optional<quint32>(qint64 processId, const QString& commandLine)>;

    explicit TInstanceServer(QObject* parent = nullptr);
    ~TInstanceServer() override;

    // Listens at `socketPath`, for this user alone. A socket left by a copy that ended is
    // replaced; false when a running copy answers there (or listening fails). Starts that
    // may run at the same time hold a lock around the hand-over and this.
    bool Listen(const QString& socketPath);
    void Close();
    bool IsListening() const { return FServer.isListening(); }

    void SetDecider(TDecider decider) { FDecider = std::move(decider); }
    void SetPopupReceiver(std::function<void(const QString&)> receiver) { FPopup = std::move(receiver); }

private:
    struct TConnection {
        QByteArray Buffer;
        QElapsedTimer LastRead;
        bool Done = false;
    };

    void Accept();
    void Read(QLocalSocket* socket);
    void Finish(QLocalSocket* socket, bool closedBySender);
    void CheckIdle();

    QLocalServer FServer;
    QHash<QLocalSocket*, TConnection> FConnections;
    QTimer* FIdle = nullptr;
    TDecider FDecider;
    std::function<void(const QString&)> FPopup;
};

} // namespace qb
