#pragma once

#include "raster/Bitmap32.h"
#include "tools/Magnifier.h"

#include <QTimer>
#include <QWidget>

#include <functional>

namespace qb {

class IClipboard;
class IInput;
class IScreenCapture;

// The magnifier: a borderless window that shows the screen around the pointer enlarged. It is
// moved with the arrow keys, sized with Ctrl and the wheel, zoomed with the wheel, + - and the
// digits, and shows a crosshair, information bars and the colour under the pointer on demand.
class TMagBox1 final : public QWidget {
public:
    TMagBox1(IScreenCapture& capture, IInput& input, IClipboard& clipboard,
        std::function<void(const QString&)> doClick, QWidget* parent = nullptr);

    // Shown where the pointer keeps its place relative to the window and the monitor.
    void ShowBox();
    // Takes a new picture. In colour mode it picks the colour under the pointer when the pointer
    // moved since the last picture, or when `pointerMoved` says so.
    void Redraw(bool pointerMoved);

    // Frozen mode's picture of the screen, taken once the window is out of the way.
    void TakeSnapshot();

    const TMagnifierState& State() const { return FState; }
    const TMagFreeze& Freeze() const { return FFreeze; }
    const TBitmap32& Canvas() const { return FCanvas; }

    // How often the pointer's position is looked at while the window shows.
    static constexpr int KPointerPollMs = 30;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int InfoHeight() const;
    void EndFreeze();
    QRect Desktop() const;

    IScreenCapture& FCapture;
    IInput& FInput;
    IClipboard& FClipboard;
    std::function<void(const QString&)> FDoClick;
    TMagnifierState FState;
    TMagFreeze FFreeze;
    QImage FSnapshot; // the whole desktop while frozen
    bool FSnapshotPending = false;
    bool FGrabbed = false;
    QPoint FHomePos; // where the window is while it is out of the way for the snapshot
    // A border being dragged: its zone, where the press was and the window then.
    int FResizeZone = 0;
    QPoint FResizePress;
    QRect FResizeStart;
    TBitmap32 FCanvas;
    QRect FSource;
    QPoint FPointer;
    QString FLabel;
    QTimer FTimer1;
    QTimer FPointerPoll;
};

} // namespace qb
