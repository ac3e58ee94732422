// The bar's side of pointer, key, wheel and hot-key input: the window's events go to the input
// handlers, and what those ask of the bar is carried out here.
#include "core/Quillbar.h"

#include "platform/IDesktopWindows.h"
#include "platform/IDisplay.h"
#include "platform/IInput.h"
#include "platform/ISession.h"
#include "shell/SystemCommands.h"
#include "toolbar/InputEvents.h"
#include "toolbar/OverlayGeometry.h"
#include "toolbar/OverlayWindow.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QScreen>

namespace qb {

// Combines the input service's state with the middle button as Qt reports it.
TShiftState TQuillbar1::Keys() const
{
    TShiftState keys = ToShiftState(FServices.Input.State());
    keys.Middle = QGuiApplication::mouseButtons().testFlag(Qt::MiddleButton);
    return keys;
}

// --- events of the bar window

void TQuillbar1::BarMousePress(QMouseEvent& event)
{
    // Ignored while closing or while control is disabled. A left press sets FButtonHeld before the
    // pointer handler sees it.
    if (FState.Closing || !FControlEnabled)
        return;
    if (event.button() == Qt::LeftButton)
        FButtonHeld = true;
    FPointer->MouseDown(PointerEventOf(event, FServices.Input.State().CapsLockOn));
}

void TQuillbar1::BarMouseMove(QMouseEvent& event)
{
    if (FState.Closing || !FControlEnabled)
        return;
    FPointer->MouseMove(PointerEventOf(event, FServices.Input.State().CapsLockOn));
}

void TQuillbar1::BarMouseRelease(QMouseEvent& event)
{
    // Both flags are updated before the closing check, so they clear even when the release is not
    // passed on.
    if (event.button() == Qt::LeftButton)
        FButtonHeld = false;
    if (event.buttons() == Qt::NoButton)
        FCaptured = false; // the server's grab of the press has ended with it
    if (FState.Closing || !FControlEnabled)
        return;
    FPointer->MouseUp(PointerEventOf(event, FServices.Input.State().CapsLockOn));
    // The context menu opens on the release of a right press on a button, unless the press
    // served something else (a protected button's click).
    if (event.button() == Qt::RightButton && std::exchange(FMenuAutoPopup, false) && FSettings.ShowMenu)
        PopupMenu(event.globalPosition().toPoint());
}

void TQuillbar1::BarDoubleClick(QMouseEvent& event)
{
    if (FState.Closing || !FControlEnabled)
        return;
    if (event.button() == Qt::LeftButton)
        FButtonHeld = true;
    FPointer->DoubleClick(PointerEventOf(event, FServices.Input.State().CapsLockOn));
}

void TQuillbar1::BarEnter()
{
    // Uses the current cursor position mapped into the window, not a position carried by an event.
    if (!FState.Closing)
        FPointer->MouseEnter(FWindow->mapFromGlobal(QCursor::pos()), Keys());
}

void TQuillbar1::BarLeave()
{
    if (!FState.Closing)
        FPointer->MouseLeave(FWindow->mapFromGlobal(QCursor::pos()), Keys());
}

void TQuillbar1::BarWheel(QWheelEvent& event)
{
    if (FState.Closing)
        return;
    const TShiftState keys
        = ShiftStateOf(event.modifiers(), event.buttons(), FServices.Input.State().CapsLockOn);
    // Accepted only when the key handler used the wheel, so an unused wheel event goes on to the
    // parent.
    if (FKeys->FormMouseWheel(event.angleDelta().y(), keys))
        event.accept();
    else
        event.ignore();
}

void TQuillbar1::BarKeyPress(QKeyEvent& event)
{
    if (FState.Closing)
        return;
    // FHeldKeys records the keys held down; DragKeys reads Up, Down and Space from it.
    FHeldKeys.insert(event.key());
    FKeys->FormKeyDown(
        KeyEventOf(event, QGuiApplication::mouseButtons(), FServices.Input.State().CapsLockOn));
}

void TQuillbar1::BarKeyRelease(QKeyEvent& event)
{
    // Removed even while closing, so no key stays marked as held.
    FHeldKeys.remove(event.key());
    if (!FState.Closing)
        FKeys->FormKeyUp(FWindow->mapFromGlobal(QCursor::pos()), Keys());
}

void TQuillbar1::BarFirstPainted()
{
    FormActivate();
}

void TQuillbar1::BarActivated()
{
}

void TQuillbar1::BarDeactivated()
{
    // Releases that happen while another window has focus never arrive, so every held key is
    // forgotten here.
    FHeldKeys.clear();
    if (FLauncher)
        FLauncher->Deactivated();
}

// --- IPointerHost

bool TQuillbar1::PointerInForm() const
{
    return FWindow->geometry().contains(FServices.Input.PointerPos());
}

TDragKeys TQuillbar1::DragKeys() const
{
    // Grow comes from a grow button or a held Up key, and Shrink from a shrink button or a held
    // Down key. A held Space asks for the scale to be reset.
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    const TInputState held = FServices.Input.State(); // one round trip to the X server
    TDragKeys keys;
    keys.LeftButton = held.LeftButton;
    keys.Shift = held.Shift;
    keys.Grow = IsGrowButton(buttons) || FHeldKeys.contains(Qt::Key_Up);
    keys.Shrink = IsShrinkButton(buttons) || FHeldKeys.contains(Qt::Key_Down);
    keys.ResetScale = FHeldKeys.contains(Qt::Key_Space);
    return keys;
}

bool TQuillbar1::OverlayVisible() const
{
    return FOverlay && FOverlay->isVisible();
}

void TQuillbar1::LaunchButton(int cell, const TShiftState& keys)
{
    TLaunchKeys launch;
    launch.Shift = keys.Shift;
    launch.Ctrl = keys.Ctrl;
    launch.Alt = keys.Alt;
    launch.RightButton = keys.Right;
    launch.CapsLock = keys.CapsLockOn;
    FLauncher->LaunchButton(FButtons, FCurPage, FLayout.CellsPerPage, cell, launch);
}

void TQuillbar1::ShowHoverLayer(int cell, QPoint bitmapPoint)
{
    // A pop has the layer, so hovering leaves it alone until the pop ends.
    if (FFloatLayer.Tag != 0)
        return; // a picture pops on the layer
    MakeHover(cell, bitmapPoint);
    ShowPicture();
}

void TQuillbar1::MakeHover(int cell, QPoint bitmapPoint)
{
    const int index = ButtonIndex(FCurPage, FLayout.CellsPerPage, cell);
    // An index outside the icons or buttons does nothing and leaves FFloatButton as it was.
    if (index < 0 || index >= FIcons.Count() || index >= FButtons.size())
        return;
    const THoverEffect effect
        = FLayout.HoverEffect(cell, bitmapPoint, FSettings.ZoomSize, FSettings.IconLight);
    MakeHoverLayer(FFloatLayer, FLayout, effect, FIcons.GetBitmap(index),
        FButtons[index].Flags.contains(QLatin1String("Disabled")));
    FFloatButton = index;
}

void TQuillbar1::HideFloatLayer()
{
    // FFloatButton is always cleared, but the layer is hidden only when it shows a hover, not
    // during a pop.
    FFloatButton = -1;
    if (!FFloatLayer.Visible || FFloatLayer.Tag != 0)
        return;
    // What the layer showed stays on the screen until the bar is drawn again.
    FFloatLayer.Visible = false;
    ShowPicture();
}

void TQuillbar1::SetDragLayer(const TBitmap32& bitmap, QPointF pivot)
{
    FDragSource = bitmap;
    FDragPivot = pivot;
}

void TQuillbar1::PlaceDragLayer(QPointF position, double angleDeg)
{
    FFloatButton = -1;
    // Turns the bitmap given to SetDragLayer about its pivot, so SetDragLayer must be called
    // first.
    TTurnedLayer turned = TurnedLayer(FDragSource, FDragPivot, angleDeg, position);
    FFloatLayer.Bitmap = std::move(turned.Picture);
    FFloatLayer.Position = turned.TopLeft;
    FFloatLayer.Visible = true;
}

void TQuillbar1::ResetFloatLayer()
{
    // Shrinks the layer to a single cleared pixel instead of keeping a full-size bitmap.
    FFloatLayer.Bitmap.SetSize(1, 1);
    FFloatLayer.Bitmap.Clear(0);
    FFloatLayer.Visible = false;
    FFloatButton = -1;
}

void TQuillbar1::ShowOverlay(
    const TBitmap32& image, double dragRatio, double scale, double angleDeg, QPointF layerPosition)
{
    if (!FOverlay)
        FOverlay = std::make_unique<TOverlay1>();
    // The composited mode is set only while the overlay is hidden, so it never changes in the
    // middle of a showing.
    if (!FOverlay->isVisible())
        FOverlay->SetComposited(FServices.Display.Composited());
    const QSize window = WindowSize();
    // Scales the layer position from bitmap to window coordinates. With BarW 200 and a window 400
    // wide, x 50 becomes 100. The max keeps a zero bar size from dividing by zero.
    const QPointF inWindow(layerPosition.x() * window.width() / std::max(1, FLayout.BarW),
        layerPosition.y() * window.height() / std::max(1, FLayout.BarH));
    const QPoint onScreen = FWindow->mapToGlobal(inWindow.toPoint());
    FOverlay->OverlayBitmap32(image, dragRatio, scale, angleDeg, onScreen);
}

void TQuillbar1::HideOverlay()
{
    if (FOverlay)
        FOverlay->hide();
}

// The pointer stays with the bar while a button that was pressed on it is held: that is the X
// server's own grab of a press, and it ends with the release. An explicit grab would outlive the
// release and take every click on the screen from the other programs, so none is taken.
void TQuillbar1::CapturePointer()
{
    FCaptured = true;
}

void TQuillbar1::ReleaseCapture()
{
    FCaptured = false;
    FButtonHeld = false;
}

void TQuillbar1::SetCursor(TCursorKind kind)
{
    FWindow->setCursor(CursorShapeOf(kind));
}

void TQuillbar1::NudgePointer()
{
    // Sets the cursor to the position it already has.
    QCursor::setPos(QCursor::pos());
}

QRect TQuillbar1::PrimaryWorkArea() const
{
    const QList<TMonitor> monitors = MonitorList();
    // Gives the work area of the first monitor in the list, or an empty rectangle when there are
    // none.
    return monitors.isEmpty() ? QRect() : monitors.first().WorkArea;
}

// Over the bar, reads the composed bitmap after mapping the pointer into bitmap coordinates.
// Elsewhere, grabs a single pixel from the screen under the pointer, and gives white when no
// screen is found there.
TColor32 TQuillbar1::ColourUnderPointer() const
{
    const QPoint pointer = FServices.Input.PointerPos();
    if (FWindow->geometry().contains(pointer)) {
        const QPoint p = FLayout.WindowToBitmap(FWindow->mapFromGlobal(pointer), WindowSize());
        return FComposed.Pixel(p.x(), p.y());
    }
    QScreen* screen = QGuiApplication::screenAt(pointer);
    if (!screen)
        return 0xFFFFFFFF;
    const QPoint local = pointer - screen->geometry().topLeft();
    return screen->grabWindow(0, local.x(), local.y(), 1, 1).toImage().pixel(0, 0);
}

void TQuillbar1::StopDockTimers()
{
    FTimer1.stop();
    FTimer2.stop();
}

void TQuillbar1::SetDragPriority(bool high)
{
    FServices.Session.SetHighPriority(high);
}

// --- moving and resizing the window from the bar

void TQuillbar1::StartWindowMove(QPoint downPoint)
{
    // Clears FPlaceWanted and moves the window at once, so that its origin is the pointer minus
    // the grab offset.
    FPlaceWanted = QRect();
    FDragKind = TDragKind::Move;
    FGrabOffset = downPoint;
    FWindow->move(FServices.Input.PointerPos() - downPoint);
}

void TQuillbar1::StartResize(int corner)
{
    FPlaceWanted = QRect();
    FDragKind = TDragKind::Resize;
    FResizeCorner = corner;
    // FollowResize measures every move from this pointer and geometry at the press, so the deltas
    // never add up from move to move.
    FPressScreen = FServices.Input.PointerPos();
    FPressGeometry = FWindow->geometry();
}

void TQuillbar1::FollowPointer(QPoint screenPos, const TShiftState& keys)
{
    if (FDragKind == TDragKind::Move)
        FollowMove(screenPos, keys.Shift);
    else if (FDragKind == TDragKind::Resize)
        FollowResize(screenPos, keys.Alt);
}

void TQuillbar1::FollowMove(QPoint pointer, bool shift)
{
    const QRect rect = FLayout.DragMove(pointer, FGrabOffset, WindowSize(), MonitorList(), shift);
    FWindow->move(rect.topLeft());
    if (Glassy()) {
        UpdateGlassBackground();
        DrawBank(QString());
    }
}

// Moves only the chosen corner of the geometry at the press. With the bottom-right corner and the
// pointer 30 right and 10 down from the press, the proposal grows 30 by 10. An unknown corner, or
// a proposal the layout rejects, leaves the window unchanged.
void TQuillbar1::FollowResize(QPoint pointer, bool alt)
{
    QRect proposed = FPressGeometry;
    const QPoint delta = pointer - FPressScreen;
    switch (FResizeCorner) {
    case CornerTopLeft:
        proposed.setTopLeft(proposed.topLeft() + delta);
        break;
    case CornerTopRight:
        proposed.setTopRight(proposed.topRight() + delta);
        break;
    case CornerBottomLeft:
        proposed.setBottomLeft(proposed.bottomLeft() + delta);
        break;
    case CornerBottomRight:
        proposed.setBottomRight(proposed.bottomRight() + delta);
        break;
    default:
        return;
    }
    const auto result = FLayout.Resize(proposed, FResizeCorner, alt);
    if (!result)
        return;
    FWindow->setGeometry(result->Rect);
    // Keeps the layout zoom and the saved setting in step with the new size.
    FLayout.Zoom = result->Zoom;
    FSettings.Zoom = float(result->Zoom);
    // The zoom percentage follows the pointer while the button is held.
    if (FServices.Input.State().LeftButton) {
        ShowHintAt(pointer + QPoint(0, 8), result->ZoomText, HintTextColour());
    } else {
        StopHintTimer();
        HideHint();
    }
}

void TQuillbar1::EndMoveLoop()
{
    // Does nothing unless a move or resize is in progress, so a second call is harmless.
    if (FDragKind == TDragKind::None)
        return;
    FDragKind = TDragKind::None;
    HideHint();
    bool moved = false;
    // The layout gives the final rectangle and reports whether the bar really moved. The bar is
    // marked modified only on the first such change.
    const QRect rect = FLayout.EndMove(FWindow->geometry(), MonitorList(), &moved);
    PlaceBar(rect);
    if (moved && !FState.Modified) {
        FState.Modified = true;
        DrawBank(QString());
    }
    NewSize();
    // Docked edges are found from the geometry after PlaceBar and NewSize, then the bank is drawn
    // again.
    FLayout.FindDockedEdges(FWindow->geometry());
    DrawBank(QString());
}

// --- live tiles and sounds

void TQuillbar1::SoundButtonsSwapped(int a, int b)
{
    FLauncher->ButtonsSwapped(a, b);
}

void TQuillbar1::StopButtonSounds()
{
    FLauncher->StopButtonSounds();
}

// --- IHotKeyHost

bool TQuillbar1::IsForeground() const
{
    return FWindow->isActiveWindow();
}

void TQuillbar1::BringToFront()
{
    // Raises the window first, then asks for focus.
    FWindow->raise();
    FWindow->activateWindow();
}

void TQuillbar1::DisplayOff()
{
    FServices.Display.MonitorOff();
}

void TQuillbar1::StartScreenSaver()
{
    FServices.Display.StartScreenSaver();
}

void TQuillbar1::ToggleWindowsByTitle(const QString& text)
{
    qb::ToggleWindowsByTitle(FServices.Windows, text);
}

void TQuillbar1::SetDisplayOrientation(TOrientation orientation)
{
    qb::SetDisplayOrientation(FServices.Display, FServices.Input.PointerPos(), orientation);
}

} // namespace qb
