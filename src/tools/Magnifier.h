#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace qb {

// The magnifier without its window: the zoom, what part of the screen goes where, and the
// texts it shows.
struct TMagnifierState {
    double Zoom = 2;
    bool ColorMode = false;
    bool Smooth = false;
    bool Info = false;
    int CrossDivisor = 0; // 0: no crosshair
    unsigned PickedColor = 0; // 0xRRGGBB
    // The zoom label: redraws left to show it, and whether it has run out once since shown. A
    // window just shown counts as a zoom change: the label tells the zoom and the key for help.
    int LabelCountdown = KLabelRedraws;
    bool LabelRanOut = false;

    static constexpr double KMinZoom = 1;
    static constexpr double KMaxZoom = 8;
    static constexpr double KZoomStep = 0.25;
    static constexpr int KLabelRedraws = 75;

    // A new zoom (kept within 1 .. 8); the label shows it for the next redraws.
    void SetZoom(double zoom);
    void ZoomIn() { SetZoom(Zoom + KZoomStep); }
    void ZoomOut() { SetZoom(Zoom - KZoomStep); }
    // The label's text for this redraw, empty when none shows; counts the redraw.
    QString NextLabel();
    // The window was shown or hidden: the label starts afresh, shown with its hint.
    void ResetLabel();
};

// Frozen mode: the window shows a picture of the whole screen taken when the left button went
// down inside it and is dragged over that picture. A quick click keeps it frozen until the next
// click; a press held longer ends it on release. Times are the events' (milliseconds).
class TMagFreeze {
public:
    bool Active = false;
    // Frozen after a quick click: the button is up, the window still follows the pointer.
    bool Sticky = false;
    static constexpr quint64 KClickMs = 500;

    // The left button went down: the window is at `windowPos`, the pointer at `pointer`
    // (screen pixels). True when frozen mode starts with it.
    bool Press(quint64 time, QPoint windowPos, QPoint pointer);
    // Where the window goes when the pointer is at `pointer`.
    QPoint WindowAt(QPoint pointer) const { return FWindowPos + pointer - FPointer; }
    // The left button came up; true when frozen mode ends with it.
    bool Release(quint64 time);
    void End() { Active = Sticky = false; }

private:
    quint64 FPressTime = 0;
    QPoint FWindowPos;
    QPoint FPointer;
};

// The rectangle of the window that shows the picture and the screen rectangle it shows.
struct TMagFrame {
    QRect Dest;
    QRect Source;
};

// The client area inset by 4 pixels and by the information bars; the source centred on
// `centre`, as large as the destination divided by the zoom, shifted to lie inside `desktop`.
TMagFrame MagFrame(QSize client, int infoHeight, double zoom, QPoint centre, const QRect& desktop);

// Where the pointer shows in the window.
QPoint CrosshairAt(QPoint pointer, const QRect& source, double zoom, int infoHeight);

// The window moved by `step` when its centre stays inside the desktop; else where it is.
QRect StepWindow(const QRect& window, QPoint step, const QRect& desktop);

// The window grown (or shrunk, for a negative amount) by `amount` pixels on every side, within
// 128 pixels and the desktop's size less 60.
QRect GrowWindow(const QRect& window, int amount, const QRect& desktop);

// The border zone of the window under a point of it, by the hit-test codes of the window
// system: 0 inside (16 pixels from every edge), 10 left, 11 right, 12 top, 13 top-left,
// 14 top-right, 15 bottom, 16 bottom-left, 17 bottom-right (16 x 16 corners).
int ResizeZone(QPoint point, QSize client);
// The window after its border in `zone` was dragged by `delta`: the opposite edges stay, the
// size stays within 128 pixels and the desktop's size less 60.
QRect ResizeRect(const QRect& window, int zone, QPoint delta, const QRect& desktop);

// The texts of the information bars.
QString InfoTop(bool colorMode);
QString InfoBottom(double zoom, bool colorMode, unsigned pickedColor, QSize client);
// The picked colour as six hexadecimal digits.
QString ColorHex(unsigned color);

} // namespace qb

#include "raster/Bitmap32.h"

#include <QImage>

namespace qb {

// Draws the captured screen picture enlarged into `dest` of the canvas: the nearest source
// pixel, or smoothed (bilinear). `picture` is what the screen showed in the source rectangle.
void DrawMagnified(TBitmap32& canvas, const QRect& dest, const QImage& picture, bool smooth);

} // namespace qb
