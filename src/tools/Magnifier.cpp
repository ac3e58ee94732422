/*
 * Holds the magnifier's arithmetic apart from its window: the zoom and its fading label,
 * frozen-mode click timing, the mapping from screen source to window destination, and moving and
 * resizing the window within the desktop. It also builds the texts of the information bars and
 * draws the enlarged picture. The functions are pure or change only the state object they are
 * called on, so the window code can call them on each event and redraw.
 */
#include "tools/Magnifier.h"

#include "raster/Resamplers.h"

#include <algorithm>
#include <cmath>

namespace qb {

namespace {

int RoundEven(double value)
{
    // lrint rounds to nearest, with halves going to even under the default rounding mode.
    return int(std::lrint(value));
}

} // namespace

void TMagnifierState::SetZoom(double zoom)
{
    // Clamped, so ZoomIn at 8 stays at 8, yet the label still restarts.
    Zoom = std::clamp(zoom, KMinZoom, KMaxZoom);
    LabelCountdown = KLabelRedraws;
}

QString TMagnifierState::NextLabel()
{
    if (LabelCountdown <= 0)
        return {};
    QString text = QStringLiteral("Zoom: %1x").arg(Zoom, 0, 'f', 2);
    // The help hint shows only until the countdown first reaches 0. The 75 redraws after
    // ResetLabel show it; later zoom changes show the zoom alone.
    if (!LabelRanOut)
        text += QStringLiteral("   [I = Info]");
    if (--LabelCountdown == 0)
        LabelRanOut = true;
    return text;
}

void TMagnifierState::ResetLabel()
{
    LabelCountdown = KLabelRedraws;
    LabelRanOut = false;
}

bool TMagFreeze::Press(quint64 time, QPoint windowPos, QPoint pointer)
{
    // The time is kept even when already frozen. That press is the second click of a sticky
    // freeze, and its release then ends frozen mode because Sticky is set.
    FPressTime = time;
    if (Active)
        return false;
    Active = true;
    Sticky = false;
    FWindowPos = windowPos;
    FPointer = pointer;
    return true;
}

bool TMagFreeze::Release(quint64 time)
{
    if (!Active)
        return false;
    // A first release within 500 ms turns the press into a sticky click. Any release while sticky
    // ends frozen mode, quick or not.
    if (!Sticky && time - FPressTime < KClickMs) {
        Sticky = true;
        return false;
    }
    End();
    return true;
}

TMagFrame MagFrame(QSize client, int infoHeight, double zoom, QPoint centre, const QRect& desktop)
{
    // Example: client 480x320, no bars, zoom 2. Dest is 4,4 472x312, hw = lrint(118) = 118 and hh
    // = 78, so the source is 236x156 around the centre.
    const QRect dest(4, 4 + infoHeight, std::max(0, client.width() - 8),
        std::max(0, client.height() - 8 - 2 * infoHeight));
    const int hw = RoundEven(dest.width() / (2 * zoom));
    const int hh = RoundEven(dest.height() / (2 * zoom));
    QRect source(centre.x() - hw, centre.y() - hh, 2 * hw, 2 * hh);
    // Inside the desktop, so the picture shows nothing from beyond its edges.
    if (source.right() > desktop.right())
        source.moveRight(desktop.right());
    if (source.bottom() > desktop.bottom())
        source.moveBottom(desktop.bottom());
    if (source.left() < desktop.left())
        source.moveLeft(desktop.left());
    if (source.top() < desktop.top())
        source.moveTop(desktop.top());
    return { dest, source };
}

QPoint CrosshairAt(QPoint pointer, const QRect& source, double zoom, int infoHeight)
{
    // The pointer's offset into the source times the zoom, plus the 4-pixel inset and the top bar:
    // 10 pixels in at zoom 2 gives x = 24.
    return { RoundEven((pointer.x() - source.left()) * zoom) + 4,
        RoundEven((pointer.y() - source.top()) * zoom) + infoHeight + 4 };
}

QPoint Centre(const QRect& rect)
{
    // Halves the width and height with integer division from the top-left, unlike QRect::center,
    // which halves left plus right.
    return rect.topLeft() + QPoint(rect.width() / 2, rect.height() / 2);
}

QRect StepWindow(const QRect& window, QPoint step, const QRect& desktop)
{
    const QRect moved = window.translated(step);
    // A step that would put the centre off the desktop is refused whole.
    return desktop.contains(Centre(moved)) ? moved : window;
}

QRect GrowWindow(const QRect& window, int amount, const QRect& desktop)
{
    // The upper bound never falls below 128, even on a small desktop.
    const QSize maximum(std::max(128, desktop.width() - 60), std::max(128, desktop.height() - 60));
    const int width = std::clamp(window.width() + 2 * amount, 128, maximum.width());
    const int height = std::clamp(window.height() + 2 * amount, 128, maximum.height());
    const QPoint centre = Centre(window);
    // Re-centred on the old centre: 480x320 grown by 30 becomes 540x380 around the same point.
    return QRect(centre.x() - width / 2, centre.y() - height / 2, width, height);
}

int ResizeZone(QPoint point, QSize client)
{
    constexpr int border = 16;
    const bool left = point.x() < border;
    const bool right = point.x() >= client.width() - border;
    const bool top = point.y() < border;
    const bool bottom = point.y() >= client.height() - border;
    // Top and bottom bands are tested first, so a point in both a side band and a top or bottom
    // band is a corner: in 480x320, the point 470,5 gives 14.
    if (top)
        return left ? 13 : right ? 14 : 12;
    if (bottom)
        return left ? 16 : right ? 17 : 15;
    return left ? 10 : right ? 11 : 0;
}

QRect ResizeRect(const QRect& window, int zone, QPoint delta, const QRect& desktop)
{
    const int maxWidth = std::max(128, desktop.width() - 60);
    const int maxHeight = std::max(128, desktop.height() - 60);
    int left = window.left();
    int top = window.top();
    // Right and bottom are exclusive, so width is right minus left.
    int right = window.left() + window.width();
    int bottom = window.top() + window.height();
    if (zone == 10 || zone == 13 || zone == 16)
        left = std::clamp(left + delta.x(), right - maxWidth, right - 128);
    if (zone == 11 || zone == 14 || zone == 17)
        right = std::clamp(right + delta.x(), left + 128, left + maxWidth);
    if (zone == 12 || zone == 13 || zone == 14)
        top = std::clamp(top + delta.y(), bottom - maxHeight, bottom - 128);
    if (zone == 15 || zone == 16 || zone == 17)
        bottom = std::clamp(bottom + delta.y(), top + 128, top + maxHeight);
    return QRect(left, top, right - left, bottom - top);
}

QString InfoTop(bool colorMode)
{
    QString text = QStringLiteral("| Arrowkeys | Escape | + | - | C | H | I | X |");
    if (colorMode)
        text += QStringLiteral(" _ |");
    return text;
}

QString InfoBottom(double zoom, bool colorMode, unsigned pickedColor, QSize client)
{
    QString text = QStringLiteral("Zoom: %1x   -   ").arg(zoom, 0, 'f', 2);
    if (colorMode)
        return text + QStringLiteral("RGB: $") + ColorHex(pickedColor);
    return text + QStringLiteral("Size: %1x%2").arg(client.width()).arg(client.height());
}

void DrawMagnified(TBitmap32& canvas, const QRect& dest, const QImage& picture, bool smooth)
{
    if (picture.isNull() || dest.isEmpty())
        return;
    // The picture is converted again on every call, then stretched whole into dest.
    const TBitmap32 source = TBitmap32::FromImage(picture);
    ResamplerOf(smooth ? TResamplerKind::Linear : TResamplerKind::Nearest)
        .Stretch(canvas, dest, source, QRect(QPoint(0, 0), picture.size()));
}

QString ColorHex(unsigned color)
{
    // Keeps the lower 24 bits, upper case and zero-padded: 0x1234 gives "001234".
    return QStringLiteral("%1").arg(color & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

} // namespace qb
