// The bar's side of the popups that go to and come from other machines.
#include "core/PopupHost.h"
#include "core/Quillbar.h"
#include "notify/PopupWindow.h"

#include <QClipboard>
#include <QGuiApplication>

#include <utility>

namespace qb {

namespace {

// Popups from the network on the screen at once; more are dropped.
constexpr int KMaxNetworkPopups = 8;

} // namespace

void TQuillbar1::OpenUdp()
{
    FUdp = std::make_unique<TUdpSockUtil>();
    // Failures are silent: the bar works on without the network.
    QObject::connect(FUdp.get(), &TUdpSockUtil::Received, FUdp.get(),
        [this](const QByteArray& datagram, const QHostAddress& sender, quint16 senderPort) {
            UdpSockUtil1Receive(datagram, sender, senderPort);
        });
    const int port = FSettings.UDPPort;
    if (port <= 0 || port > 65535)
        return;
    // Only the port that cannot be opened is told: the bar runs on without it.
    QString failure;
    const QMetaObject::Connection told = QObject::connect(FUdp.get(), &TUdpSockUtil::Error, FUdp.get(),
        [&failure](int, const QString& text) { failure = text; });
    const bool open = FUdp->Open(quint16(port));
    QObject::disconnect(told);
    if (!open)
        qWarning("UDP port %d cannot be opened (%s); popups and clipboard texts from other machines do "
                 "not arrive. Another program may be using the port: quit it or set another UDPPort.",
            port, qUtf8Printable(failure));
}

void TQuillbar1::CloseNetwork()
{
    FUdp.reset();
    FPhone.reset();
    FUdpInbox.Clear();
}

void TQuillbar1::UdpSockUtil1Receive(
    const QByteArray& datagram, const QHostAddress& sender, quint16 senderPort)
{
    const QString address = QHostAddress(sender.toIPv4Address()).toString();
    const std::optional<QString> message
        = FUdpInbox.Add(address + u':' + QString::number(senderPort), datagram);
    if (!message || !FPopups || FState.Closing)
        return;
    int shown = 0;
    for (const TMyPopup* popup : FPopups->AllPopups())
        shown += popup->FromNetwork() ? 1 : 0;
    if (shown >= KMaxNetworkPopups) {
        // Told once: a flood must not flood the log too.
        if (!std::exchange(FNetDropTold, true))
            qWarning("Too many popups from the network: more are dropped until one closes");
        return;
    }
    FNetDropTold = false;
    FPopups->ShowNetworkPopup(NetPopupLines(*message, address));
}

void TBarPopupHost::SendNetworkMessage(const QStringList& lines, const QString& params, QChar sep)
{
    if (!FBar.FUdp)
        return;
    const TNetTarget target = NetTargetOf(lines);
    QString clipText;
    if (target.ClipBoard)
        clipText = target.Text ? *target.Text : QGuiApplication::clipboard()->text();
    const QByteArray bytes
        = NetMessageText(params, sep, FBar.Settings().GenParams, target.ClipBoard, clipText).toUtf8();
    const quint16 udpPort = quint16(FBar.Settings().UDPPort);
    if (!target.Host) {
        if (target.ClipBoard)
            FBar.FUdp->BroadcastText(udpPort, bytes);
        return;
    }
    std::optional<quint16> port = udpPort;
    if (target.Port)
        port = NetPortOf(*target.Port);
    if (port)
        FBar.FUdp->SendText(*target.Host, *port, bytes);
}

} // namespace qb
