/*
 * Keeps one running copy per program path and user. A later start connects to a local socket named
 * from a hash of that path, sends a header line with its process id and payload size followed by
 * its quoted command line, and reads back one hexadecimal answer line. The running copy's
 * TInstanceServer buffers each connection and uses the header prefix to tell a hand-over from a
 * popup string. A hand-over goes to the decider and gets its answer written back; a popup string
 * goes to the receiver once a NUL byte, the sender's close or an idle pause ends it. Each
 * connection leaves the hash before its socket is deleted later.
 */
#include "core/SingleInstance.h"

#include "storage/TextCodec.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

namespace qb {

namespace {

// "QBHO1 <process id> <bytes>\n" and then the command line in UTF-8.
const QByteArray KHandOverHeader = QByteArrayLiteral("QBHO1 ");
// Caps the header line and the answer line; the header's prefix, process id and size digits fit
// well within it.
constexpr int KMaxHeaderBytes = 64;

} // namespace

QString HandOverCommandLine(const QString& programFile, const QStringList& args)
{
    QStringList quoted { u'"' + programFile + u'"' };
    for (const QString& arg : args)
        quoted << u'"' + arg + u'"';
    return quoted.join(u' ');
}

QString HandOverArguments(const QString& commandLine, const QString& programFile)
{
    const QString name = QFileInfo(programFile).fileName();
    // The name followed by a quote comes first, so a quoted program path is found. For
    // "/opt/qb/quillbar" "-x", the name quillbar starts at 9, and 9 + 8 + 1 = 18 steps past the
    // closing quote, leaving the blank and "-x" to be trimmed.
    qsizetype start = commandLine.indexOf(name + u'"');
    if (start < 0)
        start = commandLine.indexOf(name);
    start = start < 0 ? name.size() : start + name.size() + 1;
    return TrimControls(commandLine.mid(start));
}

QString AboutPopupParams(const QString& version)
{
    return QStringLiteral("\"Title:Quillbar ") + version
        + QStringLiteral(
            "\" \"Text:A quick-start toolbar for the desktop.\" \"Sound:@GLICK\" \"BGColor:-1\"");
}

QString InstanceSocketPath(const QString& programFile)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    const QByteArray hash = QCryptographicHash::hash(
        QFileInfo(programFile).absoluteFilePath().toUtf8(), QCryptographicHash::Sha1);
    // Only the first 16 hex digits of the SHA-1 go into the file name.
    return folder + QStringLiteral("/quillbar-") + QString::fromLatin1(hash.toHex().left(16))
        + QStringLiteral(".sock");
}

THandOver HandOverToRunningCopy(
    const QString& socketPath, qint64 processId, const QString& commandLine, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    // The connect wait is capped at one second, whatever the timeout. When nothing listens, this
    // copy runs.
    if (!socket.waitForConnected(std::min(timeoutMs, 1000)))
        return THandOver::NoCopy;
    const QByteArray payload = commandLine.toUtf8();
    socket.write(KHandOverHeader + QByteArray::number(processId) + ' ' + QByteArray::number(payload.size())
        + '\n' + payload);
    if (!socket.waitForBytesWritten(timeoutMs))
        return THandOver::NoAnswer;
    QByteArray answer;
    QElapsedTimer waited;
    waited.start();
    // One time budget covers every read, and the answer may arrive in pieces, so reading goes on
    // until a newline or the budget runs out.
    while (!answer.contains('\n')) {
        const qint64 left = timeoutMs - waited.elapsed();
        if (left <= 0)
            return THandOver::NoAnswer;
        // A failed wait still counts as a read when bytes are already waiting.
        if (!socket.waitForReadyRead(int(left)) && socket.bytesAvailable() == 0)
            return THandOver::NoAnswer;
        answer += socket.readAll();
        if (answer.size() > KMaxHeaderBytes)
            return THandOver::NoAnswer;
    }
    bool ok = false;
    // The answer is parsed as hexadecimal. Any code other than KInstanceMustEnd lets this copy
    // run.
    const quint32 code = answer.left(answer.indexOf('\n')).trimmed().toUInt(&ok, 16);
    if (!ok)
        return THandOver::NoAnswer;
    return code == KInstanceMustEnd ? THandOver::MustEnd : THandOver::MayRun;
}

TInstanceServer::TInstanceServer(QObject* parent)
    : QObject(parent)
    , FIdle(new QTimer(this))
{
    // Only the same user may connect.
    FServer.setSocketOptions(QLocalServer::UserAccessOption);
    FServer.setMaxPendingConnections(KMaxConnections);
    connect(&FServer, &QLocalServer::newConnection, this, &TInstanceServer::Accept);
    // The timer checks four times per idle span, so a silent connection ends between 2000 and 2500
    // ms after its last read.
    FIdle->setInterval(KIdleMs / 4);
    connect(FIdle, &QTimer::timeout, this, &TInstanceServer::CheckIdle);
}

TInstanceServer::~TInstanceServer()
{
    Close();
}

bool TInstanceServer::Listen(const QString& socketPath)
{
    // Someone answers there: a running copy. Nobody: a copy that ended left its socket. (Qt
    // puts a socket with access options in place by renaming it over whatever is there, so
    // listening alone would take the name from a running copy.)
    QLocalSocket probe;
    probe.connectToServer(socketPath);
    // An answer within 500 ms means a running copy holds the name.
    if (probe.waitForConnected(500)) {
        probe.abort();
        return false;
    }
    QLocalServer::removeServer(socketPath);
    return FServer.listen(socketPath);
}

void TInstanceServer::Close()
{
    FIdle->stop();
    const QList<QLocalSocket*> sockets = FConnections.keys();
    FConnections.clear();
    for (QLocalSocket* socket : sockets) {
        // Signals are dropped before the abort, so the abort's disconnect never reaches Finish and
        // no popup is delivered.
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    FServer.close();
}

void TInstanceServer::Accept()
{
    while (QLocalSocket* socket = FServer.nextPendingConnection()) {
        // Connections beyond the limit are aborted at once.
        if (FConnections.size() >= KMaxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        TConnection& connection = FConnections[socket];
        connection.LastRead.start();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { Finish(socket, true); });
        if (!FIdle->isActive())
            FIdle->start();
        // Bytes may have arrived before readyRead was connected.
        Read(socket);
    }
}

void TInstanceServer::Read(QLocalSocket* socket)
{
    auto found = FConnections.find(socket);
    if (found == FConnections.end() || found->Done)
        return;
    TConnection& c = *found;
    // At most one byte past the limit is read, so the check below catches an oversized message
    // without reading it all.
    c.Buffer += socket->read(KMaxMessageBytes + KMaxHeaderBytes - c.Buffer.size() + 1);
    c.LastRead.restart();
    if (c.Buffer.size() > KMaxMessageBytes + KMaxHeaderBytes) {
        qWarning("A message on the program's socket was too long; it was dropped");
        c.Done = true;
        socket->abort();
        return;
    }
    // Only the bytes that have arrived are compared: a buffer holding "QB" still matches and waits
    // for more.
    const qsizetype common = std::min(c.Buffer.size(), KHandOverHeader.size());
    if (c.Buffer.left(common) == KHandOverHeader.left(common)) {
        // A second start (or the first bytes of one).
        const qsizetype lineEnd = c.Buffer.indexOf('\n');
        if (lineEnd < 0) {
            // A header with no newline within 64 bytes is aborted. Its text then starts with the
            // prefix, so Finish gives no popup.
            if (c.Buffer.size() > KMaxHeaderBytes)
                socket->abort();
            return;
        }
        const QList<QByteArray> fields = c.Buffer.left(lineEnd).split(' ');
        bool pidOk = false;
        bool sizeOk = false;
        const qint64 pid = fields.value(1).toLongLong(&pidOk);
        const qint64 size = fields.value(2).toLongLong(&sizeOk);
        // The header needs exactly three fields: the prefix word, the process id and the size.
        if (fields.size() != 3 || !pidOk || !sizeOk || size < 0 || size > KMaxMessageBytes) {
            c.Done = true;
            socket->abort();
            return;
        }
        // Waits until the whole payload has arrived.
        if (c.Buffer.size() - lineEnd - 1 < size)
            return;
        c.Done = true;
        const QString commandLine = QString::fromUtf8(c.Buffer.mid(lineEnd + 1, size));
        // The decider may run other code while the socket goes away, so the connection is looked
        // up again afterwards.
        const std::optional<quint32> answer = FDecider ? FDecider(pid, commandLine) : KInstanceMayRun;
        if (!FConnections.contains(socket))
            return;
        if (answer) {
            // Written in uppercase hexadecimal with a newline, as the starting copy parses it.
            socket->write(QByteArray::number(*answer, 16).toUpper() + '\n');
            socket->flush();
            socket->disconnectFromServer();
        } else {
            socket->abort();
        }
        return;
    }
    // A popup string; a NUL byte ends it.
    if (const qsizetype nul = c.Buffer.indexOf('\0'); nul >= 0) {
        // Bytes after the NUL are dropped.
        c.Buffer.truncate(nul);
        Finish(socket, false);
    }
}

void TInstanceServer::Finish(QLocalSocket* socket, bool closedBySender)
{
    auto found = FConnections.find(socket);
    if (found == FConnections.end())
        return;
    if (closedBySender)
        socket->readAll();
    const bool done = found->Done;
    const QByteArray text = found->Buffer;
    FConnections.erase(found);
    socket->disconnect(this);
    if (socket->state() != QLocalSocket::UnconnectedState)
        socket->disconnectFromServer();
    socket->deleteLater();
    if (FConnections.isEmpty())
        FIdle->stop();
    // Hand-overs, oversized messages and any text that begins like the header never become popups.
    if (done || text.startsWith(KHandOverHeader.left(std::min(text.size(), KHandOverHeader.size()))))
        return;
    const QString params = QString::fromUtf8(text);
    if (!params.trimmed().isEmpty() && FPopup)
        FPopup(params);
}

void TInstanceServer::CheckIdle()
{
    // Finish erases entries, so the loop walks a copy of the keys and looks each one up again.
    const QList<QLocalSocket*> sockets = FConnections.keys();
    for (QLocalSocket* socket : sockets) {
        auto found = FConnections.find(socket);
        if (found != FConnections.end() && found->LastRead.elapsed() >= KIdleMs)
            Finish(socket, false);
    }
}

} // namespace qb
