/*
 * A frameless window that only shows a ready-made picture and hands every input, activation, close
 * and drag event to its owner's interfaces. The owner supplies the picture through SetPicture.
 * SetPictureAlignment can lay out a larger full size against the window's edges, so only part of
 * the picture is seen. SetStanding switches between staying on top and task-switcher visibility
 * with as little window recreation as possible.
 */
#include "toolbar/BarWindow.h"

#include <QCloseEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>

namespace qb {

TBarWindow::TBarWindow(IBarWindowEvents& events)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool)
    , FEvents(events)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // paintEvent fills the window itself, so the system does not clear it first, which avoids
    // flicker.
    setAttribute(Qt::WA_NoSystemBackground);
    // Showing the bar does not take focus away from the active application.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Mouse moves are reported even without a button pressed, for hovering.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

void TBarWindow::SetStanding(bool onTop, bool showAltTab)
{
    Qt::WindowFlags flags = Qt::FramelessWindowHint;
    flags |= showAltTab ? Qt::Window : Qt::Tool;
    if (onTop)
        flags |= Qt::WindowStaysOnTopHint;
    if (flags == windowFlags())
        return;
    // Only the standing changes: the window manager is told, and the window stays the one it
    // is, with the marks it has (out of the task bar).
    QWindow* window = windowHandle();
    // When only the on-top hint differs and the native window exists, the flags go straight to it.
    // setWindowFlags would recreate and hide the window.
    if (window && window->handle()
        && (flags & Qt::WindowType_Mask) == (windowFlags() & Qt::WindowType_Mask)) {
        overrideWindowFlags(flags);
        window->setFlags(flags);
        return;
    }
    const bool visible = isVisible();
    // Switching between Tool and Window recreates the window, which hides it, so it is shown again
    // if it was visible.
    setWindowFlags(flags);
    if (visible)
        show();
}

WId TBarWindow::NativeId()
{
    // An existing native handle is used as it is; otherwise winId() creates one.
    if (const QWindow* window = windowHandle(); window && window->handle())
        return window->winId();
    return winId();
}

void TBarWindow::SetPicture(const QImage& picture)
{
    FPicture = picture;
    update();
}

void TBarWindow::SetPictureAlignment(Qt::Alignment alignment, QSize fullSize)
{
    if (alignment == FAlignment && fullSize == FFullSize)
        return;
    FAlignment = alignment;
    FFullSize = fullSize;
    update();
}

void TBarWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (FPicture.isNull()) {
        painter.fillRect(rect(), palette().button());
        return;
    }
    QRect target = rect();
    if (FAlignment && FFullSize.isValid()) {
        // The target keeps its top-left corner unless moved. For example, with a 100-wide window,
        // a full width of 300 and AlignRight, it spans -200 to 99, so only the right third is
        // shown.
        target.setSize(FFullSize);
        if (FAlignment & Qt::AlignRight)
            target.moveRight(rect().right());
        if (FAlignment & Qt::AlignBottom)
            target.moveBottom(rect().bottom());
    }
    if (FPicture.size() != target.size())
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Source mode copies the picture's pixels, alpha included, instead of blending them over what
    // was there.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(target, FPicture);
    if (!FPainted) {
        FPainted = true;
        // Told from the event loop, once this paint has been flushed to the screen.
        QTimer::singleShot(0, this, [this] { FEvents.BarFirstPainted(); });
    }
}

void TBarWindow::mousePressEvent(QMouseEvent* event)
{
    // The input handlers pass each event on unchanged; whether it is accepted is left to the
    // owner.
    FEvents.BarMousePress(*event);
}

void TBarWindow::mouseMoveEvent(QMouseEvent* event)
{
    FEvents.BarMouseMove(*event);
}

void TBarWindow::mouseReleaseEvent(QMouseEvent* event)
{
    FEvents.BarMouseRelease(*event);
}

void TBarWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    FEvents.BarDoubleClick(*event);
}

void TBarWindow::enterEvent(QEnterEvent*)
{
    FEvents.BarEnter();
}

void TBarWindow::leaveEvent(QEvent*)
{
    FEvents.BarLeave();
}

void TBarWindow::wheelEvent(QWheelEvent* event)
{
    FEvents.BarWheel(*event);
}

void TBarWindow::keyPressEvent(QKeyEvent* event)
{
    FEvents.BarKeyPress(*event);
}

void TBarWindow::keyReleaseEvent(QKeyEvent* event)
{
    FEvents.BarKeyRelease(*event);
}

void TBarWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            FEvents.BarActivated();
        else
            FEvents.BarDeactivated();
    }
    // The base class still handles the change after the owner has been told.
    QWidget::changeEvent(event);
}

void TBarWindow::closeEvent(QCloseEvent* event)
{
    // The owner decides when the window goes away: closing saves and fades out first.
    event->ignore();
    FEvents.BarCloseRequested();
}

} // namespace qb

namespace qb {

void TBarWindow::SetDropEvents(IBarDropEvents* events)
{
    FDropEvents = events;
    // Null turns dropping off, so the handlers below ignore the drag when nobody receives it.
    setAcceptDrops(events != nullptr);
}

void TBarWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (FDropEvents)
        FDropEvents->BarDragEnter(*event);
    else
        event->ignore();
}

void TBarWindow::dragMoveEvent(QDragMoveEvent* event)
{
    if (FDropEvents)
        FDropEvents->BarDragMove(*event);
    else
        event->ignore();
}

void TBarWindow::dragLeaveEvent(QDragLeaveEvent* /*event*/)
{
    if (FDropEvents)
        FDropEvents->BarDragLeave();
}

void TBarWindow::dropEvent(QDropEvent* event)
{
    if (FDropEvents)
        FDropEvents->BarDrop(*event);
    else
        event->ignore();
}

} // namespace qb
