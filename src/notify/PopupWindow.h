#pragma once

#include "notify/PopupMotion.h"
#include "notify/PopupParams.h"
#include "platform/IDesktopWindows.h"
#include "raster/Bitmap32.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

namespace qb {

class TPopups;

// One popup on the screen: a frameless, top-most window that takes no focus and shows the
// picture it was built with, moved by its motion. It hands the pointer and its timers to the
// popups' logic (TPopups). UI thread.
class TMyPopup final : public QWidget {
    Q_OBJECT
public:
    TMyPopup(TPopups& owner, const TPopup& popup, TBitmap32 picture, const QRect& icoR, TColor32 tint,
        bool fromNetwork);
    ~TMyPopup() override;

    const TPopup& Popup() const { return FPopup; }
    TPopup& Popup() { return FPopup; }
    TPopupMotion& Motion() { return FMotion; }
    const TPopupMotion& Motion() const { return FMotion; }
    bool FromNetwork() const { return FFromNetwork; }
    bool Pinned() const { return FPinned; }
    bool DelayExpired() const { return FDelayExpired; }
    void SetDelayExpired(bool expired) { FDelayExpired = expired; }
    TWindowId FocusBefore() const { return FHnd; }
    void SetFocusBefore(TWindowId id) { FHnd = id; }
    QRect IconRect() const { return FIcoR; }
    QTimer& Timer1() { return FTimer1; }
    QTimer& SlideTimer() { return FSlideTimer; }
    const TBitmap32& Picture() const { return FBit; }
    // Set when a delay or jump tick came while the popup was moving; it runs once it rests.
    bool TickPending = false;

    // Makes the native window, above other windows when `topMost`, without showing it: it is
    // shown once it slides in (a window manager puts a window mapped off the screen partly
    // back on it, so a popup that waits for room would show in the corner).
    void PrepareWindow(bool topMost);
    // Puts the window where the motion has it, as opaque as it says; enables it once slid in.
    void ApplyMotion();
    // One pulse frame at `phase`.
    void DoPulse(double phase);
    // Whether the pointer is over the popup now.
    bool PointerInside() const;
    // The pointer button handlers, as the widget events call them (screen coordinates).
    void PointerPress(Qt::MouseButton button, QPoint local, QPoint global, bool ctrl);
    void PointerMove(QPoint local, QPoint global, bool ctrl);
    void PointerRelease();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void UpdateCursor(QPoint local, bool ctrl);

    TPopups& FOwner;
    TPopup FPopup;
    TBitmap32 FBit;
    TBitmap32 FBitCopy;
    QImage FImage;
    QRect FIcoR;
    TColor32 FPulseBG;
    bool FFromNetwork;
    TPopupMotion FMotion;
    QTimer FTimer1;
    QTimer FSlideTimer;
    TWindowId FHnd = 0;
    bool FPinned = false;
    bool FDelayExpired = false;
    bool FMoveCursor = false;
    bool FDragging = false;
    QPoint FGrabOffset;
    int FShownAlpha = -1;
};

} // namespace qb
