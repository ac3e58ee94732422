// The real program's notification-area icon where the desktop offers StatusNotifierItem: a
// watcher of the test's own takes the icon's registration, and activating the icon brings a
// slid-out bar back.
#include "support/Process.h"
#include "support/RunningBar.h"
#include "support/TempDataDir.h"
#include "support/Wait.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <gtest/gtest.h>

namespace qb {
namespace {

// What a desktop's panel offers: it takes the items' registrations and says a host shows them.
class FakeWatcher final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ HostRegistered)
    Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ Items)

public:
    bool HostRegistered() const { return true; }
    int ProtocolVersion() const { return 0; }
    QStringList Items() const { return Registered; }
    QStringList Registered;

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString& service) { Registered << service; }
    void RegisterStatusNotifierHost(const QString&) { }

Q_SIGNALS:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierItemUnregistered(const QString& service);
    void StatusNotifierHostRegistered();
};

TEST(TrayTest, ActivatingTheIconBringsASlidOutBarBack)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected()) << "no session bus";
    FakeWatcher watcher;
    ASSERT_TRUE(bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
        QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals
            | QDBusConnection::ExportAllProperties));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));

    test::TempDataDir dir;
    dir.Write(QStringLiteral("quillbar.ini"),
        "[Misc]\r\nFadeIn=0\r\nCheckForUpdates=0\r\nShowTrayIcon=1\r\nSlideSpeed=10\r\n[Popup]\r\nShowTime="
        "0\r\n");
    test::TRunningBar bar(dir);
    ASSERT_TRUE(bar.Start()) << bar.StandardError().toStdString();
    ASSERT_TRUE(test::WaitFor([&] { return bar.Geometry().width() == 304; }, 10000));
    const QRect full = bar.Geometry();
    ASSERT_TRUE(test::WaitFor([&] { return !watcher.Registered.isEmpty(); }, 10000))
        << "the icon never registered";

    // The switcher at the bar's left end slides the docked bar out to a strip.
    const QPoint switcher = full.topLeft() + QPoint(6, full.height() / 2);
    test::OutputOf(QStringLiteral("xdotool"),
        { QStringLiteral("mousemove"), QString::number(switcher.x()), QString::number(switcher.y()),
            QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("mousemove"), QStringLiteral("10"),
            QStringLiteral("900") });
    ASSERT_TRUE(test::WaitFor([&] { return bar.Geometry().width() < 20; }, 10000)) << "did not slide out";

    // The panel activates the item as a left click does.
    QString service = watcher.Registered.constFirst();
    QString path = QStringLiteral("/StatusNotifierItem");
    if (service.contains(u'/')) {
        path = service.mid(service.indexOf(u'/'));
        service = service.left(service.indexOf(u'/'));
    }
    QDBusMessage activate = QDBusMessage::createMethodCall(
        service, path, QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Activate"));
    activate << 100 << 100;
    const QDBusMessage answer = bus.call(activate, QDBus::Block, 5000);
    EXPECT_NE(answer.type(), QDBusMessage::ErrorMessage) << answer.errorMessage().toStdString();
    EXPECT_TRUE(test::WaitFor([&] { return bar.Geometry() == full; }, 10000))
        << bar.Geometry().x() << "," << bar.Geometry().width();
    EXPECT_EQ(bar.Stop(), 0);
}

} // namespace
} // namespace qb

#include "TrayTest.moc"
