/*
 * A test double for IPointerHost: the input handlers read state from public fields a test sets,
 * and their requests either change fields the test reads back or append a fixed-format line to
 * Log. It keeps references to a real TLayout and TDocking, so PlaceWindow runs the real placement
 * and DoSlide/EndSlide change the docking's slide flags. A slide begun by DoSlide keeps running
 * until the test calls EndSlide, which flips SlidOut and then runs the stored callback once. Tests
 * compare Log lines as strings, so changing a message's wording changes what they must expect.
 */
#pragma once

#include "toolbar/Docking.h"
#include "toolbar/KeyInput.h"
#include "toolbar/Layout.h"
#include "toolbar/PointerInput.h"

#include "platform/fake/FakeClock.h"

#include <QStringList>

#include <utility>
#include <vector>

namespace qb::test {

// A bar that keeps its buttons and images for real and writes down everything else that the
// input handlers ask of it.
class TInputHost final : public IPointerHost {
public:
    // Only references are stored; the layout and docking must outlive the host.
    TInputHost(TLayout& layout, TDocking& docking)
        : FLayout(layout)
        , FDocking(docking)
    {
    }

    // What the handlers read.
    int Page = 0;
    // Empty until a test sets it, and ClientSize returns it unchanged.
    QSize Client;
    bool InForm = true;
    // Keys DragKeys reports as held.
    TDragKeys Held;
    bool Prefs = false;
    bool IsClosing = false;
    bool AutoHideTimer = false;
    bool FloatVisible = false;
    bool OverlayShown = false;
    bool Capture = false;
    // Handed out by reference, so handlers edit the test's own list.
    TButtonList ButtonList;
    // Must hold an image for every index the handlers ask for, since ButtonImage checks the
    // bounds.
    std::vector<TBitmap32> Images;
    QRect Primary;
    // Returned by ColourUnderPointer.
    TColor32 PixelUnderPointer = 0;
    // Monitors PlaceWindow hands to the real layout.
    std::vector<TMonitor> Monitors;

    // What they did.
    QStringList Log;
    // Set by SetModified and never cleared here; a test that needs a fresh flag resets it itself.
    bool Modified = false;
    bool RubberRunning = false;
    bool HighPriority = false;
    bool ControlEnabled = true;
    bool MenuAutoPopup = true;
    // Stays 750 until a handler calls SetHintPause.
    int HintPause = 750;
    bool HintTimerRunning = false;
    TCursorKind LastCursor = TCursorKind::Default;
    // Every LaunchButton call with its cell and keys, in call order.
    QList<std::pair<int, TShiftState>> Launches;
    QPointF LayerPosition;
    double LayerAngle = 0;
    // Counts ShowOverlay calls, which OverlayShown alone could not tell apart.
    int OverlayShows = 0;
    // Only the scale of the last ShowOverlay call is kept; its other arguments are dropped.
    double OverlayScale = 0;
    // Each pair passed to SoundButtonsSwapped, in call order.
    QList<std::pair<int, int>> SoundSwaps;

    int CurPage() const override { return Page; }
    QSize ClientSize() const override { return Client; }
    bool PointerInForm() const override { return InForm; }
    TDragKeys DragKeys() const override { return Held; }
    bool PrefsVisible() const override { return Prefs; }
    bool Closing() const override { return IsClosing; }
    bool AutoHideTimerActive() const override { return AutoHideTimer; }
    bool FloatLayerVisible() const override { return FloatVisible; }
    bool OverlayVisible() const override { return OverlayShown; }
    bool HasCapture() const override { return Capture; }
    TButtonList& Buttons() override { return ButtonList; }
    // at() throws for a missing index; a negative index converts to a huge size_t and throws too.
    TBitmap32& ButtonImage(int index) override { return Images.at(size_t(index)); }

    void DrawBank(const QString& cue) override
    {
        // An empty cue logs a bare "DrawBank", so tests can tell a cue-less redraw apart.
        Log << (cue.isEmpty() ? QStringLiteral("DrawBank") : QStringLiteral("DrawBank ") + cue);
    }
    void DoClick(const QString& cue) override { Log << QStringLiteral("DoClick ") + cue; }
    void SetCurPage(int page) override
    {
        Page = page;
        Log << QStringLiteral("SetCurPage %1").arg(page);
    }
    void SwitcherClick() override
    {
        // Follows NextPage over Banks, so a test that checks paging must set Banks first.
        Page = NextPage(Page, Banks);
        Log << QStringLiteral("SwitcherClick");
    }
    // The slide runs until EndSlide(), as the bar's runs from the event loop.
    bool DoSlide(std::function<void()> done) override
    {
        // Logs the docking's slide edge as it is when the slide starts.
        Log << QStringLiteral("DoSlide %1").arg(FDocking.SlideEdge);
        FDocking.Sliding = true;
        SlideDone = std::move(done);
        // Always reports that the slide started.
        return true;
    }
    void EndSlide()
    {
        FDocking.Sliding = false;
        // Each EndSlide toggles the state, so two slides bring the bar back to where it began.
        FDocking.SlidOut = !FDocking.SlidOut;
        Log << QStringLiteral("slide over");
        // exchange empties SlideDone before the callback runs, so a callback that starts another
        // slide keeps the callback it stores.
        if (auto done = std::exchange(SlideDone, {}))
            done();
    }
    std::function<void()> SlideDone;
    void LaunchButton(int cell, const TShiftState& keys) override
    {
        Launches.append({ cell, keys });
        Log << QStringLiteral("LaunchButton %1").arg(cell);
    }
    void MenuClick(const QString& item) override { Log << QStringLiteral("MenuClick ") + item; }
    void CancelMenu() override { Log << QStringLiteral("CancelMenu"); }
    void SetMenuAutoPopup(bool allowed) override { MenuAutoPopup = allowed; }
    void SetModified() override { Modified = true; }

    // Hint display and colour are not tracked; only the hint timer and pause are recorded.
    void HideHint() override { }
    void StopHintTimer() override { HintTimerRunning = false; }
    void RestartHintTimer(bool run) override { HintTimerRunning = run; }
    void ResetHintColour() override { }
    void SetHintPause(int ms) override { HintPause = ms; }

    void HideFloatLayer() override { FloatVisible = false; }
    void ShowFloatLayer() override { FloatVisible = true; }
    // The cell is logged and the layer marked visible; the position is dropped.
    void ShowHoverLayer(int cell, QPoint) override
    {
        FloatVisible = true;
        Log << QStringLiteral("ShowHoverLayer %1").arg(cell);
    }
    void SetDragLayer(const TBitmap32& bitmap, QPointF) override { DragLayer = bitmap; }
    void PlaceDragLayer(QPointF position, double angleDeg) override
    {
        FloatVisible = true;
        LayerPosition = position;
        LayerAngle = angleDeg;
    }
    void ResetFloatLayer() override
    {
        FloatVisible = false;
        // Shrinks the drag layer to 1 × 1 and clears it, so a test can see the reset through its
        // size.
        DragLayer.SetSize(1, 1);
        DragLayer.Clear();
        LayerAngle = 0;
    }
    void ShowOverlay(const TBitmap32&, double, double scale, double, QPointF) override
    {
        OverlayShown = true;
        ++OverlayShows;
        OverlayScale = scale;
    }
    void HideOverlay() override { OverlayShown = false; }

    void CapturePointer() override { Capture = true; }
    void ReleaseCapture() override { Capture = false; }
    void SetCursor(TCursorKind kind) override { LastCursor = kind; }
    void SetControlEnabled(bool enabled) override { ControlEnabled = enabled; }
    void RepaintControl() override { }
    void NudgePointer() override { Log << QStringLiteral("NudgePointer"); }
    void PlaceWindow() override
    {
        // Always places with the second argument false, using the monitors the test stored.
        FLayout.PlaceWindow(Monitors, false);
        Log << QStringLiteral("PlaceWindow");
    }
    QRect PrimaryWorkArea() const override { return Primary; }
    TColor32 ColourUnderPointer() const override { return PixelUnderPointer; }

    void StopDockTimers() override { Log << QStringLiteral("StopDockTimers"); }
    void RestartDockTimers() override { Log << QStringLiteral("RestartDockTimers"); }
    void StartRubberTimer() override { RubberRunning = true; }
    void StopRubberTimer() override { RubberRunning = false; }
    void SetDragPriority(bool high) override { HighPriority = high; }

    void StartWindowMove(QPoint downPoint) override
    {
        Log << QStringLiteral("StartWindowMove %1,%2").arg(downPoint.x()).arg(downPoint.y());
    }
    void StartResize(int corner) override { Log << QStringLiteral("StartResize %1").arg(corner); }
    void FollowPointer(QPoint screenPos, const TShiftState&) override
    {
        Log << QStringLiteral("FollowPointer %1,%2").arg(screenPos.x()).arg(screenPos.y());
    }
    void EndMoveLoop() override { Log << QStringLiteral("EndMoveLoop"); }

    // Ignored; nothing is recorded for a detached clock.
    void DetachClock(int) override { }
    void ScanSpecialPositions() override { Log << QStringLiteral("ScanSpecialPositions"); }
    void SoundButtonsSwapped(int a, int b) override { SoundSwaps.append({ a, b }); }
    void StopButtonSounds() override { Log << QStringLiteral("StopButtonSounds"); }

    // Page count that SwitcherClick passes to NextPage.
    int Banks = 2;
    TBitmap32 DragLayer;

private:
    TLayout& FLayout;
    TDocking& FDocking;
};

} // namespace qb::test
