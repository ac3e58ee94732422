#pragma once

#include <QDBusConnection>
#include <QDBusMessage>

#include <functional>

namespace qb {

// Sends a method call without waiting for its answer; an error answer (or a connection that
// is not there) is written to the debug output under `what`.
void SendWithoutWaiting(QDBusConnection& bus, const QDBusMessage& call, const char* what);

// Like SendWithoutWaiting; when the answer says the service, object, interface or method is
// not there, `otherwise` runs (on the UI thread) instead of the refusal being written.
void SendOrElse(
    QDBusConnection& bus, const QDBusMessage& call, const char* what, std::function<void()> otherwise);

// Whether a service name has an owner on the bus.
bool HasService(QDBusConnection& bus, const QString& name);

} // namespace qb
