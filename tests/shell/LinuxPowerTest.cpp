// Power commands reach logind and the session manager with the right flags, on a bus of the
// test's own; the machine's logind is never asked.
#include "Printers.h"
#include "PrivateBus.h"

#include "platform/linux/LinuxPower.h"
#include "support/Wait.h"

#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QObject>

#include <gtest/gtest.h>

namespace qb {
namespace {

class TFakeManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    QStringList* Calls = nullptr;
public Q_SLOTS:
    void PowerOff(bool interactive) { Record(QStringLiteral("PowerOff"), interactive); }
    void Reboot(bool interactive) { Record(QStringLiteral("Reboot"), interactive); }
    void Suspend(bool interactive) { Record(QStringLiteral("Suspend"), interactive); }
    void Hibernate(bool interactive) { Record(QStringLiteral("Hibernate"), interactive); }

private:
    void Record(const QString& what, bool interactive)
    {
        *Calls << what + (interactive ? QStringLiteral(" interactive") : QStringLiteral(" non-interactive"));
    }
};

class TFakeSession : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Session")
public:
    QStringList* Calls = nullptr;
public Q_SLOTS:
    void Terminate() { *Calls << QStringLiteral("Terminate"); }
};

// A desktop's session manager that offers the named methods of its interface and answers any
// other call as a D-Bus service does: with "unknown". Records "Method(type:value, ...)".
class TFakeSessionManager : public QDBusVirtualObject {
public:
    TFakeSessionManager(QStringList* calls, QString interface, QStringList offers)
        : FCalls(calls)
        , FInterface(std::move(interface))
        , FOffers(std::move(offers))
    {
    }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() != FInterface) {
            connection.send(message.createErrorReply(QDBusError::UnknownInterface, message.interface()));
            return true;
        }
        if (!FOffers.contains(message.member())) {
            connection.send(message.createErrorReply(QDBusError::UnknownMethod, message.member()));
            return true;
        }
        QStringList args;
        for (const QVariant& arg : message.arguments())
            args << QString::fromLatin1(QDBusMetaType::typeToSignature(arg.metaType())) + u':'
                    + arg.toString();
        *FCalls << message.member() + u'(' + args.join(QStringLiteral(", ")) + u')';
        connection.send(message.createReply());
        return true;
    }
    QString introspect(const QString&) const override { return {}; }

private:
    QStringList* FCalls;
    QString FInterface;
    QStringList FOffers;
};

class LinuxPowerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(Bus.Address().isEmpty()) << "dbus-daemon did not start";
        // Anything that asks for the system bus by default lands on the test's bus as well.
        FOldSystemBus = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", Bus.Address().toUtf8());
        Manager.Calls = Session.Calls = &Calls;
        Service = Bus.Connect(QStringLiteral("qb-fake-logind"));
        ASSERT_TRUE(Service.registerObject(
            QStringLiteral("/org/freedesktop/login1"), &Manager, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(Service.registerObject(QStringLiteral("/org/freedesktop/login1/session/auto"), &Session,
            QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(Service.registerService(QStringLiteral("org.freedesktop.login1")));
        Client = Bus.Connect(QStringLiteral("qb-power-client"));
        ASSERT_TRUE(Client.isConnected());
    }
    void TearDown() override
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("qb-power-client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("qb-fake-logind"));
        QDBusConnection::disconnectFromBus(QStringLiteral("qb-fake-desktop"));
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", FOldSystemBus);
    }
    // Puts a desktop's session manager on the bus, offering `methods`.
    void StartSessionManager(
        const char* service, const char* path, const char* interface, QStringList methods)
    {
        Desktop = std::make_unique<TFakeSessionManager>(
            &Calls, QString::fromLatin1(interface), std::move(methods));
        QDBusConnection desktop = Bus.Connect(QStringLiteral("qb-fake-desktop"));
        ASSERT_TRUE(desktop.registerVirtualObject(QString::fromLatin1(path), Desktop.get()));
        ASSERT_TRUE(desktop.registerService(QString::fromLatin1(service)));
    }
    // What one command asked of the bus (the services it reached record their calls; a second
    // call that came late would show with the next command).
    QStringList CallsOf(const std::function<void(LinuxPower&)>& command)
    {
        Calls.clear();
        LinuxPower power(Client, Client);
        command(power);
        test::WaitFor([&] { return !Calls.isEmpty(); });
        return Calls;
    }

    test::TPrivateBus Bus;
    QDBusConnection Service { QString() };
    QDBusConnection Client { QString() };
    TFakeManager Manager;
    TFakeSession Session;
    std::unique_ptr<TFakeSessionManager> Desktop;
    QStringList Calls;

private:
    QByteArray FOldSystemBus;
};

using TCommand = void (*)(LinuxPower&);
const struct {
    const char* Name;
    TCommand Command;
} KCommands[] = {
    { "Restart", [](LinuxPower& p) { p.Reboot(false); } },
    { "Restart forced", [](LinuxPower& p) { p.Reboot(true); } },
    { "Turn off", [](LinuxPower& p) { p.PowerOff(false); } },
    { "Turn off forced", [](LinuxPower& p) { p.PowerOff(true); } },
    { "Hibernate", [](LinuxPower& p) { p.Hibernate(false); } },
    { "Hibernate forced", [](LinuxPower& p) { p.Hibernate(true); } },
    { "Standby", [](LinuxPower& p) { p.Suspend(false); } },
    { "Standby forced", [](LinuxPower& p) { p.Suspend(true); } },
    { "Logoff", [](LinuxPower& p) { p.LogOff(false); } },
    { "Logoff forced", [](LinuxPower& p) { p.LogOff(true); } },
};

// Without a session manager every command goes to logind, which may ask for a password
// where the system wants one: a forced command is never weaker than a plain one.
TEST_F(LinuxPowerTest, WithoutASessionManagerLogindDoesEverything)
{
    const QStringList expected[]
        = { { "Reboot interactive" }, { "Reboot interactive" }, { "PowerOff interactive" },
              { "PowerOff interactive" }, { "Hibernate interactive" }, { "Hibernate interactive" },
              { "Suspend interactive" }, { "Suspend interactive" }, { "Terminate" }, { "Terminate" } };
    for (size_t i = 0; i < std::size(KCommands); ++i) {
        const QStringList calls = CallsOf(KCommands[i].Command);
        EXPECT_EQ(calls, expected[i]) << KCommands[i].Name << ": " << calls.join(u',').toStdString();
    }
}

// Plain restart, turn off and log off ask the session, so running programs can save or
// object; forced ones go to logind and do not ask programs.
TEST_F(LinuxPowerTest, PlainCommandsAskTheDesktopsSessionManager)
{
    const struct {
        const char* Desktop;
        const char* Service;
        const char* Path;
        const char* Interface;
        QStringList Offers;
        // Logoff, Restart, Turn off as the session manager receives them.
        QStringList Plain;
    } desktops[] = {
        { "GNOME", "org.gnome.SessionManager", "/org/gnome/SessionManager", "org.gnome.SessionManager",
            { "Logout", "Reboot", "Shutdown" }, { "Logout(u:1)", "Reboot()", "Shutdown()" } },
        { "MATE", "org.mate.SessionManager", "/org/mate/SessionManager", "org.mate.SessionManager",
            { "Logout", "RequestReboot", "RequestShutdown" },
            { "Logout(u:1)", "RequestReboot()", "RequestShutdown()" } },
        { "Plasma", "org.kde.Shutdown", "/Shutdown", "org.kde.Shutdown",
            { "logout", "logoutAndReboot", "logoutAndShutdown" },
            { "logout()", "logoutAndReboot()", "logoutAndShutdown()" } },
        { "older Plasma", "org.kde.ksmserver", "/KSMServer", "org.kde.KSMServerInterface", { "logout" },
            { "logout(i:0, i:0, i:0)", "logout(i:0, i:1, i:2)", "logout(i:0, i:2, i:2)" } },
        { "Xfce", "org.xfce.SessionManager", "/org/xfce/SessionManager", "org.xfce.Session.Manager",
            { "Logout", "Restart", "Shutdown" },
            { "Logout(b:false, b:true)", "Restart(b:true)", "Shutdown(b:true)" } },
        { "LXQt", "org.lxqt.session", "/LXQtSession", "org.lxqt.session", { "logout", "reboot", "powerOff" },
            { "logout()", "reboot()", "powerOff()" } },
    };
    for (const auto& d : desktops) {
        StartSessionManager(d.Service, d.Path, d.Interface, d.Offers);
        const QStringList expected[] = { { d.Plain[1] }, { "Reboot interactive" }, { d.Plain[2] },
            { "PowerOff interactive" }, { "Hibernate interactive" }, { "Hibernate interactive" },
            { "Suspend interactive" }, { "Suspend interactive" }, { d.Plain[0] }, { "Terminate" } };
        for (size_t i = 0; i < std::size(KCommands); ++i) {
            const QStringList calls = CallsOf(KCommands[i].Command);
            EXPECT_EQ(calls, expected[i])
                << d.Desktop << ", " << KCommands[i].Name << ": " << calls.join(u',').toStdString();
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("qb-fake-desktop"));
        ASSERT_TRUE(test::WaitFor([&] {
            return !Client.interface()->isServiceRegistered(QString::fromLatin1(d.Service)).value();
        }));
    }
}

// A session manager of a version that lacks the command: logind does it.
TEST_F(LinuxPowerTest, SessionManagerWithoutTheCommandLeavesItToLogind)
{
    // Like a GNOME-compatible session of its own that has no Reboot or Shutdown.
    StartSessionManager(
        "org.gnome.SessionManager", "/org/gnome/SessionManager", "org.gnome.SessionManager", { "Logout" });
    EXPECT_EQ(CallsOf([](LinuxPower& p) { p.Reboot(false); }), QStringList { "Reboot interactive" });
    EXPECT_EQ(CallsOf([](LinuxPower& p) { p.PowerOff(false); }), QStringList { "PowerOff interactive" });
    EXPECT_EQ(CallsOf([](LinuxPower& p) { p.LogOff(false); }), QStringList { "Logout(u:1)" });
}

TEST(LinuxPowerWithoutBus, CommandsAreDroppedAndWrittenToTheDebugOutput)
{
    static QStringList messages;
    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { messages << text; });
    const QDBusConnection none(QStringLiteral("qb-no-bus"));
    LinuxPower power(none, none);
    power.PowerOff(true);
    power.LogOff(false);
    qInstallMessageHandler(previous);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("no bus"))) << messages[0].toStdString();
}

} // namespace
} // namespace qb

#include "LinuxPowerTest.moc"
