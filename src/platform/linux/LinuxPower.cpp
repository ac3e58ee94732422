#include "platform/linux/LinuxPower.h"

#include "platform/linux/DBusCall.h"

#include <QDBusMessage>

#include <functional>

namespace qb {

namespace {

const QString KLogind = QStringLiteral("org.freedesktop.login1");

// One request to a session manager; an empty method means the manager does not offer it.
struct TRequest {
    const char* Method = nullptr;
    QVariantList Args;
};

// Session managers that end a session the way the desktop's own menu does, without a
// confirmation dialog where they allow that, tried in this order. Each asks the session's
// programs first, so they may save their work or object.
struct TSessionManager {
    const char* Service;
    const char* Path;
    const char* Interface;
    TRequest LogOut;
    TRequest Reboot;
    TRequest PowerOff;
};

QList<TSessionManager> SessionManagers()
{
    return {
        // MATE also answers as GNOME's, whose Reboot and Shutdown it does not have.
        { "org.mate.SessionManager", "/org/mate/SessionManager", "org.mate.SessionManager",
            { "Logout", { QVariant::fromValue(1u) } }, { "RequestReboot", {} }, { "RequestShutdown", {} } },
        // GNOME, Cinnamon: log-out mode 1 = no confirmation.
        { "org.gnome.SessionManager", "/org/gnome/SessionManager", "org.gnome.SessionManager",
            { "Logout", { QVariant::fromValue(1u) } }, { "Reboot", {} }, { "Shutdown", {} } },
        { "org.kde.Shutdown", "/Shutdown", "org.kde.Shutdown", { "logout", {} }, { "logoutAndReboot", {} },
            { "logoutAndShutdown", {} } },
        // Older Plasma: confirm = no; type = log out, reboot, halt; mode = default or now, whoever
        // else is logged in.
        { "org.kde.ksmserver", "/KSMServer", "org.kde.KSMServerInterface", { "logout", { 0, 0, 0 } },
            { "logout", { 0, 1, 2 } }, { "logout", { 0, 2, 2 } } },
        // Xfce: log out without a dialog; let programs save.
        { "org.xfce.SessionManager", "/org/xfce/SessionManager", "org.xfce.Session.Manager",
            { "Logout", { false, true } }, { "Restart", { true } }, { "Shutdown", { true } } },
        { "org.lxqt.session", "/LXQtSession", "org.lxqt.session", { "logout", {} }, { "reboot", {} },
            { "powerOff", {} } },
    };
}

// Sends a logind power command. Interactive: where the system wants a password for it, polkit
// may ask for one.
std::function<void()> Logind(QDBusConnection system, const QString& method)
{
    return [system, method]() mutable {
        QDBusMessage call = QDBusMessage::createMethodCall(KLogind, QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), method);
        call << true;
        SendWithoutWaiting(system, call, "logind power command");
    };
}

std::function<void()> EndSession(QDBusConnection system)
{
    return [system]() mutable {
        const QDBusMessage call
            = QDBusMessage::createMethodCall(KLogind, QStringLiteral("/org/freedesktop/login1/session/auto"),
                QStringLiteral("org.freedesktop.login1.Session"), QStringLiteral("Terminate"));
        SendWithoutWaiting(system, call, "logind session end");
    };
}

// Sends `request` to the first session manager on the bus that offers it; `otherwise` runs
// when that manager turns out not to have it after all. False when no manager offers it.
bool AskSession(QDBusConnection& session, TRequest TSessionManager::*request, std::function<void()> otherwise)
{
    for (const TSessionManager& m : SessionManagers()) {
        const TRequest& r = m.*request;
        if (!r.Method || !HasService(session, QString::fromLatin1(m.Service)))
            continue;
        QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(m.Service),
            QString::fromLatin1(m.Path), QString::fromLatin1(m.Interface), QString::fromLatin1(r.Method));
        call.setArguments(r.Args);
        SendOrElse(session, call, "session manager request", std::move(otherwise));
        return true;
    }
    return false;
}

} // namespace

LinuxPower::LinuxPower(QDBusConnection system, QDBusConnection session)
    : FSystem(std::move(system))
    , FSession(std::move(session))
{
}

void LinuxPower::Reboot(bool forced)
{
    const auto logind = Logind(FSystem, QStringLiteral("Reboot"));
    if (forced || !AskSession(FSession, &TSessionManager::Reboot, logind))
        logind();
}

void LinuxPower::PowerOff(bool forced)
{
    const auto logind = Logind(FSystem, QStringLiteral("PowerOff"));
    if (forced || !AskSession(FSession, &TSessionManager::PowerOff, logind))
        logind();
}

// Sleep asks no program, plain or forced.
void LinuxPower::Hibernate(bool)
{
    Logind(FSystem, QStringLiteral("Hibernate"))();
}

void LinuxPower::Suspend(bool)
{
    Logind(FSystem, QStringLiteral("Suspend"))();
}

void LinuxPower::LogOff(bool forced)
{
    const auto terminate = EndSession(FSystem);
    if (forced || !AskSession(FSession, &TSessionManager::LogOut, terminate))
        terminate();
}

} // namespace qb
