/*
 * Builds push-service addresses: PushServiceUrl takes the base from the environment or a default
 * and strips trailing slashes, and PushRequestUrl appends the add path and its query to such a
 * base.
 */
#include "web/Push.h"

#include <QUrl>

namespace qb {

QString PushServiceUrl()
{
    QString base = qEnvironmentVariable("QUILLBAR_PUSH_URL").trimmed();
    if (base.isEmpty())
        base = QStringLiteral("https://api.prowlapp.com");
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

QString PushRequestUrl(const QString& base, const QString& key, const QString& version,
    const QString& clipboard, const QString& prowlParams, const QString& buttonParams)
{
    return base + QStringLiteral("/publicapi/add?apikey=") + key
        + QStringLiteral("&application=Clipboard&event=Quillbar ") + version + QStringLiteral("&description=")
        + QString::fromLatin1(QUrl::toPercentEncoding(clipboard)) + prowlParams + buttonParams;
}

} // namespace qb
