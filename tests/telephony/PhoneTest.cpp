// The telephone side as a whole: a fake call monitor and fake web pages on 127.0.0.1, popups and
// the history file as they come out.
#include "telephony/Phone.h"

#include "FakeCallMonitor.h"
#include "support/FakeHttpServer.h"
#include "support/ProxyEnvironment.h"
#include "support/TempDataDir.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "Printers.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

using test::FakeCallMonitor;
using test::FakeHttpServer;

// Records every popup, connection change and router model the phone side reports, and checks that
// popups always use the double quote as separator.
class RecordingHost final : public IPhoneHost {
public:
    void SendPopup(const QString& params, QChar separator) override
    {
        EXPECT_EQ(separator, QChar(u'"'));
        Popups << params;
    }
    void PhoneStatusChanged(bool connected) override { Status << connected; }
    void PhoneModelChanged(const QString& model) override { Models << model; }

    QStringList Popups;
    QList<bool> Status;
    QStringList Models;
};

// The UTF-8 byte-order mark that begins each history file written below.
const QByteArray KBom = "\xEF\xBB\xBF";

class Phone : public ::testing::Test {
protected:
    Phone()
    {
        Options.Lookup = { Web.Base() + QStringLiteral("/a/"), Web.Base() + QStringLiteral("/b/"),
            Web.Base() + QStringLiteral("/p/"), Web.Base() + QStringLiteral("/r/") };
        Options.ModelBase = Web.Base();
        Options.TimeoutMs = 1500;
        Options.RetryMs = 20;
        Settings.FritzIP = QStringLiteral("127.0.0.1");
        Settings.FritzPort = Box.Port();
    }
    // Starts the telephone side and waits for its connection.
    void Start()
    {
        Tel = std::make_unique<TPhone>(Host, Dir.Path(), Options);
        Tel->Configure(Settings);
        // Both ends must see the connection: one open socket at the fake router and Connected on
        // the monitor.
        ASSERT_TRUE(test::WaitFor([&] { return Box.Open() == 1 && Tel->Monitor().Connected(); }));
    }
    QByteArray History() const { return Dir.Read(QStringLiteral("CallHistory.txt")); }

    FakeCallMonitor Box;
    FakeHttpServer Web;
    test::TempDataDir Dir;
    RecordingHost Host;
    TPhoneOptions Options;
    TPhoneSettings Settings;
    std::unique_ptr<TPhone> Tel;
};

TEST_F(Phone, IncomingCallIsAnnouncedAndWritten)
{
    Dir.Write(QStringLiteral("Favorites.txt"), "Contact A|Sister|030 1234567\r\n");
    // The model is read from the Name element of the box info page under ModelBase.
    Web.Set(QStringLiteral("/jason_boxinfo.xml"), "<j:BoxInfo><j:Name>FRITZ!Box 7590</j:Name></j:BoxInfo>");
    Settings.TelParams = QStringLiteral("\"Delay:9000\"");
    Start();
    ASSERT_TRUE(test::WaitFor([&] { return !Host.Models.isEmpty(); }));
    EXPECT_EQ(Tel->Model(), QStringLiteral("FRITZ!Box 7590"));
    EXPECT_EQ(Host.Status, QList<bool> { true });

    // A line cut in two segments and two lines in one: three events.
    Box.Send("08.12.26 21:40:12;RING;0;0301234567;555;");
    // Gives the first part of the RING line a chance to arrive on its own before the rest.
    QCoreApplication::processEvents();
    Box.Send("SIP0;\r\n08.12.26 21:40:20;CONNECT;0;0;0301234567;\r\n08.12.26 21:41:00;DISCONNECT;0;8;\r\n"
             "08.12.26 21:42:00;CALL;1;10;555;0309999;SIP0;\r\n");
    // Only the RING and the CALL are written, with CONNECT and DISCONNECT left out, and only the
    // RING pops up under the switches as set. The favourite's third field holds 0301234567, so it
    // matches, and the user's Delay item ends the popup.
    ASSERT_TRUE(test::WaitFor([&] { return History().count("\r\n") == 2; }));
    EXPECT_EQ(Host.Popups,
        QStringList {
            QStringLiteral(R"("Title:Contact A" "Text:Sister" "Sound:@GLICK" "Icon:IN24" "Delay:9000")") });
    EXPECT_EQ(History(),
        KBom
            + "08.12.26 21:40:12;RING;0;0301234567;555;SIP0;\r\n"
              "08.12.26 21:42:00;CALL;1;10;555;0309999;SIP0;\r\n");
    // The outgoing call was not announced, so nobody was asked about it.
    EXPECT_EQ(Web.Paths(), QStringList { QStringLiteral("/jason_boxinfo.xml") });

    // The history grows by appending; what was there stays byte for byte.
    Settings.Incomming = false;
    Settings.Outgoing = true;
    Tel->Configure(Settings);
    // The parser is asked with the number as the router sent it.
    Web.Set(QStringLiteral("/p/phonenumberparser?country=DE&geocodingLocale=de&number=0309999"),
        "<TH>International format</TH><TD>+49 30 9999</TD><TH>Location</TH><TD>Berlin</TD>");
    Box.Send(
        "08.12.26 21:43:00;RING;0;0301234567;555;SIP0;\r\n08.12.26 21:44:00;CALL;1;10;555;0309999;SIP0;\r\n");
    ASSERT_TRUE(test::WaitFor([&] { return History().count("\r\n") == 4; }));
    EXPECT_EQ(Host.Popups.size(), 2);
    // Pages a, b and r have nothing, so the title is the fallback, while the parser's answer fills
    // the text.
    EXPECT_EQ(Host.Popups.constLast(),
        QStringLiteral(
            R"("Title:Unknown" "Text:+49 30 9999\nBerlin" "Sound:@GLICK" "Icon:OT24" "Delay:9000")"));
    // The unannounced RING is still written, bare; the announced CALL also carries the parser's
    // information and location.
    EXPECT_EQ(History(),
        KBom
            + "08.12.26 21:40:12;RING;0;0301234567;555;SIP0;\r\n"
              "08.12.26 21:42:00;CALL;1;10;555;0309999;SIP0;\r\n"
              "08.12.26 21:43:00;RING;0;0301234567;555;SIP0;\r\n"
              "08.12.26 21:44:00;CALL;1;10;555;0309999;SIP0;+49 30 9999;Berlin;\r\n");
}

TEST_F(Phone, SlowLookUpsKeepTheOrderAndTheBarResponsive)
{
    // The first caller's pages never answer; the second is a favourite.
    Dir.Write(QStringLiteral("Favorites.txt"), "Contact A|Sister|030 1234567\r\n");
    for (const char* path : { "/a/Themen?nummer=0309999", "/b/rueckwaertssuche/0309999",
             "/p/phonenumberparser?country=DE&geocodingLocale=de&number=0309999", "/r/basic/num/0309999" })
        Web.Set(QString::fromUtf8(path), { 200, {}, {}, true });
    Start();
    QElapsedTimer clock;
    qint64 longestGap = 0;
    qint64 last = 0;
    QTimer ticker;
    // Records the longest stretch between ticks, which stays short only if slow lookups never
    // block the event loop.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGap = qMax(longestGap, clock.elapsed() - last);
        last = clock.elapsed();
    });
    clock.start();
    ticker.start(10);
    Box.Send(
        "08.12.26 21:40:12;RING;0;0309999;555;SIP0;\r\n08.12.26 21:40:13;RING;0;0301234567;555;SIP0;\r\n");
    ASSERT_TRUE(test::WaitFor([&] { return Host.Popups.size() == 2; }, 15000));
    // Four timeouts passed while the event loop went on turning.
    EXPECT_GE(clock.elapsed(), 3 * Options.TimeoutMs);
    EXPECT_LT(longestGap, Options.TimeoutMs);
    // The popups keep the order of the calls, although the favourite was named long before the
    // first caller's pages gave up.
    EXPECT_EQ(Host.Popups,
        (QStringList { QStringLiteral(R"("Title:Unknown" "Text:0309999" "Sound:@GLICK" "Icon:IN24")"),
            QStringLiteral(R"("Title:Contact A" "Text:Sister" "Sound:@GLICK" "Icon:IN24")") }));
    EXPECT_EQ(History(),
        KBom
            + "08.12.26 21:40:12;RING;0;0309999;555;SIP0;\r\n"
              "08.12.26 21:40:13;RING;0;0301234567;555;SIP0;\r\n");
}

TEST_F(Phone, ClosingWritesTheCallsStillBeingLookedUp)
{
    Web.Set(QStringLiteral("/a/Themen?nummer=0309999"), { 200, {}, {}, true });
    Options.TimeoutMs = 60000;
    Start();
    Box.Send("08.12.26 21:40:12;RING;0;0309999;555;SIP0;\r\n");
    ASSERT_TRUE(test::WaitFor([&] {
        return Web.Paths().contains(QStringLiteral("/a/Themen?nummer=0309999")) && Tel->PendingCalls() == 1;
    }));
    // Closing ends the pending lookup at once and writes its call, and even destroying the phone
    // side afterwards brings no popup for it.
    Tel->Close();
    EXPECT_EQ(Tel->PendingCalls(), 0);
    EXPECT_EQ(History(), KBom + "08.12.26 21:40:12;RING;0;0309999;555;SIP0;\r\n");
    Tel.reset();
    EXPECT_TRUE(Host.Popups.isEmpty());
}

TEST_F(Phone, HundredDropsEachReconnected)
{
    Start();
    // The monitor's timers after the first connection, the count each reconnect must leave
    // unchanged.
    const qsizetype timers = Tel->Monitor().findChildren<QTimer*>().size();
    for (int cycle = 0; cycle < 100; ++cycle) {
        Box.DropAll();
        // Each drop must lead to a new connection, so the fake router counts the first one plus
        // one per cycle.
        ASSERT_TRUE(test::WaitFor([&] { return Box.Accepted() == cycle + 2 && Tel->Monitor().Connected(); }))
            << cycle;
    }
    EXPECT_EQ(Box.Open(), 1);
    // The let-go sockets and their timers are gone once the event loop ran.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Tel->Monitor().findChildren<QTcpSocket*>().size(), 1);
    EXPECT_EQ(Tel->Monitor().findChildren<QTimer*>().size(), timers);
    // 201 reports: the first connect, then a loss and a reconnect for each of the hundred drops.
    EXPECT_EQ(Host.Status.size(), 201);
    EXPECT_EQ(Host.Status.count(true), 101);
    // Still working: a call after all that.
    Box.Send("08.12.26 21:40:12;RING;0;;555;SIP0;\r\n");
    ASSERT_TRUE(test::WaitFor([&] { return Host.Popups.size() == 1; }));
    EXPECT_EQ(
        Host.Popups.constFirst(), QStringLiteral(R"("Title:Unknown" "Text:" "Sound:@GLICK" "Icon:IN24")"));
}

TEST_F(Phone, RouterAwayIsRetriedUntilItIsBack)
{
    Options.RetryMs = 2000;
    Start();
    Box.Stop();
    ASSERT_TRUE(test::WaitFor([&] { return Host.Status.size() == 2; }));
    EXPECT_TRUE(Tel->Monitor().RetryPending());
    EXPECT_FALSE(Tel->Monitor().Idle());
    EXPECT_EQ(Tel->Monitor().RetryMs(), 2000);
    ASSERT_TRUE(Box.Restart());
    // Waits for the retry interval, 100 ms of slack and another 2000 ms.
    ASSERT_TRUE(test::WaitFor([&] { return Tel->Monitor().Connected(); }, 2000 + 100 + 2000));
    EXPECT_EQ(Host.Status, (QList<bool> { true, false, true }));
}

TEST_F(Phone, WithoutAnAddressNothingIsTried)
{
    // Without a router address, neither Configure nor TryConnect starts a connection, and the
    // monitor stays idle.
    Settings.FritzIP.clear();
    Tel = std::make_unique<TPhone>(Host, Dir.Path(), Options);
    Tel->Configure(Settings);
    Tel->TryConnect();
    EXPECT_FALSE(test::WaitFor([&] { return Box.Accepted() > 0; }, 300));
    EXPECT_TRUE(Tel->Monitor().Idle());
}

// A proxy the desktop names for the web (which the program follows) must not stand between the
// bar and the router: the call monitor is not a web request.
TEST(CallMonitorProxy, TheRouterIsReachedDirectly)
{
    // The last non-loopback IPv4 address found, so the router is reached on a real interface.
    QHostAddress lan;
    for (const QHostAddress& address : QNetworkInterface::allAddresses())
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            lan = address;
    if (lan.isNull())
        GTEST_SKIP() << "no network address besides the loopback one";
    FakeCallMonitor box(lan);
    // A proxy that takes connections and never answers them.
    QTcpServer proxy;
    ASSERT_TRUE(proxy.listen(QHostAddress::LocalHost));
    int viaProxy = 0;
    QObject::connect(&proxy, &QTcpServer::newConnection, &proxy, [&] {
        while (proxy.nextPendingConnection())
            ++viaProxy;
    });
    // Names the silent proxy as the desktop's web proxy.
    const test::TProxyEnvironment desktop(QStringLiteral("http://127.0.0.1:%1").arg(proxy.serverPort()));

    TCallMonitor monitor(20);
    monitor.SetAddress(lan.toString(), box.Port());
    monitor.TryConnect();
    EXPECT_TRUE(test::WaitFor([&] { return box.Open() == 1 && monitor.Connected(); }, 3000));
    // The connection went straight to the router: the proxy never saw a client.
    EXPECT_EQ(viaProxy, 0);
}

TEST_F(Phone, HistoryReplay)
{
    Dir.Write(QStringLiteral("CallHistory.txt"),
        KBom
            + "07.12.26 09:00:00;RING;0;0301111;555;SIP0;\r\n"
              "08.12.26 21:40:12;RING;0;0302222;555;SIP0;\r\n"
              "08.12.26 21:42:00;CALL;1;10;555;0303333;SIP0;\r\n");
    Tel = std::make_unique<TPhone>(Host, Dir.Path(), Options);
    // The date is matched as day, month and two-digit year against the history's prefix, and only
    // that day's calls pop up.
    Tel->ShowCallHistory(QDate(2026, 12, 8));
    EXPECT_EQ(Host.Popups,
        (QStringList { QStringLiteral(R"("Title:0302222" "Time:21:40" "Icon:IN24" "Speed:50")"),
            QStringLiteral(R"("Title:0303333" "Time:21:42" "Icon:OT24" "Speed:50")") }));
    Tel->ShowCallHistory(QDate(2026, 12, 7));
    EXPECT_EQ(Host.Popups.size(), 3);
    Dir.Write(QStringLiteral("CallHistory.txt"), {});
    QFile::remove(Dir.FilePath(QStringLiteral("CallHistory.txt")));
    // A history that is emptied and then removed shows nothing.
    Tel->ShowCallHistory(QDate(2026, 12, 8));
    EXPECT_EQ(Host.Popups.size(), 3);
}

} // namespace
} // namespace qb
