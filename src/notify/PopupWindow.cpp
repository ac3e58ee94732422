/*
 * Implements one popup window that shows the picture it was built with, copies its motion's
 * position, opacity and enabled state onto the native window, and turns pointer input into calls
 * on its owner. A left press on the icon rectangle, or with Ctrl held, starts a drag and pins the
 * popup, taking it out of the stack through the owner's DropDown. Any other left press asks the
 * owner to slide it out. Both timers only forward their ticks to the owner, which decides what a
 * tick means.
 */
#include "notify/PopupWindow.h"

#include "notify/PopupPicture.h"
#include "notify/Popups.h"
#include "platform/IInput.h"

#include <QApplication>
#include <QClipboard>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

namespace qb {

TMyPopup::TMyPopup(TPopups& owner, const TPopup& popup, TBitmap32 picture, const QRect& icoR, TColor32 tint,
    bool fromNetwork)
    : QWidget(
        nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    , FOwner(owner)
    , FPopup(popup)
    , FBit(std::move(picture))
    , FBitCopy(FBit)
    , FIcoR(icoR)
    , FPulseBG(tint)
    , FFromNetwork(fromNetwork)
{
    FImage = FBit.AsImage();
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setWindowTitle(FPopup.Title.section(u'\r', 0, 0));
    resize(FBit.Width(), FBit.Height());
    // The window starts disabled, and ApplyMotion enables it only when the motion reports Enabled.
    setEnabled(false);
    if (!FPopup.Action.isEmpty())
        setCursor(Qt::PointingHandCursor);

    // Because the slide timer is single-shot, each SlideWindow call restarts it. Several requests
    // within its interval therefore lead to one SlideTimerTimer call.
    FSlideTimer.setSingleShot(true);
    connect(&FSlideTimer, &QTimer::timeout, this, [this] { FOwner.SlideTimerTimer(this); });
    connect(&FTimer1, &QTimer::timeout, this, [this] { FOwner.Timer1Timer(this); });
}

TMyPopup::~TMyPopup() = default;

void TMyPopup::PrepareWindow(bool topMost)
{
    // Staying on top is dropped here, before the native window is made, so it never takes effect
    // for this popup.
    if (!topMost)
        setWindowFlag(Qt::WindowStaysOnTopHint, false);
    // The window type is read by the window manager when the window is first mapped, and Qt
    // takes the attribute only once the native window exists.
    (void)winId();
    setAttribute(Qt::WA_X11NetWmWindowTypeNotification);
}

void TMyPopup::ApplyMotion()
{
    // ApplyMotion only touches the window where it differs from the motion, because Frame calls it
    // on every tick.
    if (pos() != FMotion.Pos())
        move(FMotion.Pos());
    // Qt's offscreen platform (tests) has no window opacity and says so at every change.
    static const bool hasOpacity = QGuiApplication::platformName() != QLatin1String("offscreen");
    // FShownAlpha starts at -1, so the first call always sets the opacity. For example, an alpha
    // of 128 gives an opacity of 128 / 255, about 0.50.
    if (FMotion.Alpha() != FShownAlpha && hasOpacity) {
        FShownAlpha = FMotion.Alpha();
        setWindowOpacity(FShownAlpha / 255.0);
    }
    if (isEnabled() != FMotion.Enabled())
        setEnabled(FMotion.Enabled());
}

void TMyPopup::DoPulse(double phase)
{
    PulseFrame(FBit, FBitCopy, FPulseBG, phase);
    update();
}

bool TMyPopup::PointerInside() const
{
    return geometry().contains(FOwner.Services().Input.PointerPos());
}

void TMyPopup::UpdateCursor(QPoint local, bool ctrl)
{
    // The move cursor shows when Ctrl is held or the pointer is over the icon. leaveEvent passes
    // (-1, -1), a point outside the window, so there only Ctrl could select it, and leaveEvent
    // passes false for Ctrl.
    FMoveCursor = ctrl || FIcoR.contains(local);
    if (FMoveCursor)
        setCursor(Qt::SizeAllCursor);
    else if (!FPopup.Action.isEmpty())
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void TMyPopup::PointerPress(Qt::MouseButton button, QPoint local, QPoint global, bool ctrl)
{
    if (button == Qt::LeftButton) {
        UpdateCursor(local, ctrl);
        if (FMoveCursor) {
            // Stopping Timer1 and clearing the expired delay keep a dragged popup from sliding out
            // on a delay or jump tick, or on leaving.
            FTimer1.stop();
            FDelayExpired = false;
            FDragging = true;
            // The offset keeps the grabbed point under the pointer. For example, a press at (500,
            // 300) on a window at (450, 280) gives (50, 20), so a move to (600, 350) places the
            // window at (550, 330).
            FGrabOffset = global - pos();
            // Only the first drag takes the popup out of the stack. DropDown lets the popups
            // behind it close the gap.
            if (!FPinned)
                FOwner.DropDown(this);
            FPinned = true;
        } else {
            FOwner.SlideWindow(this);
        }
        return;
    }
    // Any button other than the left one on a pinned popup copies its text, or its title when the
    // text is empty, with a beep. On an unpinned popup these buttons do nothing.
    if (FPinned) {
        QApplication::beep();
        QGuiApplication::clipboard()->setText(FPopup.Text.isEmpty() ? FPopup.Title : FPopup.Text);
    }
}

void TMyPopup::PointerMove(QPoint local, QPoint global, bool ctrl)
{
    if (FDragging) {
        FMotion.Place(global - FGrabOffset);
        ApplyMotion();
        return;
    }
    UpdateCursor(local, ctrl);
}

void TMyPopup::PointerRelease()
{
    FDragging = false;
}

void TMyPopup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Source mode replaces the pixels, alpha included, so the picture's translucent parts stay
    // translucent instead of blending over what was painted before.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, FImage);
}

void TMyPopup::mousePressEvent(QMouseEvent* event)
{
    PointerPress(event->button(), event->position().toPoint(), event->globalPosition().toPoint(),
        event->modifiers() & Qt::ControlModifier);
}

void TMyPopup::mouseMoveEvent(QMouseEvent* event)
{
    PointerMove(event->position().toPoint(), event->globalPosition().toPoint(),
        event->modifiers() & Qt::ControlModifier);
}

void TMyPopup::mouseReleaseEvent(QMouseEvent*)
{
    PointerRelease();
}

void TMyPopup::enterEvent(QEnterEvent*)
{
    // The window that is active when the pointer enters is remembered, and RunAction gives it the
    // focus back when this popup goes.
    FHnd = FOwner.Services().Windows.ActiveWindow();
}

void TMyPopup::leaveEvent(QEvent*)
{
    // When the delay ran out while the pointer was inside, Timer1Timer only marked it as expired.
    // The slide out therefore happens here, when the pointer leaves.
    if (FDelayExpired)
        FOwner.SlideWindow(this);
    if (!FDragging)
        UpdateCursor(QPoint(-1, -1), false);
}

} // namespace qb
