/*
 * Sends D-Bus calls asynchronously and handles their answers later through a
 * QDBusPendingCallWatcher; SendWithoutWaiting is SendOrElse with no fallback, so an absent service
 * is only logged.
 */
#include "platform/linux/DBusCall.h"

#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>

namespace qb {

namespace {
Q_LOGGING_CATEGORY(lcDBus, "quillbar.dbus")
}

void SendWithoutWaiting(QDBusConnection& bus, const QDBusMessage& call, const char* what)
{
    SendOrElse(bus, call, what, {});
}

void SendOrElse(
    QDBusConnection& bus, const QDBusMessage& call, const char* what, std::function<void()> otherwise)
{
    if (!bus.isConnected()) {
        qCWarning(lcDBus) << what << "not sent: no bus";
        return;
    }
    // The watcher has no parent and frees itself with deleteLater once the answer arrives.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
        [watcher, what, otherwise = std::move(otherwise)] {
            watcher->deleteLater();
            if (!watcher->isError())
                return;
            const QDBusError::ErrorType type = watcher->error().type();
            // Only these four error types mean the target does not exist; any other error, or an
            // absent target with no fallback, is logged instead.
            const bool absent = type == QDBusError::ServiceUnknown || type == QDBusError::UnknownObject
                || type == QDBusError::UnknownInterface || type == QDBusError::UnknownMethod;
            if (absent && otherwise)
                otherwise();
            else
                qCWarning(lcDBus) << what << "refused:" << watcher->error().name()
                                  << watcher->error().message();
        });
}

bool HasService(QDBusConnection& bus, const QString& name)
{
    if (!bus.isConnected() || !bus.interface())
        return false;
    // A failed query to the bus daemon counts as not registered.
    const QDBusReply<bool> reply = bus.interface()->isServiceRegistered(name);
    return reply.isValid() && reply.value();
}

} // namespace qb
