/*
 * Manages every popup of the program. Create parses the parameter lines, builds the picture,
 * enforces the count and pixel limits, and makes the window, which then slides in through the
 * short slide timer. SlideIn places a popup below or above the last open one, or queues it in
 * FWaiting when it does not fit. One shared frame timer steps every animating motion and the
 * pulse, and it stops itself when nothing moves. When a motion reaches Released, the popup leaves
 * every list, its action runs, its window is deleted later, and waiting popups get another chance.
 * FOpen holds the stack order, and FAll holds guarded pointers to every popup that exists.
 */
#include "notify/Popups.h"

#include "notify/PopupWindow.h"
#include "platform/IClock.h"
#include "platform/IInput.h"
#include "platform/IPower.h"
#include "platform/IShell.h"
#include "shell/SystemCommands.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qb {

namespace {

// The popups' power actions and their command numbers.
int PowerAction(const QString& action)
{
    // The command number is the word's position plus one, compared without case, so "@shutdown"
    // gives 2. Any other text gives 0.
    static const QStringList words = { QStringLiteral("@Reboot"), QStringLiteral("@ShutDown"),
        QStringLiteral("@Hibernate"), QStringLiteral("@LogOff"), QStringLiteral("@StandBy") };
    for (int i = 0; i < words.size(); ++i)
        if (action.compare(words[i], Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

// A sound a popup from the network may play: one of the bar's own cues, never a file it names
// (a bare name would be looked for as a file in the bar's folders).
bool IsCueName(const QString& sound)
{
    // The comparison is case-sensitive, so only these exact spellings count as cues.
    static const QStringList cues = { QStringLiteral("LTING"), QStringLiteral("CLICK"),
        QStringLiteral("GLICK"), QStringLiteral("SLOUT"), QStringLiteral("SLDIN"), QStringLiteral("UP"),
        QStringLiteral("@LTING"), QStringLiteral("@CLICK"), QStringLiteral("@GLICK") };
    return cues.contains(sound);
}

QRect ScreenRect()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // When there is no primary screen, a fixed 1024×768 rectangle is used.
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

} // namespace

TPopups::TPopups(const TPopupServices& services, QObject* parent)
    : QObject(parent)
    , FServices(services)
    , FArt(BuiltinPopupArt())
{
    FFrame.setInterval(KFrameMs);
    connect(&FFrame, &QTimer::timeout, this, &TPopups::Frame);
}

TPopups::~TPopups()
{
    CloseAll();
}

QList<TMyPopup*> TPopups::AllPopups() const
{
    QList<TMyPopup*> list;
    // A QPointer becomes null once its popup is deleted, so popups that are already gone are
    // skipped.
    for (const QPointer<TMyPopup>& popup : FAll)
        if (popup)
            list << popup.data();
    return list;
}

qint64 TPopups::PixelsAlive() const
{
    qint64 pixels = 0;
    for (TMyPopup* popup : AllPopups())
        pixels += popup->Picture().PixelCount();
    return pixels;
}

void TPopups::SendPopup(const QString& params, QChar sep)
{
    const QStringList lines = PopupParamLines(params, sep, FServices.Host.PopupGenParams());
    if (IsNetworkMessage(lines)) {
        FServices.Host.SendNetworkMessage(lines, params, sep);
        return;
    }
    Create(lines, false);
}

void TPopups::ShowNetworkPopup(const QStringList& lines)
{
    Create(lines, true);
}

void TPopups::Create(const QStringList& lines, bool fromNetwork)
{
    // The count includes waiting, pinned and sliding popups, and it is checked before any parsing
    // is done.
    if (AllPopups().size() >= KMaxPopups) {
        qWarning("Too many popups: one more is dropped");
        return;
    }
    const bool stackEmpty = FOpen.isEmpty();
    TPopup p;
    // With no lines, the popup keeps TPopup's defaults, and only CompletePopup fills it in.
    if (!lines.isEmpty())
        ParsePopupLines(FDefaults.Merge(lines, stackEmpty), p, FDefaults, stackEmpty, fromNetwork);
    // A sender's address marks a popup from another machine, however it came.
    const bool untrusted = fromNetwork || !p.From.isEmpty();
    TPopupCompletion completion;
    completion.StackEmpty = stackEmpty;
    completion.ExeFile = FServices.ExeFile;
    completion.FromNetwork = untrusted;
    completion.ReadTextFile = [](const QString& path) { return ReadPopupTextFile(path); };
    CompletePopup(p, completion);

    // An injected hue generator takes precedence, so the tint can be made repeatable.
    const double hue = FRandomHue ? FRandomHue() : QRandomGenerator::global()->generateDouble();
    const TColor32 tint = PopupTint(p.BGColor, hue);
    TPopupArt art = FArt;
    // The art is a copy, so the icon rule set here for this popup leaves FArt unchanged.
    art.FileIcon = [this, untrusted](const QString& file, int index, int size) {
        // A popup from another machine names no file of this one: it shows the program's icon.
        return untrusted ? FServices.Host.FileIcon(FServices.ExeFile, 0, size)
                         : FServices.Host.FileIcon(file, index, size);
    };
    TPopupPicture picture
        = BuildPopupPicture(p, art, PopupTimeText(p, FServices.Clock.Now().time()), tint, untrusted);
    // The pixel limit can only be checked here, because the size is known only once the picture
    // has been built.
    if (PixelsAlive() + picture.Bit.PixelCount() > KMaxPopupPixels) {
        qWarning("The popups on the screen are too large: one more is dropped");
        return;
    }

    // The window has no parent. It is deleted by Released through deleteLater, or by CloseAll.
    auto* popup = new TMyPopup(*this, p, std::move(picture.Bit), picture.IcoR, tint, untrusted);
    FAll.append(popup);
    const QRect screen = ScreenRect();
    const TWindowId foreground = FServices.Windows.ActiveWindow();
    // A popup is not kept on top when the focused window covers exactly the screen, such as a
    // full-screen program.
    const bool topMost
        = p.TopMost != 0 && !(foreground != 0 && FServices.Windows.WindowRect(foreground) == screen);
    popup->PrepareWindow(topMost);
    // Sliding in goes through the slide timer. When it fires, SlideTimerTimer finds the motion
    // waiting and calls SlideIn.
    SlideWindow(popup);
    // A jump takes precedence over a delay. For example, Delay 3000 and Jump 500 give Timer1 an
    // interval of 500, and each tick then jumps instead of sliding out.
    if (p.Jump > 0)
        popup->Popup().Delay = 0;
    const TPopup& q = popup->Popup();
    if (q.Delay > 0 || q.Jump > 0) {
        // SlideIn may stop this timer if the popup has to wait, and it starts the timer again once
        // the popup is shown.
        popup->Timer1().setInterval(q.Delay > 0 ? q.Delay : q.Jump);
        popup->Timer1().start();
    }
}

void TPopups::SlideWindow(TMyPopup* popup)
{
    popup->SlideTimer().start(KSlideTriggerMs);
}

void TPopups::SlideTimerTimer(TMyPopup* popup)
{
    popup->SlideTimer().stop();
    if (popup->Popup().IsReleased)
        return;
    TPopupMotion& motion = popup->Motion();
    // A popup slides out when it is enabled, meaning slid in, or when it is pinned and at rest.
    // Timer1 is stopped first so no delay or jump tick follows.
    if (motion.Enabled() || (popup->Pinned() && motion.Phase() == TPopupMotion::TPhase::Shown)) {
        popup->Timer1().stop();
        motion.SlideOut(FServices.Clock.TickCount());
        popup->ApplyMotion();
        StartAnimation();
    } else if (motion.Phase() == TPopupMotion::TPhase::Waiting) {
        SlideIn(popup);
    }
}

void TPopups::SlideIn(TMyPopup* popup)
{
    // Popups that wait for room keep their order.
    if (!FWaiting.isEmpty() && !FWaiting.contains(popup)) {
        FWaiting.append(popup);
        popup->Timer1().stop();
        return;
    }
    const TPopup& p = popup->Popup();
    TStackPlace place;
    place.WorkArea = FServices.Host.PopupWorkArea(p.MonitorIdx);
    place.Size = popup->size();
    place.Margin = p.Margin;
    place.TopDown = p.TopDown == 1;
    place.Reverse = p.Reverse != 0;
    place.Toolbar = FServices.Host.ToolbarBounds();
    if (!FOpen.isEmpty()) {
        const TPopupMotion& last = FOpen.last()->Motion();
        // The last popup's resting top is used, not its current y, so a popup that is still
        // sliding reserves the place it will stop at.
        place.Last = QRect(QPoint(last.Pos().x(), last.RestingTop()), last.Rect().size());
    }
    const int top = StackTop(place);
    // A popup that does not fit waits with its timer stopped, so its delay does not run while it
    // is off the screen.
    if (!FitsWorkArea(place, top)) {
        if (!FWaiting.contains(popup))
            FWaiting.append(popup);
        popup->Timer1().stop();
        return;
    }
    FWaiting.removeOne(popup);
    FOpen.append(popup);
    // A popup from the network plays only a known cue name and never a file.
    if (!p.Sound.isEmpty() && (!popup->FromNetwork() || IsCueName(p.Sound)))
        FServices.Host.DoClick(p.Sound);
    popup->Motion().SlideIn(
        { place.WorkArea, place.Size, p.Speed, p.MaxAlpha, place.Reverse }, top, FServices.Clock.TickCount());
    popup->ApplyMotion();
    popup->show();
    // This restarts the timer that was stopped while the popup waited. The interval is above zero
    // only if Create gave it one.
    if (popup->Timer1().interval() > 0 && !popup->Timer1().isActive() && (p.Delay > 0 || p.Jump > 0))
        popup->Timer1().start();
    StartAnimation();
}

void TPopups::ShowWaiting()
{
    // Popups are shown from the head of the queue. The loop ends as soon as the head does not fit,
    // which SlideIn shows by leaving the queue size unchanged, so later popups never jump the
    // order.
    while (!FWaiting.isEmpty()) {
        TMyPopup* next = FWaiting.first();
        const int before = int(FWaiting.size());
        SlideIn(next);
        if (FWaiting.size() == before)
            return;
    }
}

void TPopups::Timer1Timer(TMyPopup* popup)
{
    TPopupMotion& motion = popup->Motion();
    using P = TPopupMotion::TPhase;
    // Ticks are ignored for popups that are leaving, gone or not yet shown.
    if (motion.Phase() == P::SlidingOut || motion.Phase() == P::Released || motion.Phase() == P::Waiting)
        return;
    // A tick that comes while the popup moves is handled once it rests, as it would after a
    // blocking animation.
    if (motion.Phase() != P::Shown) {
        popup->TickPending = true;
        return;
    }
    const TPopup& p = popup->Popup();
    // While the pointer is over the popup, a delay is only marked as expired, and leaveEvent
    // slides it out later. A jump tick is skipped.
    if (popup->PointerInside()) {
        if (p.Delay > 0)
            popup->SetDelayExpired(true);
        return;
    }
    if (p.Delay > 0) {
        // The delay is over: a short one must not keep putting the slide off.
        popup->Timer1().stop();
        // The active window is recorded here so RunAction can give it the focus back after the
        // slide out.
        popup->SetFocusBefore(FServices.Windows.ActiveWindow());
        popup->SetDelayExpired(false);
        SlideWindow(popup);
        return;
    }
    motion.Jump(FServices.Clock.TickCount());
    popup->SetDelayExpired(false);
    StartAnimation();
}

void TPopups::DropDown(TMyPopup* popup)
{
    // A popup that is not in the stack, such as one already pinned, changes nothing.
    const qsizetype i = FOpen.indexOf(popup);
    if (i < 0)
        return;
    FOpen.removeAt(i);
    if (i < FOpen.size()) {
        const TPopup& p = popup->Popup();
        const int dist = popup->Motion().Rect().height() + p.Margin;
        // The popups behind it move back by its height plus the margin, upwards when TopDown is 1
        // and downwards otherwise. For example, a height of 80 and a margin of 4 move them 84
        // pixels over max(420, 350) = 420.
        const int dir = p.TopDown == 1 ? -1 : 1;
        const qint64 now = FServices.Clock.TickCount();
        for (qsizetype j = i; j < FOpen.size(); ++j)
            FOpen[j]->Motion().MoveTop(dist * dir, std::max(5 * dist, 350), now);
        StartAnimation();
    }
    // The removed popup left room, so waiting popups may now fit.
    ShowWaiting();
}

void TPopups::StartAnimation()
{
    if (!FFrame.isActive())
        FFrame.start();
}

void TPopups::Frame()
{
    const qint64 now = FServices.Clock.TickCount();
    bool busy = false;
    for (TMyPopup* popup : AllPopups()) {
        TPopupMotion& motion = popup->Motion();
        if (!motion.Animating())
            continue;
        motion.Step(now);
        popup->ApplyMotion();
        using P = TPopupMotion::TPhase;
        if (motion.Phase() == P::Released) {
            Released(popup);
            continue;
        }
        // A tick that was put off while the popup moved runs once, when it comes to rest, and
        // exchange clears it.
        if (motion.Phase() == P::Shown && !motion.Animating() && std::exchange(popup->TickPending, false))
            Timer1Timer(popup);
        busy = busy || motion.Animating();
    }

    QList<TMyPopup*> pulsing;
    for (TMyPopup* popup : FOpen)
        if (popup->Motion().Enabled() && popup->Popup().Pulse == 1)
            pulsing << popup;
    if (!pulsing.isEmpty()) {
        // The first pulse frame after an idle spell gets a dt of 0, so the phase does not jump.
        if (FPulseLastTick == 0)
            FPulseLastTick = now;
        const qint64 dt = now - FPulseLastTick;
        FPulseLastTick = now;
        // With a 16-tick step the phase gains 0.0192, so it passes pi after about 2,618 ticks and
        // wraps back into 0..pi.
        FPulsePhase += dt * 0.0012;
        if (FPulsePhase > std::numbers::pi)
            FPulsePhase = std::fmod(FPulsePhase, std::numbers::pi);
        for (TMyPopup* popup : pulsing)
            popup->DoPulse(FPulsePhase);
        busy = true;
    }
    // With no motion and no pulse the timer stops. The last tick is reset so the next pulse
    // restarts cleanly.
    if (!busy) {
        FFrame.stop();
        FPulseLastTick = 0;
    }
}

void TPopups::Released(TMyPopup* popup)
{
    // Marking the popup released makes SlideTimerTimer ignore it from now on.
    popup->Popup().IsReleased = true;
    popup->Timer1().stop();
    popup->SlideTimer().stop();
    FWaiting.removeOne(popup);
    // A pinned popup left the stack when it was dragged. An unpinned one leaves it now, and the
    // popups behind it close the gap.
    if (!popup->Pinned())
        DropDown(popup);
    FOpen.removeOne(popup);
    popup->hide();
    // The action runs after the window is hidden. Only the clipboard action runs for popups from
    // the network.
    RunAction(popup);
    FAll.removeAll(QPointer<TMyPopup>(popup));
    // deleteLater keeps the popup alive for the rest of the current Frame pass, which iterates a
    // copy of the list.
    popup->deleteLater();
    ShowWaiting();
    Q_EMIT PopupClosed();
}

void TPopups::RunAction(TMyPopup* popup)
{
    const TPopup& p = popup->Popup();
    const QString& action = p.Action;
    if (action.compare(QStringLiteral("ClipBoard"), Qt::CaseInsensitive) == 0) {
        // The clipboard action does nothing for a pinned popup. Text64 replaces Text only when it
        // decodes as Base64.
        if (!popup->Pinned()) {
            QString text = p.Text;
            if (!p.Text64.isEmpty()) {
                const auto decoded = QByteArray::fromBase64Encoding(p.Text64.toLatin1());
                if (decoded)
                    text = QString::fromUtf8(*decoded);
            }
            QGuiApplication::clipboard()->setText(text);
        }
    } else if (!action.isEmpty() && !popup->FromNetwork()) {
        // Power words map to an ExitWin command number, and anything else is opened through the
        // shell.
        if (const int number = PowerAction(action))
            ExitWin(FServices.Power, number, true);
        else
            FServices.Shell.Open(action, QStringLiteral("OPEN"), QString(), QString(), TShowState::Normal);
    }
    const TWindowId before = popup->FocusBefore();
    // Focus goes back only to a window that still exists and is not already active.
    if (before != 0 && FServices.Windows.IsWindow(before) && FServices.Windows.ActiveWindow() != before)
        FServices.Windows.Activate(before);
}

void TPopups::DisplayChanged()
{
    for (TMyPopup* popup : AllPopups()) {
        // Only resting, unpinned popups move to the new work area. Moving and pinned ones keep
        // their positions.
        if (popup->Pinned() || popup->Motion().Phase() != TPopupMotion::TPhase::Shown)
            continue;
        popup->Motion().SetWorkArea(FServices.Host.PopupWorkArea(popup->Popup().MonitorIdx));
        popup->ApplyMotion();
    }
}

void TPopups::CloseAll()
{
    FFrame.stop();
    // The lists are cleared before the windows are deleted, so no list holds a deleted popup.
    const QList<TMyPopup*> popups = AllPopups();
    FOpen.clear();
    FWaiting.clear();
    FAll.clear();
    qDeleteAll(popups);
}

} // namespace qb
