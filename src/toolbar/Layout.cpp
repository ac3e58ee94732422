/*
 * Computes the bar's geometry from the settings and maps between window pixels, the unzoomed
 * bitmap, cells and screen positions. SetDpiScale must precede NewSize, which uses DpiScale for
 * the label strip; NewSize fixes rows, cells, the switcher strip and the bar size. The hit tests,
 * placement, drag and resize code then read those fields. Position state lives in PosTop and
 * PosRight: ReadPosition loads them, PlaceWindow and EndMove derive the other distances and the
 * work area, WritePosition saves them, and DisplayChanged restores the saved pair.
 */
#include "toolbar/Layout.h"

#include "raster/Round.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace qb {

namespace {

// Division rounding towards minus infinity, so that points left of or above the window never
// land on pixel 0.
qint64 FloorDiv(qint64 a, qint64 b)
{
    // Example: FloorDiv(-1, 3). C++ truncates the quotient to 0; the remainder is nonzero and the
    // signs differ, so q becomes -1.
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Squared distance between two rectangles (0 when they touch or overlap).
qint64 DistanceSquared(const QRect& a, const QRect& b)
{
    // On each axis only one of the two one-sided gaps can be positive. Overlapping spans give 0.
    const qint64 dx = std::max({ 0, b.x() - OuterRight(a), a.x() - OuterRight(b) });
    const qint64 dy = std::max({ 0, b.y() - OuterBottom(a), a.y() - OuterBottom(b) });
    return dx * dx + dy * dy;
}

} // namespace

double DpiScaleFromDpi(double dotsPerInch)
{
    // A non-finite scale, or one under 0.1 (zero or negative dpi), gives 1.0. For example, 144 dpi
    // gives 1.5.
    const double scale = dotsPerInch / 96.0;
    if (!std::isfinite(scale) || scale < 0.1)
        return 1.0;
    return scale;
}

int MenuIconSize(double dpiScale)
{
    // Thresholds are exclusive: a scale of exactly 1.25 gives 24, exactly 1.75 gives 32, and 2.0
    // gives 48.
    if (dpiScale > 1.75)
        return 48;
    if (dpiScale > 1.25)
        return 32;
    return 24;
}

int NearestMonitor(const QRect& window, std::span<const TMonitor> monitors)
{
    // Picks the monitor sharing the largest area, and ties keep the earlier index. Only when none
    // overlaps does the smallest squared gap decide. The result is -1 only for an empty list.
    int best = -1;
    qint64 bestArea = 0;
    for (int i = 0; i < static_cast<int>(monitors.size()); ++i) {
        const QRect common = window.intersected(monitors[i].Geometry);
        const qint64 area = qint64(common.width()) * common.height();
        if (area > bestArea) {
            bestArea = area;
            best = i;
        }
    }
    if (best >= 0)
        return best;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (int i = 0; i < static_cast<int>(monitors.size()); ++i) {
        const qint64 d = DistanceSquared(window, monitors[i].Geometry);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

int MonitorAtPoint(QPoint point, std::span<const TMonitor> monitors)
{
    // A one-pixel rectangle at the point: a point on a monitor picks it, and a point off all
    // monitors picks the closest one.
    return NearestMonitor(QRect(point, QSize(1, 1)), monitors);
}

QRect MakeFullyVisible(const QRect& window, const QRect& bounds)
{
    int left = window.x();
    int top = window.y();
    // Right and bottom are fitted first and left and top last. A window larger than the bounds
    // therefore keeps its left and top edges inside and overflows the other side.
    if (OuterRight(window) > OuterRight(bounds))
        left = OuterRight(bounds) - window.width();
    if (left < bounds.x())
        left = bounds.x();
    if (OuterBottom(window) > OuterBottom(bounds))
        top = OuterBottom(bounds) - window.height();
    if (top < bounds.y())
        top = bounds.y();
    return QRect(QPoint(left, top), window.size());
}

void TLayout::SetDpiScale(double dpiScale)
{
    // Uses the same guard as DpiScaleFromDpi, and also refreshes the menu icon size.
    DpiScale = (std::isfinite(dpiScale) && dpiScale >= 0.1) ? dpiScale : 1.0;
    MenuIconSizePx = MenuIconSize(DpiScale);
}

void TLayout::NewSize(const TSettings& settings)
{
    // The settings file is read without bounds, so this is where the layout guards
    // what it divides by and what sizes the bitmap: rows and columns within the preferences'
    // 1..32, the frame, padding and label sizes within theirs. The button list keeps its own
    // length (ButtonListLength), at least what these pages show unless the layout asks for
    // more than KMaxButtonListLength buttons; every user of a cell checks it against the list.
    Rows = std::clamp(settings.Rows, 1, 32);
    Cols = std::clamp(settings.Cols, 1, 32);
    // The clamps cap a page at 32 × 32 = 1024 cells.
    CellsPerPage = Rows * Cols;
    // IconSize 1..9 selects IconSizes entry 0..8.
    IconW = IconH = IconSizes[std::clamp(settings.IconSize, 1, 9) - 1];
    // Frames add at most 2 pixels (ShowFrames 3 counts as 2), plus padding. For example, frames 1
    // and padding 4 give Inset 5, so a 32-pixel icon makes a 42-pixel cell.
    Inset = std::min(std::clamp(settings.ShowFrames, 0, 3), 2) + std::clamp(settings.IconPad, 0, 32);
    CellW = IconW + 2 * Inset;
    CellH = IconH + 2 * Inset;
    TextBelow = settings.TextBelow;
    const int fontSize = std::clamp(settings.FontSize, 0, 16);
    // The label strip is (fontSize + 8) × DpiScale pixels. For example, size 9 at 1.5 gives 25.5,
    // which rounds half-even to 26. Font size 0 adds no strip.
    if (TextBelow && fontSize > 0)
        CellH += RoundHalfEven((fontSize + 8) * DpiScale);
    BarW = Cols * CellW;
    BarH = Rows * CellH;

    const double zoom = settings.Zoom;
    Zoom = (std::isfinite(zoom) && zoom >= KMinZoom) ? zoom : 1.0;

    TSwitcher& sw = Switcher;
    sw.Thickness = std::clamp(settings.CheviWidth, 8, 64);
    sw.Position = std::clamp(settings.CheviPos, 1, 5);
    sw.Caption = settings.CheviCap;
    // Positions ordered below SwNone widen the bar by the strip and drag horizontally. Those above
    // heighten it and drag vertically. SwNone adds nothing.
    if (sw.Position < SwNone) {
        BarW += sw.Thickness;
        sw.DragCursor = Qt::SizeHorCursor;
    } else if (sw.Position > SwNone) {
        BarH += sw.Thickness;
        sw.DragCursor = Qt::SizeVerCursor;
    }
    // The strip spans the bar's full height or width after the thickness was added, so it covers
    // that whole side.
    switch (sw.Position) {
    case SwLeft:
        sw.NRect = RectFromEdges(0, 0, sw.Thickness, BarH);
        break;
    case SwRight:
        sw.NRect = RectFromEdges(BarW - sw.Thickness, 0, BarW, BarH);
        break;
    case SwTop:
        sw.NRect = RectFromEdges(0, 0, BarW, sw.Thickness);
        break;
    case SwBottom:
        sw.NRect = RectFromEdges(0, BarH - sw.Thickness, BarW, BarH);
        break;
    default:
        sw.NRect = QRect(0, 0, 0, 0);
        break;
    }
    sw.Width = sw.NRect.width();
    sw.Height = sw.NRect.height();
    sw.ZoomWidth = RoundHalfEven(sw.Width * Zoom);
    sw.ZoomHeight = RoundHalfEven(sw.Height * Zoom);

    const QSize window = WindowSize();
    // The window minus a one-pixel ring. That ring is what UpdatePointerZones treats as OnBorder.
    InnerRect = QRect(1, 1, window.width() - 2, window.height() - 2);
}

QRect TLayout::CalcRect(int cell) const
{
    // Any index outside the page yields the switcher strip.
    if (cell < 0 || cell >= CellsPerPage)
        return Switcher.NRect;
    // Example: with Cols 4, cell 6 lies at column 2, row 1. The offset past the strip applies only
    // when the strip sits left or top.
    int x = (cell % Cols) * CellW + Inset;
    int y = (cell / Cols) * CellH + Inset;
    if (Switcher.Position == SwLeft)
        x += Switcher.Width;
    else if (Switcher.Position == SwTop)
        y += Switcher.Height;
    return QRect(x, y, IconW, IconH);
}

QRect TLayout::CellRect(int cell) const
{
    if (cell < 0 || cell >= CellsPerPage)
        return Switcher.NRect;
    // The result is the icon rectangle grown by Inset on every side, which is the cell without the
    // label strip below it.
    return CalcRect(cell).adjusted(-Inset, -Inset, Inset, Inset);
}

QPoint TLayout::WindowToBitmap(QPoint windowPoint, QSize windowSize) const
{
    // Scales window pixels back to the unzoomed bitmap, with sizes under 1 taken as 1. Example:
    // window width 200, BarW 100, x = -1 gives floor(-0.5) = -1, which lies outside.
    const qint64 w = std::max(1, windowSize.width());
    const qint64 h = std::max(1, windowSize.height());
    return QPoint(
        int(FloorDiv(qint64(windowPoint.x()) * BarW, w)), int(FloorDiv(qint64(windowPoint.y()) * BarH, h)));
}

int TLayout::CellAtPoint(QPoint windowPoint, QSize windowSize)
{
    OnSwitcher = false;
    const QPoint p = WindowToBitmap(windowPoint, windowSize);
    // Points outside the bitmap give -1, with OnSwitcher already cleared.
    if (!QRect(0, 0, BarW, BarH).contains(p))
        return -1;
    if (Switcher.NRect.contains(p)) {
        OnSwitcher = true;
        return KSwitcherCell;
    }
    int x = p.x();
    int y = p.y();
    if (Switcher.Position == SwLeft)
        x -= Switcher.Width;
    else if (Switcher.Position == SwTop)
        y -= Switcher.Height;
    // Example: CellW 42, CellH 42, Cols 4, point (100, 50) gives column 2, row 1, so index 6.
    int idx = x / CellW + (y / CellH) * Cols;
    if (idx >= CellsPerPage)
        idx = -1;
    // The label strip below an icon is not part of the button.
    if (TextBelow && y % CellH >= 2 * Inset + IconH)
        idx = -1;
    return idx;
}

QSize TLayout::WindowSize() const
{
    return QSize(RoundHalfEven(BarW * Zoom), RoundHalfEven(BarH * Zoom));
}

QRect TLayout::PlaceWindow(std::span<const TMonitor> monitors, bool shiftHeld)
{
    const QSize size = WindowSize();
    // The window is anchored by its right and top distances to the work area.
    QRect window(QPoint(OuterRight(WorkArea) - size.width() - PosRight, WorkArea.y() + PosTop), size);
    // Holding Shift skips pulling the window fully onto its monitor.
    if (!shiftHeld) {
        const int monitor = NearestMonitor(window, monitors);
        if (monitor >= 0)
            window = MakeFullyVisible(window, monitors[monitor].Geometry);
    }
    // Left and bottom follow from where the window really is, so that a move that ends where it
    // started is not taken for a change.
    const TEdgeDistances placed = DistancesOf(window);
    PosLeft = placed.Left;
    PosBottom = placed.Bottom;
    PlacedPos = { PosTop, PosRight, PosLeft, PosBottom };
    return window;
}

TEdgeDistances TLayout::DistancesOf(const QRect& window) const
{
    TEdgeDistances d;
    d.Top = window.y() - WorkArea.y();
    d.Right = OuterRight(WorkArea) - OuterRight(window);
    d.Left = window.x() - WorkArea.x();
    d.Bottom = OuterBottom(WorkArea) - OuterBottom(window);
    return d;
}

void TLayout::FindDockedEdges(const QRect& window)
{
    // Each side counts as docked within one pixel of the work area's edge.
    DockedEdges.Left = std::abs(window.x() - WorkArea.x()) <= 1;
    DockedEdges.Top = std::abs(window.y() - WorkArea.y()) <= 1;
    DockedEdges.Right = std::abs(OuterRight(window) - OuterRight(WorkArea)) <= 1;
    DockedEdges.Bottom = std::abs(OuterBottom(window) - OuterBottom(WorkArea)) <= 1;
}

void TLayout::ReadPosition(const TSettings& settings, std::span<const TMonitor> monitors)
{
    PosTop = settings.Top;
    PosRight = settings.Right;
    BackupTop = settings.Top;
    BackupRight = settings.Right;
    // An out-of-range monitor index falls back to 0. With no monitors, WorkArea keeps its previous
    // value.
    MonitorIndex = (settings.Monitor >= 0 && settings.Monitor < static_cast<int>(monitors.size()))
        ? settings.Monitor
        : 0;
    if (!monitors.empty())
        WorkArea = monitors[MonitorIndex].WorkArea;
}

void TLayout::WritePosition(TSettings& settings, const QRect& window, std::span<const TMonitor> monitors)
{
    settings.Top = PosTop;
    settings.Right = PosRight;
    // Stores the monitor nearest the window, or 0 when there is none. Updating the backup makes
    // DisplayChanged return to these values.
    settings.Monitor = std::max(0, NearestMonitor(window, monitors));
    BackupTop = PosTop;
    BackupRight = PosRight;
}

TPointerZoneResult TLayout::UpdatePointerZones(
    QPoint point, QSize clientSize, const TInputState& keys, bool floatLayerVisible, bool altToDye)
{
    TPointerZoneResult result;
    CornerCursor = false;
    OnSwitcher = false;
    const int w = clientSize.width();
    const int h = clientSize.height();
    // Corner and border state change only while the pointer is inside. Outside, OnBorder keeps its
    // last value.
    if (QRect(QPoint(0, 0), clientSize).contains(point)) {
        // With Ctrl or Shift held, CornerCode is left as it was while CornerCursor stays false.
        if (!keys.Ctrl && !keys.Shift) {
            // Each corner zone is an 8 × 8 square. Bottom corners are tried first, so on a tiny
            // window they win.
            if (QRect(0, h - 8, 8, 8).contains(point)) {
                CornerCode = CornerBottomLeft;
                result.Cursor = Qt::SizeBDiagCursor;
            } else if (QRect(w - 8, h - 8, 8, 8).contains(point)) {
                CornerCode = CornerBottomRight;
                result.Cursor = Qt::SizeFDiagCursor;
            } else if (QRect(0, 0, 8, 8).contains(point)) {
                CornerCode = CornerTopLeft;
                result.Cursor = Qt::SizeFDiagCursor;
            } else if (QRect(w - 8, 0, 8, 8).contains(point)) {
                CornerCode = CornerTopRight;
                result.Cursor = Qt::SizeBDiagCursor;
            } else {
                CornerCode = CornerNone;
                result.Cursor = Qt::ArrowCursor;
            }
            CornerCursor = CornerCode != CornerNone;
        }
        OnBorder = !QRect(1, 1, w - 2, h - 2).contains(point);
    }

    if (!OnBorder || CornerCursor) {
        BorderEdge = EdgeNone;
    } else {
        // Only the outermost pixel on a docked side names an edge, tried in the order left, top,
        // right, bottom. Any border pixel outside the corners asks to clear the hover.
        if (point.x() == 0 && DockedEdges.Left)
            BorderEdge = EdgeLeft;
        else if (point.y() == 0 && DockedEdges.Top)
            BorderEdge = EdgeTop;
        else if (point.x() == w - 1 && DockedEdges.Right)
            BorderEdge = EdgeRight;
        else if (point.y() == h - 1 && DockedEdges.Bottom)
            BorderEdge = EdgeBottom;
        result.ClearHover = true;
    }

    // Redraws only when the edge differs from the one last drawn, or when a visible float layer
    // must drop its hover.
    if (BorderEdge != FDrawnBorderEdge || (floatLayerVisible && result.ClearHover)) {
        result.Redraw = true;
        FDrawnBorderEdge = BorderEdge;
    }
    // Alt in dye mode overrides any cursor with a cross.
    if (keys.Alt && altToDye)
        result.Cursor = Qt::CrossCursor;
    return result;
}

QRect TLayout::DragMove(
    QPoint pointer, QPoint grabOffset, QSize windowSize, std::span<const TMonitor> monitors, bool shiftHeld)
{
    constexpr int KSnap = 15;
    // The window follows the pointer minus the grab offset. It snaps within 15 pixels to the work
    // area of the monitor under the pointer, trying left before right and top before bottom.
    QRect window(pointer - grabOffset, windowSize);
    const int monitor = MonitorAtPoint(pointer, monitors);
    if (!shiftHeld && monitor >= 0) {
        const QRect& area = monitors[monitor].WorkArea;
        int left = window.x();
        if (std::abs(left - area.x()) <= KSnap)
            left = area.x();
        else if (std::abs(left + windowSize.width() - OuterRight(area)) <= KSnap)
            left = OuterRight(area) - windowSize.width();
        int top = window.y();
        if (std::abs(top - area.y()) <= KSnap)
            top = area.y();
        else if (std::abs(top + windowSize.height() - OuterBottom(area)) <= KSnap)
            top = OuterBottom(area) - windowSize.height();
        window.moveTo(left, top);
    }
    // Docked edges are recomputed from the snapped position, so the border hit test follows the
    // drag.
    FindDockedEdges(window);
    return window;
}

std::optional<TResizeResult> TLayout::Resize(const QRect& proposed, int corner, bool altHeld) const
{
    if (BarH <= 0 || BarW <= 0)
        return std::nullopt;
    const bool left = corner == CornerTopLeft || corner == CornerBottomLeft;
    const bool right = corner == CornerTopRight || corner == CornerBottomRight;
    const bool top = corner == CornerTopLeft || corner == CornerTopRight;
    const bool bottom = corner == CornerBottomLeft || corner == CornerBottomRight;
    // Only the four corner codes resize; any other code gives nullopt.
    if (!(left || right) || !(top || bottom))
        return std::nullopt;

    constexpr int KSnap = 16;
    const double ratio = double(BarW) / BarH;
    // The leading dimension snaps to multiples of half the natural size and stays at a quarter
    // of it at least; the other one follows the aspect ratio.
    const auto lead = [altHeld](int proposedSize, int natural) {
        int size = proposedSize;
        if (!altHeld) {
            // natural / 2 is integer division. Example with natural 100: 143 gives 2.86, rounds to
            // 3, then × 50 = 150, which is within 16 and snaps. 125 gives 2.5, rounds half-even to
            // 2, then × 50 = 100, which is 25 away and is kept.
            const int snapped = RoundHalfEven(double(size) / natural * 2) * (natural / 2);
            if (std::abs(size - snapped) < KSnap)
                size = snapped;
        }
        if (double(size) / natural < KMinZoom)
            size = RoundHalfEven(natural * KMinZoom);
        return size;
    };
    int w = proposed.width();
    int h = proposed.height();
    // The longer side leads; a square bar is led by height.
    if (ratio > 1) {
        w = lead(w, BarW);
        h = RoundHalfEven(w / ratio);
    } else {
        h = lead(h, BarH);
        w = RoundHalfEven(h * ratio);
    }

    TResizeResult result;
    // Round(BarW x 0.25) may lie below a quarter of BarW (BarW 306 gives 76, 24.8 %), and a zoom
    // below 0.25 is taken for a broken one and reset to 1.0 (NewSize, and the settings file):
    // the smallest bar would snap back to its full size. The window keeps the size computed
    // above; its zoom is held at the least one that stays.
    result.Zoom = std::max(double(w) / BarW, KMinZoom);
    result.ZoomText = ZoomText(double(w) / BarW);
    // A left or top corner keeps the opposite edge fixed, so the window grows toward the dragged
    // corner.
    const int x = left ? OuterRight(proposed) - w : proposed.x();
    const int y = top ? OuterBottom(proposed) - h : proposed.y();
    result.Rect = QRect(x, y, w, h);
    return result;
}

QString TLayout::ZoomText(double zoom)
{
    // For example, 1.5 gives "150%".
    return QString::number(RoundHalfEven(zoom * 100)) + QLatin1Char('%');
}

QRect TLayout::EndMove(const QRect& window, std::span<const TMonitor> monitors, bool* moved)
{
    QRect result = window;
    if (BarW > 0 && BarH > 0) {
        // The height is corrected to the bar's aspect ratio. For example, BarW 300, BarH 100 and
        // width 450 give 150.
        const int height = RoundHalfEven(window.width() / (double(BarW) / BarH));
        if (height != window.height())
            result.setHeight(height);
    }
    const int monitor = NearestMonitor(result, monitors);
    if (monitor >= 0) {
        MonitorIndex = monitor;
        WorkArea = monitors[monitor].WorkArea;
    }
    const TEdgeDistances d = DistancesOf(result);
    PosTop = d.Top;
    PosRight = d.Right;
    PosLeft = d.Left;
    PosBottom = d.Bottom;
    if (moved)
        *moved = d != PlacedPos;
    return result;
}

void TLayout::DisplayChanged(const QRect& window, std::span<const TMonitor> monitors)
{
    // Discards unsaved moves by restoring the last read or written top and right distances, then
    // rebinds to the monitor nearest the window.
    PosTop = BackupTop;
    PosRight = BackupRight;
    const int monitor = NearestMonitor(window, monitors);
    if (monitor >= 0) {
        MonitorIndex = monitor;
        WorkArea = monitors[monitor].WorkArea;
    }
}

int TLayout::IconRequestSize(int wanted, bool capsLockOn) const
{
    // With Caps Lock, a positive request passes unchanged and zero or less asks for 256. Otherwise
    // a request that is not positive or is at least IconW gives IconW.
    if (capsLockOn)
        return wanted <= 0 ? 256 : wanted;
    return (wanted <= 0 || wanted >= IconW) ? IconW : wanted;
}

THoverEffect TLayout::HoverEffect(int cell, QPoint bitmapPoint, int zoomSize, int iconLight) const
{
    const QRect r = CalcRect(cell);
    // zoomSize 0..4 gives a divisor of 5..1.
    const int divisor = 5 - std::clamp(zoomSize, 0, 4);
    // c and l are the pointer's distances to the cell's nearer vertical and horizontal edges.
    // Example: a 42 × 42 cell, pointer at its centre and divisor 3 give Grow 7 and maxGrow 7. With
    // iconLight 70, Step is 10 and Lighten is 70.
    const int c = CellW / 2 - std::abs(bitmapPoint.x() + Inset - r.x() - CellW / 2);
    const int l = CellH / 2 - std::abs(bitmapPoint.y() + Inset - r.y() - CellH / 2);
    THoverEffect effect;
    effect.Grow = std::max(0, std::min(c, l)) / divisor;
    const int maxGrow = (CellH / 2) / divisor;
    effect.Step = maxGrow > 0 ? RoundHalfEven(double(iconLight) / maxGrow) : 0;
    effect.Lighten = effect.Grow * effect.Step;
    effect.LayerRect
        = QRect(r.x() - effect.Grow / 2, r.y() - effect.Grow / 2, IconW + effect.Grow, IconH + effect.Grow);
    return effect;
}

} // namespace qb
