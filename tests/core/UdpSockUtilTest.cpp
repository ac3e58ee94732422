/*
 * Tests TUdpSockUtil, a UDP helper that reports failures as a number plus a text through its Error
 * and ResolveError signals, sends text to names or addresses, broadcasts, and hands arrivals to
 * its Received signal. Each test pairs it with plain QUdpSocket peers on this machine and uses
 * test::WaitFor to wait for background name lookups and for datagrams to arrive. The checks cover
 * the Windows Sockets numbers, the name of the failing call at the end of each text, the order of
 * a lookup send and a broadcast, and that no proxy is used even when the system's proxy settings
 * are on.
 */
#include "core/UdpSockUtil.h"

#include "support/ProxyEnvironment.h"
#include "support/Wait.h"

#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <utility>

namespace qb {
namespace {

using TReport = std::pair<int, QString>;

TEST(UdpSockUtil, FailuresCarryTheWindowsSocketsNumberAndTheCallsName)
{
    // A port another program holds.
    QUdpSocket other;
    // Port 0 lets the system pick a free port; `other` keeps holding it, so the Open on that same
    // port below has to fail.
    ASSERT_TRUE(other.bind(QHostAddress::AnyIPv4, 0));
    TUdpSockUtil udp;
    QList<TReport> errors;
    QList<TReport> resolveErrors;
    // Bind and send failures go to `errors` and lookup failures to `resolveErrors`, so the test
    // can tell which signal carried each report.
    QObject::connect(
        &udp, &TUdpSockUtil::Error, [&](int code, const QString& text) { errors << TReport(code, text); });
    QObject::connect(&udp, &TUdpSockUtil::ResolveError,
        [&](int code, const QString& text) { resolveErrors << TReport(code, text); });

    // Opening on the held port fails and must report 10048 together with the Bind call's name.
    EXPECT_FALSE(udp.Open(other.localPort()));
    EXPECT_FALSE(udp.Listening());
    // Port 0 is refused by the helper itself, with its own code 10022 and a fixed text, rather
    // than being left to the system.
    EXPECT_FALSE(udp.Open(0));
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors[0].first, 10048);
    EXPECT_TRUE(errors[0].second.startsWith(QStringLiteral("Windows-Socket-Fehler: ")));
    // Only the start and the end are checked, because the middle holds the system's description of
    // the error, which can vary.
    EXPECT_TRUE(errors[0].second.endsWith(QStringLiteral(" (10048), bei API 'Bind'")))
        << errors[0].second.toStdString();
    EXPECT_EQ(errors[1], TReport(10022, QStringLiteral("UDP-Listen mit Port 0 nicht unterstützt!")));

    // The broadcast address given as a unicast destination is refused, and the refusal comes
    // through ResolveError, not Error.
    udp.SendText(QStringLiteral("255.255.255.255"), other.localPort(), "x");
    // Names under .invalid never resolve, so the lookup fails with 11001 and names GetHostByName;
    // because lookups run in the background, the test waits up to ten seconds for both reports.
    udp.SendText(QStringLiteral("no-such-host.invalid"), other.localPort(), "x");
    ASSERT_TRUE(test::WaitFor([&] { return resolveErrors.size() == 2; }, 10000));
    EXPECT_EQ(resolveErrors[0],
        TReport(10022, QStringLiteral("Im Unicast-Mode darf nicht die Broadcast-Adresse verwendet werden!")));
    EXPECT_EQ(resolveErrors[1].first, 11001);
    EXPECT_TRUE(resolveErrors[1].second.endsWith(QStringLiteral(" (11001), bei API 'GetHostByName'")))
        << resolveErrors[1].second.toStdString();

    // The unspecified address is no destination, as on the other systems: nothing arrives here.
    errors.clear();
    udp.SendText(QStringLiteral("0.0.0.0"), other.localPort(), "x");
    udp.SendText(QStringLiteral("127.0.0.1"), other.localPort(), "y");
    ASSERT_TRUE(test::WaitFor([&] { return other.hasPendingDatagrams(); }, 2000));
    EXPECT_EQ(other.receiveDatagram().data(), "y");
    // `errors` was cleared above, so exactly one entry means the loopback send reported nothing.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].first, 10049);
    EXPECT_TRUE(errors[0].second.endsWith(QStringLiteral(" (10049), bei API 'SendTo'")));
}

TEST(UdpSockUtil, ABroadcastLeavesAfterTheSendsAskedForBeforeIt)
{
    QUdpSocket peer;
    ASSERT_TRUE(peer.bind(QHostAddress::AnyIPv4, 0));
    {
        // A machine without a route for broadcasts cannot show the order.
        QUdpSocket probe;
        // A direct broadcast of a probe shows whether this machine routes broadcasts at all; if
        // writeDatagram fails, the test is skipped instead of failing.
        if (probe.writeDatagram("probe", QHostAddress(QHostAddress::Broadcast), peer.localPort()) < 0)
            GTEST_SKIP() << "no broadcast route";
        ASSERT_TRUE(test::WaitFor([&] { return peer.hasPendingDatagrams(); }, 2000));
        // The probe is read off so that it is not counted among the two arrivals below.
        peer.receiveDatagram();
    }
    TUdpSockUtil udp;
    // "localhost" is a name, looked up in the background.
    udp.SendText(QStringLiteral("localhost"), peer.localPort(), "first");
    udp.BroadcastText(peer.localPort(), "second");
    QList<QByteArray> arrived;
    // WaitFor's result is not asserted: a timeout shows up as a wrong list in the comparison
    // below.
    test::WaitFor(
        [&] {
            // Drains every pending datagram on each poll, since both can arrive between two polls.
            while (peer.hasPendingDatagrams())
                arrived << peer.receiveDatagram().data();
            return arrived.size() >= 2;
        },
        5000);
    EXPECT_EQ(arrived, (QList<QByteArray> { "first", "second" }));
}

// Datagrams between copies on the network never go through the desktop's web proxy, not even a
// SOCKS one (which Qt would otherwise use for UDP once the system's proxy settings are taken).
TEST(UdpSockUtil, DatagramsNeverGoThroughTheDesktopsProxy)
{
    const test::TProxyEnvironment proxy(QStringLiteral("socks5://127.0.0.1:9"));
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    // The destructor of this local struct turns the system configuration back off even when an
    // ASSERT returns early, so later tests run without the proxy.
    struct TRestore {
        ~TRestore() { QNetworkProxyFactory::setUseSystemConfiguration(false); }
    } restore;

    // The probe opts out of the proxy, binds to learn a free port and closes again, so that `udp`
    // can open that same port.
    QUdpSocket probe;
    probe.setProxy(QNetworkProxy::NoProxy);
    ASSERT_TRUE(probe.bind(QHostAddress::AnyIPv4, 0));
    const quint16 port = probe.localPort();
    probe.close();
    TUdpSockUtil udp;
    QList<QByteArray> received;
    QObject::connect(&udp, &TUdpSockUtil::Received,
        [&](const QByteArray& datagram, const QHostAddress&, quint16) { received << datagram; });
    // The peer also uses NoProxy, so only `udp`'s own choice of proxy is under test when "hello"
    // has to reach it within three seconds.
    ASSERT_TRUE(udp.Open(port));
    QUdpSocket peer;
    peer.setProxy(QNetworkProxy::NoProxy);
    ASSERT_TRUE(peer.bind(QHostAddress::LocalHost, 0));
    peer.writeDatagram("hello", QHostAddress::LocalHost, port);
    EXPECT_TRUE(test::WaitFor([&] { return !received.isEmpty(); }, 3000));

    // The reply checks the sending direction in the same way.
    udp.SendText(QStringLiteral("127.0.0.1"), peer.localPort(), "back");
    EXPECT_TRUE(test::WaitFor([&] { return peer.hasPendingDatagrams(); }, 3000));
}

} // namespace
} // namespace qb
