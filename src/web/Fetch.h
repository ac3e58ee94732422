#pragma once

#include <QString>

namespace qb {

// The agent of the call monitor, the caller look-up, geolocation, push and the update check.
inline const QString KAgentGetIP = QStringLiteral("GetIP");
// "Quillbar/" and the program's version: the agent of the weather services.
QString ProgramAgent();

// The largest body FetchUrl collects, whatever the caller allows: an answer beyond it is cut.
inline constexpr qint64 KFetchCeiling = 16 << 20;

// Gets an http(s) address and returns the body decoded as UTF-8, whatever the status; empty when
// nothing could be read. `timeoutMs` bounds the connect and each wait for more data, and the
// whole transfer takes at most three times that. Caches are bypassed, redirects followed,
// the system's proxy used. With `maxBytes` > 0 reading stops once that much has arrived.
//
// Blocks the calling thread: call it from a background task (TBackground), never from the UI
// thread, where it returns empty at once. Thread-safe; needs a running QCoreApplication. Inside
// a task of a TBackground that was closed it returns empty at once, and a fetch in flight ends.
QString FetchUrl(const QString& url, int timeoutMs, const QString& agent, qint64 maxBytes = 0);

// The same as raw bytes, for answers that are not text; `status` (when given) gets the HTTP
// status of the answer, 0 when there was none.
QByteArray FetchBytes(
    const QString& url, int timeoutMs, const QString& agent, qint64 maxBytes = 0, int* status = nullptr);

} // namespace qb
