/*
 * Turns pointer events, given as plain data, into actions on the bar through IPointerHost, and
 * keeps the hover, press and drag state that links one event to the next. A press records the
 * pressed cell and either slides the bar, starts a corner resize, or arms a click. A move updates
 * the hover, and may start a window move or a button drag (DoSwap). A release ends the move loop
 * or the drag (EndDrag), or launches the pressed button. While a drag runs, RubberTimer ticks step
 * the icon's motion with RubberStep until it lands. Layout, docking and settings from the context
 * are shared with the rest of the bar and changed in place.
 */
#include "toolbar/PointerInput.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace qb {

namespace {

// Ctrl + drag moves the window once the pointer is this far from the press.
constexpr int KMoveThreshold = 31;
// Hint pauses in milliseconds, handed to SetHintPause: the longer one while a drag runs, the
// shorter one restored by EndDrag.
constexpr int KDragHintPause = 2000;
constexpr int KHintPause = 750;

// Cue names for DrawBank or DoClick: click on a press unless silenced, glick when a drag or window
// move starts, up when either ends, and the slide cues once a slide is done.
const QString KCueClick = QStringLiteral("CLICK");
const QString KCueGlick = QStringLiteral("GLICK");
const QString KCueUp = QStringLiteral("UP");
const QString KCueSlideOut = QStringLiteral("SLOUT");
const QString KCueSlideIn = QStringLiteral("SLDIN");

// The dragged image and the drag layer both get these attributes before DoSwap draws one into the
// other, scaled and later turned.
void PrepareForTurning(TBitmap32& bitmap)
{
    bitmap.SetDrawMode(TDrawMode::Blend);
    bitmap.SetCombineMode(TCombineMode::Merge);
    bitmap.SetResampler(TResamplerKind::Linear);
    bitmap.SetPixelAccess(TPixelAccess::TransparentEdge);
}

// `dst` takes the pixels of `src` and keeps its own drawing attributes.
void CopyPixels(TBitmap32& dst, const TBitmap32& src)
{
    // Swapping with a temporary copy leaves dst with src's pixels while src stays intact; dst's
    // old pixels go away with the temporary.
    TBitmap32 copy = src;
    dst.SwapPixels(copy);
}

} // namespace

// Maps field by field; Middle is not carried over.
TInputState ToInputState(const TShiftState& keys)
{
    TInputState s;
    s.Shift = keys.Shift;
    s.Ctrl = keys.Ctrl;
    s.Alt = keys.Alt;
    s.CapsLockOn = keys.CapsLockOn;
    s.LeftButton = keys.Left;
    s.RightButton = keys.Right;
    return s;
}

// Middle stays false in the result.
TShiftState ToShiftState(const TInputState& held)
{
    TShiftState keys;
    keys.Shift = held.Shift;
    keys.Ctrl = held.Ctrl;
    keys.Alt = held.Alt;
    keys.CapsLockOn = held.CapsLockOn;
    keys.Left = held.LeftButton;
    keys.Right = held.RightButton;
    return keys;
}

// Any shape not listed, ArrowCursor included, maps to Default; CursorShapeOf gives back the same
// shape only for the listed shapes and ArrowCursor.
TCursorKind CursorKindOf(Qt::CursorShape shape)
{
    switch (shape) {
    case Qt::ForbiddenCursor:
        return TCursorKind::Refuse;
    case Qt::BlankCursor:
        return TCursorKind::Invisible;
    case Qt::DragCopyCursor:
        return TCursorKind::MultiDrag;
    case Qt::SizeVerCursor:
        return TCursorKind::SizeNS;
    case Qt::SizeHorCursor:
        return TCursorKind::SizeWE;
    case Qt::SizeFDiagCursor:
        return TCursorKind::SizeNWSE;
    case Qt::SizeBDiagCursor:
        return TCursorKind::SizeNESW;
    case Qt::SizeAllCursor:
        return TCursorKind::Move;
    case Qt::CrossCursor:
        return TCursorKind::Cross;
    default:
        return TCursorKind::Default;
    }
}

Qt::CursorShape CursorShapeOf(TCursorKind kind)
{
    switch (kind) {
    case TCursorKind::Default:
        return Qt::ArrowCursor;
    case TCursorKind::Refuse:
        return Qt::ForbiddenCursor;
    case TCursorKind::Invisible:
        return Qt::BlankCursor;
    case TCursorKind::MultiDrag:
        return Qt::DragCopyCursor;
    case TCursorKind::SizeNS:
        return Qt::SizeVerCursor;
    case TCursorKind::SizeWE:
        return Qt::SizeHorCursor;
    case TCursorKind::SizeNWSE:
        return Qt::SizeFDiagCursor;
    case TCursorKind::SizeNESW:
        return Qt::SizeBDiagCursor;
    case TCursorKind::Move:
        return Qt::SizeAllCursor;
    case TCursorKind::Cross:
        return Qt::CrossCursor;
    }
    // Reached only for a value outside the enumerators, such as one cast from an int.
    return Qt::ArrowCursor;
}

TPointerInput::TPointerInput(const TInputContext& context)
    : FContext(context)
    , FHost(context.Host)
{
}

// Combines the current page and the cells per page with the page-relative cell through
// ButtonIndex.
int TPointerInput::AbsoluteIndex(int cell) const
{
    return ButtonIndex(FHost.CurPage(), FContext.Layout.CellsPerPage, cell);
}

// The rectangle starts at (0, 0) with the control's size, so pos must be in window pixels; x equal
// to the width is already outside.
bool TPointerInput::InsideControl(QPoint pos) const
{
    return QRect(QPoint(0, 0), FHost.ClientSize()).contains(pos);
}

// Every cursor change of this class comes through here, so Cursor() reports what the host shows.
void TPointerInput::SetCursor(TCursorKind kind)
{
    FCursor = kind;
    FHost.SetCursor(kind);
}

// The layout works out the zones; the flags are then carried out in order: clearing the hover
// hides the hint, forgets the hovered cell and hides the float layer, then the cursor is set, then
// the page is redrawn.
void TPointerInput::UpdatePointerZones(QPoint pos, const TShiftState& keys)
{
    TLayout& layout = FContext.Layout;
    const TPointerZoneResult zones = layout.UpdatePointerZones(
        pos, FHost.ClientSize(), ToInputState(keys), FHost.FloatLayerVisible(), FContext.Settings.AltToDye);
    if (zones.ClearHover) {
        FHost.HideHint();
        HoverCell = -1;
        FHost.HideFloatLayer();
    }
    if (zones.Cursor)
        SetCursor(CursorKindOf(*zones.Cursor));
    if (zones.Redraw)
        FHost.DrawBank();
}

// The cell whose label strip lies under the point (a double click there edits the button).
int TPointerInput::LabelCellAt(QPoint pos) const
{
    const TLayout& l = FContext.Layout;
    // Points outside the bar or on the switcher's rectangle have no label; a switcher on the left
    // or top is taken off so that cell arithmetic starts at zero.
    const QPoint p = l.WindowToBitmap(pos, FHost.ClientSize());
    if (!QRect(0, 0, l.BarW, l.BarH).contains(p) || l.Switcher.NRect.contains(p))
        return -1;
    int x = p.x();
    int y = p.y();
    if (l.Switcher.Position == SwLeft)
        x -= l.Switcher.Width;
    else if (l.Switcher.Position == SwTop)
        y -= l.Switcher.Height;
    // Guards the divisions below and points right of the last column.
    if (x < 0 || y < 0 || l.CellW <= 0 || l.CellH <= 0 || x / l.CellW >= l.Cols)
        return -1;
    // Example: CellW 40, CellH 50, Cols 5, Inset 2, IconH 32 and a point at (90, 45) give idx 2
    // with 45 % 50 = 45 ≥ 36, a label; at y 30, 30 < 36 lies on the icon and gives -1.
    const int idx = x / l.CellW + (y / l.CellH) * l.Cols;
    if (idx >= l.CellsPerPage || y % l.CellH < 2 * l.Inset + l.IconH)
        return -1;
    return idx;
}

// A press on the outermost pixel row of the work area, where a docked bar touches it.
int TPointerInput::SlideEdgeAt(QPoint s) const
{
    // Each test needs the other coordinate strictly inside, so corner pixels belong to no edge and
    // the four cases exclude one another; otherwise SlideNone.
    const QRect& wa = FContext.Layout.WorkArea;
    const int right = OuterRight(wa);
    const int bottom = OuterBottom(wa);
    const bool yInside = wa.top() + 1 <= s.y() && s.y() <= bottom - 2;
    const bool xInside = wa.left() + 1 <= s.x() && s.x() <= right - 2;
    int edge = SlideNone;
    if (s.x() == right - 1 && yInside)
        edge = SlideRight;
    if (s.y() == wa.top() && xInside)
        edge = SlideTop;
    if (s.x() == wa.left() && yInside)
        edge = SlideLeft;
    if (s.y() == bottom - 1 && xInside)
        edge = SlideBottom;
    return edge;
}

void TPointerInput::MouseDown(const TPointerEvent& ev)
{
    // Other buttons do nothing at all.
    if (ev.Button != Qt::LeftButton && ev.Button != Qt::RightButton && ev.Button != Qt::MiddleButton)
        return;
    TLayout& layout = FContext.Layout;
    TDocking& dock = FContext.Docking;
    const TSettings& settings = FContext.Settings;

    // Hints stop and the menu's own popup is barred before any early return, so every handled
    // press does this much.
    FHost.StopHintTimer();
    FHost.HideHint();
    FHost.SetMenuAutoPopup(false);

    // Ignored during a move loop, a slide, a drag, or while slid out with auto-hide on.
    if (FMoveLoop != TMoveLoop::None || dock.Sliding || Dragging || (dock.SlidOut && settings.AutoHide != 0))
        return;
    const bool left = ev.Button == Qt::LeftButton;

    // Set by DoubleClick, the flag is used up on this second press.
    if (DblClickPending) {
        DblClickPending = false;
        // With labels below the icons, a left double click on a label opens the editor for that
        // button.
        if (layout.TextBelow && left) {
            const int cell = LabelCellAt(ev.Pos);
            if (cell >= 0) {
                CurButton = AbsoluteIndex(cell);
                FHost.MenuClick(QStringLiteral("Edit"));
                return;
            }
        }
        // Off the switcher with the pointer held, the second press only gives the capture up.
        if (!layout.OnSwitcher && FHost.HasCapture()) {
            FHost.ReleaseCapture();
            return;
        }
        ButtonDown = false;
    }

    DownPoint = ev.Pos;
    PressedCell = layout.CellAtPoint(ev.Pos, FHost.ClientSize());

    if (left) {
        FHost.HideFloatLayer();
        layout.Switcher.Down = layout.OnSwitcher;
        // Slid out, the bar keeps the edge it left by, so DoSlide brings it back along the same
        // edge.
        if (!dock.SlidOut)
            dock.SlideEdge = SlideEdgeAt(ev.ScreenPos);
        // A press on a slide edge, or any left press while slid out and no auto-hide timer runs,
        // slides the bar instead of pressing a cell.
        if (dock.SlideEdge > 0 || (dock.SlidOut && !FHost.AutoHideTimerActive())) {
            ButtonDown = false;
            // This press slides the bar; its release must not click the button that happens to
            // lie under the pointer once the bar has moved.
            PressedCell = -1;
            // The capture is taken and the press returns even when the preferences are open and no
            // slide runs.
            FHost.CapturePointer();
            if (!FHost.PrefsVisible()) {
                FHost.DoSlide(
                    [this] { FHost.DoClick(FContext.Docking.SlidOut ? KCueSlideOut : KCueSlideIn); });
            }
            return;
        }
    }

    // Right presses count too; with ShowMenu on they may open the context menu themselves.
    if (!layout.CornerCursor && IsCell(PressedCell) && !dock.SlidOut) {
        CurButton = AbsoluteIndex(PressedCell);
        if (ev.Button == Qt::RightButton && settings.ShowMenu)
            FHost.SetMenuAutoPopup(true);
    }

    // Ctrl + left is left to MouseMove, which turns it into a window move past the threshold.
    if (!left || ev.Keys.Ctrl)
        return;

    // The capture is given up so that the host's resize gets the pointer.
    if (layout.CornerCursor && settings.MoveResize) {
        FHost.ReleaseCapture();
        StartMoveLoop(TMoveLoop::Resize);
        FHost.StartResize(layout.CornerCode);
        return;
    }

    // ButtonDown draws the cell pressed; switcher presses and a BtnDown setting of "<NONE>" redraw
    // without a cue.
    ButtonDown = IsCell(PressedCell) || layout.OnSwitcher;
    const bool silent = layout.OnSwitcher || settings.BtnDown == QStringLiteral("<NONE>");
    FHost.DrawBank(silent ? QString() : KCueClick);
}

void TPointerInput::MouseMove(const TPointerEvent& ev)
{
    // During a move or resize every move goes to FollowPointer and nothing else.
    if (FMoveLoop != TMoveLoop::None) {
        FHost.FollowPointer(ev.ScreenPos, ev.Keys);
        return;
    }
    TLayout& layout = FContext.Layout;
    const TDocking& dock = FContext.Docking;
    const TSettings& settings = FContext.Settings;
    const TShiftState& k = ev.Keys;

    // Slid out, the cursor shows how the bar comes back: the switcher's drag cursor, vertical
    // sizing for odd SlideEdge values, horizontal otherwise.
    if (dock.SlidOut) {
        if (dock.SlideEdge == SlideToSwitcher)
            SetCursor(CursorKindOf(layout.Switcher.DragCursor));
        else if (dock.SlideEdge % 2 == 1)
            SetCursor(TCursorKind::SizeNS);
        else
            SetCursor(TCursorKind::SizeWE);
    }
    if (dock.Sliding || dock.SlidOut)
        return;

    // Zones are only refreshed with no button and no modifier held, so cursor and border state
    // stay put during presses and key combinations.
    const bool noButton = !k.Left && !k.Right && !k.Middle;
    const bool noModifier = !k.Shift && !k.Ctrl && !k.Alt;
    if (noButton && noModifier)
        UpdatePointerZones(ev.Pos, k);
    const QSize client = FHost.ClientSize();
    HoverCell = layout.CellAtPoint(ev.Pos, client);
    // The rubber target follows the pointer on every move, drag or not, so a drag starts aiming at
    // where the pointer is.
    DragPoint = layout.WindowToBitmap(ev.Pos, client);
    Rubber.TargetPos = { float(DragPoint.x()), float(DragPoint.y()) };

    // The hover zoom shows only when enabled, not dragging, over a real cell, and neither left nor
    // Ctrl held nor on the border.
    if (settings.ZoomSize >= 1 && !Dragging && IsCell(HoverCell) && !k.Left && !k.Ctrl && !layout.OnBorder)
        FHost.ShowHoverLayer(HoverCell, DragPoint);
    else if (FHost.FloatLayerVisible() && !Dragging && layout.OnSwitcher)
        FHost.HideFloatLayer();

    if (k.Left && !k.Ctrl) {
        SetCursor(layout.Switcher.Down && IsCell(HoverCell) ? CursorKindOf(layout.Switcher.DragCursor)
                                                            : TCursorKind::Default);
    }

    if (settings.MoveResize && !Dragging && k.Left) {
        // A switcher press dragged out of the control, or a Ctrl + left drag farther than the
        // threshold on either axis, moves the window: a travel of (20, -35) moves it, (31, 31)
        // does not.
        const bool switcherDraggedOut = layout.Switcher.Down && HoverCell == -1 && !InsideControl(ev.Pos);
        const QPoint travel = ev.Pos - DownPoint;
        const bool ctrlDraggedFar
            = k.Ctrl && std::max(std::abs(travel.x()), std::abs(travel.y())) > KMoveThreshold;
        if (switcherDraggedOut || ctrlDraggedFar) {
            StartWindowMove();
            return;
        }
    }

    // A drag starts when a left press leaves its cell, icons are unlocked, the menu is on and
    // CurButton is a valid button with an image of more than one pixel; a 1 x 1 image, as DoSwap
    // leaves in the slot, cannot be dragged.
    if (IsCell(PressedCell) && k.Left && !k.Ctrl && HoverCell != PressedCell && !Dragging
        && !settings.LockIcons && settings.ShowMenu && CurButton >= 0 && CurButton < FHost.Buttons().size()
        && FHost.ButtonImage(CurButton).PixelCount() > 1) {
        Dragging = true;
        FHost.DoClick(KCueGlick);
        DragSource = CurButton;
        FHost.SetHintPause(KDragHintPause);
        DoSwap();
    }

    // Off the cells the cursor refuses, or vanishes with Caps Lock on; Shift shows the copy
    // cursor, matching EndDrag's picture copy.
    if (Dragging) {
        if (HoverCell == -1)
            SetCursor(k.CapsLockOn ? TCursorKind::Invisible : TCursorKind::Refuse);
        else if (HoverCell == KSwitcherCell)
            SetCursor(CursorKindOf(layout.Switcher.DragCursor));
        else
            SetCursor(k.Shift ? TCursorKind::MultiDrag : TCursorKind::Default);
    }

    // Only a change of hovered cell, off the border and without Ctrl, restarts the hint timer,
    // running only when HoverCell ≥ 0.
    if (HoverCell != LastHoverCell && !layout.OnBorder && !k.Ctrl) {
        LastHoverCell = HoverCell;
        FHost.RestartHintTimer(HoverCell >= 0);
        FHost.HideHint();
        // The switcher stays pressed only while the pointer is still on it with left held.
        const bool down = layout.Switcher.Down && layout.OnSwitcher && k.Left;
        ButtonDown = down;
        layout.Switcher.Down = down;
        if (!Dragging && !dock.Sliding)
            FHost.DrawBank();
    }
}

void TPointerInput::StartWindowMove()
{
    // The capture goes first so that the host's move gets the pointer; MovingWindow keeps
    // MouseLeave from resetting the bar while the window follows.
    FHost.ReleaseCapture();
    ButtonDown = false;
    StartMoveLoop(TMoveLoop::Move);
    FHost.DoClick(KCueGlick);
    MovingWindow = true;
    FHost.StartWindowMove(DownPoint);
}

// A move or resize starts with nothing hovered and the docking timers at rest.
void TPointerInput::StartMoveLoop(TMoveLoop loop)
{
    // The loop kind is set before anything else, so every move from here goes to FollowPointer.
    FMoveLoop = loop;
    FHost.StopDockTimers();
    HoverCell = -1;
    FHost.HideFloatLayer();
    FHost.DrawBank();
}

void TPointerInput::EndMoveLoop(const TPointerEvent& ev)
{
    // Clears the loop and keeps its kind: only a move, not a resize, clears the switcher's pressed
    // state and plays the up cue.
    const TMoveLoop loop = std::exchange(FMoveLoop, TMoveLoop::None);
    MovingWindow = false;
    UpdatePointerZones(ev.Pos, ev.Keys);
    // A fresh pointer move lets the hover effect find the cell under the pointer again.
    FHost.NudgePointer();
    FHost.EndMoveLoop();
    FHost.RestartDockTimers();
    if (loop == TMoveLoop::Move) {
        FContext.Layout.Switcher.Down = false;
        FHost.DoClick(KCueUp);
    }
}

void TPointerInput::MouseUp(const TPointerEvent& ev)
{
    // Only a left release ends a move loop; other releases are ignored meanwhile.
    if (FMoveLoop != TMoveLoop::None) {
        if (ev.Button == Qt::LeftButton)
            EndMoveLoop(ev);
        return;
    }
    TLayout& layout = FContext.Layout;
    TDocking& dock = FContext.Docking;
    // Landed and CancelDrag send (-1, -1), which lies outside, so their release drops nothing on a
    // cell.
    const bool inside = InsideControl(ev.Pos);

    // Outside the bar the fly-back ends the drag. A release over the bar can come before the
    // tick that takes the icon back from the overlay; it must not be lost.
    if (FHost.OverlayVisible() && !inside)
        return;
    // The pressed looks are cleared even when a right release, a slide or an auto-hiding slid-out
    // bar then ends the handler.
    ButtonDown = false;
    layout.Switcher.Down = false;
    if (ev.Button == Qt::RightButton || dock.Sliding || (dock.SlidOut && FContext.Settings.AutoHide != 0))
        return;

    const int c = layout.CellAtPoint(ev.Pos, FHost.ClientSize());
    LastShift = ev.Keys;
    const bool left = ev.Button == Qt::LeftButton;

    // A left release on the switcher where it was pressed switches the page; a switcher press
    // released elsewhere inside slides the bar toward the switcher.
    if (left && !dock.SlidOut && !Dragging && HoverCell >= 0) {
        layout.OnBorder = false;
        if (c == PressedCell && layout.OnSwitcher) {
            FHost.SwitcherClick();
            return;
        }
        if (PressedCell == KSwitcherCell && inside && !FHost.PrefsVisible()) {
            dock.SlideEdge = SlideToSwitcher;
            FHost.DoSlide([this] { FHost.DoClick(KCueSlideOut); });
            return;
        }
    }

    if (Dragging) {
        EndDrag(c, inside, ev.Keys);
        return;
    }

    if (IsCell(c) || layout.OnSwitcher)
        FHost.ShowFloatLayer();
    FHost.DrawBank();
    // A button launches only when the release lands on the cell that was pressed; LastShift
    // carries the keys held at the release.
    if (left && c == PressedCell && IsCell(c)) {
        CurButton = AbsoluteIndex(c);
        FHost.LaunchButton(c, LastShift);
    }
}

void TPointerInput::DoubleClick(const TPointerEvent& ev)
{
    DblClickPending = true;
    MouseDown(ev);
}

void TPointerInput::MouseEnter(QPoint pos, const TShiftState& keys)
{
    // Slid out, entering changes nothing.
    if (FContext.Docking.SlidOut)
        return;
    UpdatePointerZones(pos, keys);
    // Forgets the last hover, so the next move counts as a change and restarts the hint.
    LastHoverCell = -1;
    // The pointer can come onto a cell without moving over it (the bar appeared or slid in under
    // it): resting there, it gets its hint all the same.
    TLayout& layout = FContext.Layout;
    if (FMoveLoop != TMoveLoop::None || keys.Left || keys.Ctrl || layout.OnBorder)
        return;
    const int cell = layout.CellAtPoint(pos, FHost.ClientSize());
    if (IsCell(cell)) {
        HoverCell = cell;
        FHost.RestartHintTimer(true);
    }
}

void TPointerInput::MouseLeave(QPoint pos, const TShiftState& keys)
{
    // Ignored while closing, slid out, moving the window, or with left held, as a press or drag
    // may pass beyond the bar.
    if (FHost.Closing() || FContext.Docking.SlidOut || keys.Left || MovingWindow)
        return;
    FHost.HideHint();
    FHost.StopHintTimer();
    UpdatePointerZones(pos, keys);
    FContext.Layout.BorderEdge = EdgeNone;
    FHost.ResetHintColour();
    DblClickPending = false;
    HoverCell = -1;
    FHost.HideFloatLayer();
    FHost.DrawBank();
}

void TPointerInput::DoSwap()
{
    const TLayout& layout = FContext.Layout;
    const int source = DragSource;
    // The clock tile's picture goes into its image slot first, so the copy below takes what is
    // shown.
    FHost.DetachClock(source);

    TBitmap32& image = FHost.ButtonImage(source);
    DragImage = image;
    PrepareForTurning(DragImage);
    // Example: a 96-pixel-wide image on 48-pixel icons gives 2; with IconW 0 it stays 1.
    DragRatio = layout.IconW > 0 ? double(DragImage.Width()) / layout.IconW : 1.0;

    TBitmap32 layer(layout.IconW, layout.IconH);
    PrepareForTurning(layer);
    layer.Draw(layer.BoundsRect(), DragImage.BoundsRect(), DragImage);
    // The layer turns about the icon's horizontal middle, a quarter down.
    const QPointF pivot(layout.IconW * 0.5, layout.IconH * 0.25);
    FHost.SetDragLayer(layer, pivot);

    // The slot is emptied: image shrunk to one pixel, entry parked in TempEntry until EndDrag
    // restores it, so the page shows a gap.
    image.SetSize(1, 1);
    image.Clear();
    TButtonList& buttons = FHost.Buttons();
    TempEntry = buttons[source];
    buttons[source] = TButtonEntry();
    FHost.DrawBank();

    // With an image under two pixels no animation starts.
    if (DragImage.PixelCount() < 2)
        return;
    // Whatever the last drag left swinging starts from rest again.
    const TFloatPoint target = Rubber.TargetPos;
    Rubber = TRubberState();
    Rubber.TargetPos = target;
    const QRect r = layout.CalcRect(PressedCell);
    // The layer starts at the pivot point of the pressed cell.
    Rubber.LayerPos = { float(r.x() + pivot.x()), float(r.y() + pivot.y()) };
    FHost.PlaceDragLayer(QPointF(Rubber.LayerPos.X, Rubber.LayerPos.Y), 0);
    FHost.SetDragPriority(true);
    // Base for the first tick's elapsed time.
    LastTime = FContext.Clock.TickCount();
    FHost.StartRubberTimer();
}

void TPointerInput::RubberTimer()
{
    // Ends itself once the drag is over.
    if (!Dragging) {
        FHost.StopRubberTimer();
        return;
    }
    const qint64 now = FContext.Clock.TickCount();
    const double dt = RubberDt(now - LastTime, 1000);
    LastTime = now;

    const TDragKeys keys = FHost.DragKeys();
    const bool inForm = FHost.PointerInForm();
    // Released outside the window, the icon starts flying back: the control is disabled, the
    // capture is given up and the target becomes the pressed cell's pivot; Landing keeps this from
    // running twice.
    if (!inForm && !keys.LeftButton && !Rubber.Landing) {
        FHost.SetControlEnabled(false);
        Rubber.Landing = true;
        FHost.ReleaseCapture();
        const TLayout& layout = FContext.Layout;
        const QRect r = layout.CalcRect(PressedCell);
        Rubber.TargetPos = { float(r.x() + layout.IconW / 2.0), float(r.y() + layout.IconH / 4.0) };
    }

    const TRubberResult result
        = RubberStep(Rubber, dt, inForm, { keys.Shift, keys.Grow, keys.Shrink, keys.ResetScale });
    ShowDrag(result.View);
    if (result.Landed)
        Landed();
}

void TPointerInput::ShowDrag(TRubberView view)
{
    const QPointF position(Rubber.LayerPos.X, Rubber.LayerPos.Y);
    // Inside the bar the drag layer shows and the overlay hides; otherwise the overlay window
    // shows the image at the layout's zoom plus the extra scale, and the float layer hides.
    if (view == TRubberView::Layer) {
        FHost.PlaceDragLayer(position, -Rubber.Angle);
        FHost.HideOverlay();
        FHost.RepaintControl();
    } else {
        FHost.ShowOverlay(
            DragImage, DragRatio, FContext.Layout.Zoom + Rubber.ExtraScale, -Rubber.Angle, position);
        FHost.HideFloatLayer();
    }
}

void TPointerInput::Landed()
{
    // The overlay is hidden before the synthetic release, so MouseUp's overlay test does not
    // swallow it.
    FHost.SetDragPriority(false);
    FHost.StopRubberTimer();
    FHost.SetControlEnabled(true);
    if (DragSource >= 0)
        CopyPixels(FHost.ButtonImage(DragSource), DragImage);
    PressedCell = -1;
    FHost.DrawBank();
    FHost.HideOverlay();

    // Dragging is still set, so this release at (-1, -1) goes to EndDrag as a drop outside: the
    // button returns to its own slot.
    TPointerEvent up;
    up.Pos = QPoint(-1, -1);
    up.Button = Qt::LeftButton;
    MouseUp(up);
    if (!FHost.PointerInForm())
        FHost.DrawBank();
}

void TPointerInput::EndDrag(int cell, bool inside, const TShiftState& keys)
{
    // Everything is put back on the source first; only then may a drop change buttons.
    Dragging = false;
    FHost.StopRubberTimer();
    FHost.HideOverlay();
    FHost.SetControlEnabled(true);
    SetCursor(TCursorKind::Default);
    FHost.SetHintPause(KHintPause);
    // A drag can end while its icon is still flying back (Escape); nothing of it may carry over
    // into the next one.
    Rubber.ExtraScale = 0;
    Rubber.SavedScale = 0;
    Rubber.Landing = false;
    FHost.SetDragPriority(false);

    TButtonList& buttons = FHost.Buttons();
    const int source = DragSource;
    buttons[source] = TempEntry;
    CopyPixels(FHost.ButtonImage(source), DragImage);
    FHost.ResetFloatLayer();

    if (inside && IsCell(cell)) {
        const int target = AbsoluteIndex(cell);
        CurButton = target;
        DragTarget = target;
        // Shift copies only the picture onto the target; otherwise entries and images swap and
        // sound marks follow. Drops on the source itself or past the button list change nothing.
        if (target != source && target < buttons.size()) {
            FHost.SetModified();
            if (keys.Shift) {
                CopyPixels(FHost.ButtonImage(target), FHost.ButtonImage(source));
            } else {
                std::swap(buttons[source], buttons[target]);
                FHost.ButtonImage(source).SwapPixels(FHost.ButtonImage(target));
                FHost.SoundButtonsSwapped(source, target);
            }
        }
    }
    // Runs after every drag end, swap or not, so the special tiles find their buttons again.
    FHost.ScanSpecialPositions();
    if (FHost.PointerInForm())
        FHost.DrawBank(KCueUp);
    else
        FHost.DoClick(KCueUp);
}

void TPointerInput::CancelDrag()
{
    if (!Dragging)
        return;
    // As a release outside the bar: a release at a point of the bar would drop the icon on
    // whatever cell lies there.
    FHost.HideOverlay();
    TPointerEvent up;
    up.Pos = QPoint(-1, -1);
    up.Button = Qt::LeftButton;
    MouseUp(up);
    // The capture is given up and PressedCell cleared after the release, so the next move starts
    // no new drag.
    FHost.ReleaseCapture();
    PressedCell = -1;
    FHost.DrawBank();
}

void TPointerInput::OverlayWheel(int notches)
{
    if (!Dragging)
        return;
    // Each notch moves ExtraScale by KExtraScaleStep, limited through LimitExtraScale.
    Rubber.ExtraScale = LimitExtraScale(Rubber.ExtraScale + notches * KExtraScaleStep);
}

} // namespace qb
