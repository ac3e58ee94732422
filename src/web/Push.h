#pragma once

#include <QString>

namespace qb {

// The push service's base address without a trailing slash; QUILLBAR_PUSH_URL in the
// environment replaces it.
QString PushServiceUrl();

// The request that sends `clipboard` to the user's phone: the key, the program's version as
// the event, the text percent-encoded (UTF-8) as the description, then `prowlParams` and
// `buttonParams` as they stand.
QString PushRequestUrl(const QString& base, const QString& key, const QString& version,
    const QString& clipboard, const QString& prowlParams, const QString& buttonParams);

} // namespace qb
