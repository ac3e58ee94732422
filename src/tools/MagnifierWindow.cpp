/*
 * Runs the magnifier window. It grabs the screen around the pointer, or in frozen mode cuts the
 * same area from a full-desktop snapshot, and draws it enlarged on its own canvas. paintEvent
 * copies that canvas to the window and adds the frame, crosshair, zoom label or information bars.
 * Redraw is called by a 250 ms timer, by a faster poll that notices pointer moves, and after each
 * key, wheel or mouse action that changes state. Frozen mode goes from press to parking the window
 * off-screen, then TakeSnapshot, then moving it back; every path out of frozen mode goes through
 * EndFreeze.
 */
#include "tools/MagnifierWindow.h"

#include "platform/IInput.h"
#include "platform/IScreenCapture.h"
#include "toolbar/Layout.h"
#include "toolbar/Monitors.h"
#include "tools/Clipboard.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>

#include <cmath>

namespace qb {

TMagBox1::TMagBox1(IScreenCapture& capture, IInput& input, IClipboard& clipboard,
    std::function<void(const QString&)> doClick, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , FCapture(capture)
    , FInput(input)
    , FClipboard(clipboard)
    , FDoClick(std::move(doClick))
{
    setWindowTitle(QStringLiteral("Magnifier"));
    setCursor(Qt::SizeAllCursor);
    // For the pointer shape of the border zones.
    setMouseTracking(true);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(16);
    setFont(font);
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(480, 320);
    setMinimumSize(128, 128);
    const QRect desktop = Desktop();
    // The same limit that GrowWindow and ResizeRect use.
    setMaximumSize(std::max(128, desktop.width() - 60), std::max(128, desktop.height() - 60));
    FTimer1.setInterval(250);
    connect(&FTimer1, &QTimer::timeout, this, [this] { Redraw(false); });
    // X11 tells no program about pointer moves over other programs' windows: look instead.
    FPointerPoll.setInterval(KPointerPollMs);
    connect(&FPointerPoll, &QTimer::timeout, this, [this] {
        // Redraws only when the pointer has moved since the last redraw.
        if (FInput.PointerPos() != FPointer)
            Redraw(true);
    });
}

QRect TMagBox1::Desktop() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The whole virtual desktop, which can start at negative coordinates; a 1x1 rectangle when
    // there is no screen.
    return screen ? screen->virtualGeometry() : QRect(0, 0, 1, 1);
}

int TMagBox1::InfoHeight() const
{
    // One line of the widget font, or 0 without bars, so MagFrame and CrosshairAt leave no room
    // for them.
    return FState.Info ? fontMetrics().boundingRect(QStringLiteral("Ag")).height() : 0;
}

void TMagBox1::ShowBox()
{
    const QPoint pointer = FInput.PointerPos();
    const QList<TMonitor> monitors = CurrentMonitors();
    const int index = MonitorAtPoint(pointer, monitors);
    QRect window(pos(), size());
    if (index >= 0) {
        const QRect monitor = monitors[index].Geometry;
        // The pointer keeps its relative place: on a 1920x1080 monitor at 0,0 with the pointer at
        // 960,540, a 480x320 window goes to 720,380 with the pointer in its middle. Off every
        // monitor, the window stays where it was.
        window.moveTopLeft(QPoint(
            pointer.x() - int(std::lrint(double(pointer.x() - monitor.left()) * width() / monitor.width())),
            pointer.y()
                - int(std::lrint(double(pointer.y() - monitor.top()) * height() / monitor.height()))));
        window = MakeFullyVisible(window, monitor);
    }
    move(window.topLeft());
    show();
    raise();
    activateWindow();
    FTimer1.start();
    FPointerPoll.start();
    // Passes true, so colour mode picks the pixel at once.
    Redraw(true);
}

void TMagBox1::Redraw(bool pointerMoved)
{
    // No drawing while the window is parked for the snapshot or being resized; mouseReleaseEvent
    // redraws after a resize.
    if (FSnapshotPending || FResizeZone != 0)
        return;
    // A move first seen by the timer or a key's redraw is a move all the same: the poll will not
    // see it again.
    const QPoint pointer = FInput.PointerPos();
    const bool moved = pointerMoved || pointer != FPointer;
    FPointer = pointer;
    // When frozen, the window moves over the snapshot and shows what lies under its own centre.
    const QPoint centre = FFreeze.Active ? geometry().center() : FPointer;
    if (!FFreeze.Active && !QGuiApplication::screenAt(FPointer))
        return; // the previous picture stays
    const int infoHeight = InfoHeight();
    const QRect desktop = Desktop();
    const TMagFrame frame = MagFrame(size(), infoHeight, FState.Zoom, centre, desktop);
    FSource = frame.Source;
    // The snapshot's origin is the desktop's top-left, so the source is shifted into its
    // coordinates.
    const QImage picture = FFreeze.Active ? FSnapshot.copy(frame.Source.translated(-desktop.topLeft()))
                                          : FCapture.Grab(frame.Source);
    if (FCanvas.Width() != width() || FCanvas.Height() != height())
        FCanvas.SetSize(width(), height());
    // Opaque black also fills the inset and the room for the bars.
    FCanvas.Clear(0xFF000000);
    DrawMagnified(FCanvas, frame.Dest, picture, FState.Smooth);
    // The colour changes only on real moves, so a timer redraw with a still pointer keeps it. At
    // desktop edges the source is shifted, so the centre may fall outside the picture, which is
    // why the bounds are tested.
    if (moved && FState.ColorMode && !picture.isNull()) {
        const QPoint at = centre - frame.Source.topLeft();
        if (picture.rect().contains(at))
            FState.PickedColor = picture.pixel(at) & 0xFFFFFF;
    }
    // NextLabel is not called while the bars show, so the countdown pauses.
    FLabel = FState.Info ? QString() : FState.NextLabel();
    update();
}

void TMagBox1::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, FCanvas.AsImage());
    // The sunken frame, twice.
    const QRect client = rect();
    // Two nested one-pixel frames, light at the top-left and dark at the bottom-right.
    for (int i = 0; i < 2; ++i) {
        const QRect r = client.adjusted(i, i, -i - 1, -i - 1);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    }
    const int infoHeight = InfoHeight();
    // Not drawn in frozen mode, or before the first redraw has set a source.
    if (FState.CrossDivisor > 0 && !FFreeze.Active && !FSource.isEmpty()) {
        const QPoint c = CrosshairAt(FPointer, FSource, FState.Zoom, infoHeight);
        // With the divisor of 16 set by X, each arm reaches a sixteenth of the window's width or
        // height.
        const int dx = width() / FState.CrossDivisor;
        const int dy = height() / FState.CrossDivisor;
        painter.setPen(Qt::red);
        painter.drawLine(c.x() - dx, c.y(), c.x() + dx, c.y());
        painter.drawLine(c.x(), c.y() - dy, c.x(), c.y() + dy);
    }
    painter.setPen(QColor(0, 128, 0)); // the desktop's plain green
    if (!FState.Info) {
        if (FLabel.isEmpty())
            return;
        QFont labelFont = font();
        // Shrinks from 18 pixels until the label fits the inner width; if no size fits, the loop
        // leaves 5.
        for (int size = 18; size > 4; --size) {
            labelFont.setPixelSize(size);
            if (QFontMetrics(labelFont).horizontalAdvance(FLabel) <= width() - 8)
                break;
        }
        painter.setFont(labelFont);
        const int h = QFontMetrics(labelFont).height();
        painter.drawText(QRect(4, height() - 4 - h, width() - 8, h), Qt::AlignCenter, FLabel);
        return;
    }
    // Below 328 pixels of window width, the room for the bars stays black.
    if (width() - 8 < 320)
        return;
    const QRect top(4, 4, width() - 8, infoHeight);
    const QRect bottom(4, height() - 4 - infoHeight, width() - 8, infoHeight);
    painter.fillRect(top, QColor(0xC0, 0xC0, 0xC0));
    painter.fillRect(bottom, QColor(0xC0, 0xC0, 0xC0));
    QFont barFont = font();
    barFont.setPixelSize(12);
    painter.setFont(barFont);
    painter.drawText(top, Qt::AlignCenter, InfoTop(FState.ColorMode));
    painter.drawText(
        bottom, Qt::AlignCenter, InfoBottom(FState.Zoom, FState.ColorMode, FState.PickedColor, size()));
}

void TMagBox1::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Ctrl makes arrow steps 10 pixels instead of 1.
    const int step = event->modifiers() & Qt::ControlModifier ? 10 : 1;
    switch (key) {
    case Qt::Key_Escape:
        EndFreeze();
        hide();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const QPoint delta = key == Qt::Key_Left ? QPoint(-step, 0)
            : key == Qt::Key_Right               ? QPoint(step, 0)
            : key == Qt::Key_Up                  ? QPoint(0, -step)
                                                 : QPoint(0, step);
        // When frozen, the pointer moves instead, and mouseMoveEvent brings the window along.
        if (FFreeze.Active)
            QCursor::setPos(geometry().center() + delta); // the window follows the pointer
        else
            move(StepWindow(QRect(pos(), size()), delta, Desktop()).topLeft());
        return;
    }
    case Qt::Key_Plus:
    case Qt::Key_Equal: // the key with "+" on it, without Shift
        FState.ZoomIn();
        break;
    case Qt::Key_Minus:
        FState.ZoomOut();
        break;
    case Qt::Key_C:
        FState.ColorMode = !FState.ColorMode;
        break;
    case Qt::Key_H:
        FState.Smooth = !FState.Smooth;
        break;
    case Qt::Key_I:
        FState.Info = !FState.Info;
        break;
    case Qt::Key_X:
        FState.CrossDivisor = FState.CrossDivisor ? 0 : 16;
        break;
    case Qt::Key_Space:
        if (!FState.ColorMode)
            return;
        // Only in colour mode: copies the six hex digits and passes a fixed command string to
        // FDoClick.
        FClipboard.SetText(IClipboard::TMode::Clipboard, ColorHex(FState.PickedColor));
        if (FDoClick)
            FDoClick(QStringLiteral("@GLICK"));
        return;
    default:
        if (key >= Qt::Key_1 && key <= Qt::Key_8) {
            // Digits 1 to 8 set the zoom directly, while ZoomIn and ZoomOut step by a quarter.
            FState.SetZoom(key - Qt::Key_0);
            break;
        }
        // Other keys go to QWidget without a redraw.
        QWidget::keyPressEvent(event);
        return;
    }
    Redraw(false);
}

void TMagBox1::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return;
    if (event->modifiers() & Qt::ControlModifier) {
        if (FFreeze.Active)
            return;
        // A quarter of the wheel delta on each side: one 120 notch adds 30 pixels per side, or 60
        // to both width and height.
        QRect window = GrowWindow(QRect(pos(), size()), delta / 4, Desktop());
        const QList<TMonitor> monitors = CurrentMonitors();
        const int index = MonitorAtPoint(window.center(), monitors);
        if (index >= 0)
            window = MakeFullyVisible(window, monitors[index].Geometry);
        setGeometry(window);
        // Puts the pointer on the new centre, so it stays over the window.
        QCursor::setPos(window.center());
    } else if (delta > 0) {
        // One zoom step per event, whatever the delta's size.
        FState.ZoomIn();
    } else {
        FState.ZoomOut();
    }
    Redraw(false);
}

void TMagBox1::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (!FFreeze.Active) {
        // A press in a border zone starts a resize measured from the press point and the start
        // geometry, so each move sets the size afresh instead of adding up.
        if (const int zone = ResizeZone(event->position().toPoint(), size()); zone != 0) {
            FResizeZone = zone;
            FResizePress = event->globalPosition().toPoint();
            FResizeStart = geometry();
            return;
        }
    }
    const QPoint centre = geometry().center();
    // Already frozen after a quick click: this press only records its time, and its release ends
    // frozen mode.
    if (!FFreeze.Press(event->timestamp(), pos(), centre))
        return;
    setCursor(Qt::BlankCursor);
    // The pointer goes to the centre and is hidden, so WindowAt keeps the window centred on it.
    QCursor::setPos(centre);
    // Out of the picture: the window moves away while the screen is taken, and comes back.
    FSnapshotPending = true;
    FHomePos = pos();
    // Parked far to the right, so the desktop grab 16 ms later does not include the window;
    // TakeSnapshot moves it back.
    move(pos() + QPoint(16384, 0));
    QTimer::singleShot(16, this, &TMagBox1::TakeSnapshot);
}

void TMagBox1::TakeSnapshot()
{
    // EndFreeze may have run first, for Escape within those 16 ms, clearing the flag and restoring
    // the position.
    if (!FSnapshotPending)
        return;
    FSnapshotPending = false;
    if (FFreeze.Active)
        FSnapshot = FCapture.Grab(Desktop());
    move(FHomePos);
    Redraw(false);
}

void TMagBox1::mouseMoveEvent(QMouseEvent* event)
{
    if (FResizeZone != 0) {
        // The delta from the press point is applied to the start geometry.
        setGeometry(ResizeRect(
            FResizeStart, FResizeZone, event->globalPosition().toPoint() - FResizePress, Desktop()));
        return;
    }
    if (!FFreeze.Active) {
        static const Qt::CursorShape shapes[]
            = { Qt::SizeHorCursor, Qt::SizeHorCursor, Qt::SizeVerCursor, Qt::SizeFDiagCursor,
                  Qt::SizeBDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeFDiagCursor };
        const int zone = ResizeZone(event->position().toPoint(), size());
        // The table order follows zones 10 to 17.
        setCursor(zone == 0 ? Qt::SizeAllCursor : shapes[zone - 10]);
        return;
    }
    // Still parked: moving now would bring the window back before the grab.
    if (FSnapshotPending)
        return;
    move(FFreeze.WindowAt(event->globalPosition().toPoint()));
    Redraw(false);
}

void TMagBox1::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && FResizeZone != 0) {
        // Redraw was skipped while resizing, so the new size is drawn here.
        FResizeZone = 0;
        Redraw(false);
        return;
    }
    // A right click hides the window, except in frozen mode.
    if (event->button() == Qt::RightButton && !FFreeze.Active) {
        hide();
        return;
    }
    if (event->button() != Qt::LeftButton || !FFreeze.Active)
        return;
    if (FFreeze.Release(event->timestamp())) {
        EndFreeze();
        Redraw(false);
        return;
    }
    // A click: the window keeps following the pointer until the next click, so it holds the
    // pointer as the held button did; every end of frozen mode lets it go.
    grabMouse();
    FGrabbed = true;
}

void TMagBox1::EndFreeze()
{
    FFreeze.End();
    if (FGrabbed)
        releaseMouse();
    FGrabbed = false;
    setCursor(Qt::SizeAllCursor);
    FSnapshot = QImage();
    // Escape during the 16 ms wait: the window comes back here, and TakeSnapshot then finds
    // nothing to do.
    if (FSnapshotPending) {
        FSnapshotPending = false;
        move(FHomePos);
    }
}

void TMagBox1::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    EndFreeze();
    FTimer1.stop();
    FPointerPoll.stop();
    // The next show starts the label afresh, with its hint.
    FState.ResetLabel();
}

} // namespace qb
