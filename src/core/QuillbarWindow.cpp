// The bar's window on the desktop: where it is placed and held against the window manager,
// docking, sliding and the fades' opacity, the timers that drive them, and the monitors.
#include "core/Quillbar.h"

#include "notify/Popups.h"
#include "platform/IClock.h"
#include "platform/IDesktopWindows.h"
#include "platform/IDisplay.h"
#include "platform/IInput.h"
#include "platform/IShell.h"
#include "toolbar/Monitors.h"
#include "toolbar/Placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <array>

namespace qb {

void TQuillbar1::NewSize()
{
    FLayout.NewSize(FSettings);
    FDisplay32.SetSize(FLayout.BarW, FLayout.BarH);
    PlaceWindow();
    if (Glassy()) {
        TakeGlassSnapshot();
        UpdateGlassBackground();
    }
}

void TQuillbar1::PlaceWindow()
{
    const QList<TMonitor> monitors = MonitorList();
    const QRect rect = FLayout.PlaceWindow(monitors, FServices.Input.State().Shift);
    PlaceBar(rect);
}

namespace {

// When the bar looks again where the window manager left the window after a placement (ms):
// managers take the window on, and act on requests, at their own pace.
constexpr std::array<int, 3> KPlacementChecks = { 60, 250, 1000 };

} // namespace

void TQuillbar1::PlaceBar(const QRect& rect)
{
    FPlaceWanted = rect;
    FPlaceAsked = rect;
    FPlaceTries = 0;
    FPlaceRound = 0;
    FWindow->setGeometry(rect);
    FPlaceCheck.start(KPlacementChecks[0]);
}

void TQuillbar1::CheckPlacement()
{
    if (FState.Closing || FDocking.Sliding || FDragKind != TDragKind::None || !FPlaceWanted.isValid())
        return;
    if (!FWindow->isVisible()) {
        // Placed before it is shown: look once it is.
        FPlaceCheck.start(KPlacementChecks[0]);
        return;
    }
    // Qt learns of a manager's move only when the manager says so, which not all do: ask the
    // server.
    const QRect got = FServices.Windows.WindowRect(BarWindow());
    if (got.isValid() && got != FPlaceAsked) {
        QRect desktop;
        for (const TMonitor& monitor : MonitorList())
            desktop |= monitor.Geometry;
        const auto retry = PlacementRetry(FPlaceWanted, got, desktop, FPlaceTries);
        if (!retry) {
            FPlaceWanted = QRect();
            return;
        }
        ++FPlaceTries;
        FPlaceAsked = *retry;
        FPlaceRound = 0;
        // Qt skips a request for the geometry it believes the window has.
        if (FWindow->geometry() == *retry)
            FServices.Windows.MoveResize(BarWindow(), *retry);
        else
            FWindow->setGeometry(*retry);
    } else {
        // Where it is right, Qt may still believe otherwise: a manager that moves its frame
        // around the window tells Qt nothing, and Qt may have read the frame's first place.
        // Maps to the screen (the drag overlay, menus) would then miss.
        QWindow* window = FWindow->windowHandle();
        if (got.isValid() && window && window->mapToGlobal(QPoint(0, 0)) != got.topLeft())
            window->setGeometry(got);
        if (++FPlaceRound >= int(KPlacementChecks.size()))
            return;
    }
    FPlaceCheck.start(KPlacementChecks[FPlaceRound]);
}

QList<TMonitor> TQuillbar1::MonitorList() const
{
    return CurrentMonitors();
}

// --- docking, sliding, auto-opacity

void TQuillbar1::RestartTimers()
{
    // A fade sets the window's opacity alone; its end re-arms the timers. The context menu
    // re-arms them when it closes.
    if (FState.Closing || FFade != TFade::None || FMenuOpen)
        return;
    const TTimerStates states = FDocking.RestartTimers(FSettings);
    if (states.AutoHide)
        FTimer1.start();
    else
        FTimer1.stop();
    if (states.Opacity)
        FTimer2.start();
    else
        FTimer2.stop();
}

bool TQuillbar1::DoSlide(std::function<void()> done)
{
    if (FDocking.Sliding)
        return false;
    TSlideSetup setup;
    setup.Window = FWindow->geometry();
    setup.SwitcherPosition = FLayout.Switcher.Position;
    setup.SwitcherZoomWidth = FLayout.Switcher.ZoomWidth;
    setup.SwitcherZoomHeight = FLayout.Switcher.ZoomHeight;
    setup.HiddenSize = FSettings.HiddenSize;
    setup.SlideSpeed = FSettings.SlideSpeed;
    const QList<TMonitor> monitors = MonitorList();
    setup.Monitors.assign(monitors.begin(), monitors.end());
    if (FPointer)
        FPointer->HoverCell = -1;
    FFloatLayer.Visible = false;
    FSlideDone = std::move(done);
    if (!FDocking.StartSlide(setup)) {
        EndSlide();
        return false;
    }
    FTimer1.stop();
    FTimer2.stop();
    ShowPicture();
    SlideTick();
    if (FDocking.Sliding)
        FSlideTimer.start();
    return true;
}

void TQuillbar1::SlideTick()
{
    const TSlideFrame frame = FDocking.SlideStep();
    if (frame.Finished) {
        FSlideTimer.stop();
        PlaceBar(frame.Bounds);
        FWindow->repaint();
        if (FDocking.SlidOut)
            FLayout.CornerCursor = false;
        EndSlide();
    } else if (frame.Move) {
        FPlaceWanted = QRect();
        FWindow->setGeometry(frame.Bounds);
        FWindow->repaint();
    }
}

// What every slide ends with, also one that did not start; then the caller's step (its sound).
void TQuillbar1::EndSlide()
{
    ShowPicture();
    if (FPointer)
        FPointer->UpdatePointerZones(FWindow->mapFromGlobal(FServices.Input.PointerPos()), Keys());
    DrawBank();
    RestartTimers();
    if (auto done = std::exchange(FSlideDone, {}))
        done();
}

void TQuillbar1::Timer1Timer()
{
    const QPoint pointer = FServices.Input.PointerPos();
    TAutoHideInput input;
    input.AutoHide = FSettings.AutoHide;
    input.StartMini = FSettings.StartMini;
    input.Window = FWindow->geometry();
    input.PointerInDisplay = input.Window.contains(pointer);
    input.PointerInForm = input.PointerInDisplay;
    input.OnCorner = FLayout.CornerCursor;
    input.WorkArea = FLayout.WorkArea;
    input.SwitcherPosition = FLayout.Switcher.Position;
    const TAutoHideAction action = FDocking.AutoHideTick(input);
    if (action != TAutoHideAction::None)
        DoSlide({});
}

void TQuillbar1::Timer3Timer()
{
    // This runs every second all day: one question to the desktop for the pointer, the buttons
    // and the Pause key, and the others only when their answer can matter.
    const TInputSample sample = FServices.Input.Sample(Qt::Key_Pause);
    const QPoint pointer = sample.Pointer;
    TTickInput in;
    in.PauseHeld = sample.KeyHeld;
    in.SlidOut = FDocking.SlidOut;
    in.PointerInForm = FWindow->geometry().contains(pointer);
    in.LeftButton = sample.State.LeftButton;
    in.Foreground = FWindow->isActiveWindow();
    in.ShowOnWinD = FSettings.ShowOnWinD;
    in.OnTop = FSettings.OnTop;
    // A bar that stays on top is in front of a shown desktop anyway.
    in.DesktopShown = FSettings.ShowOnWinD && !FSettings.OnTop && FServices.Shell.IsDesktopShown();
    in.PointerOnSwitcher = in.PointerInForm && FLayout.Switcher.Position != SwNone
        && FLayout.CellAtPoint(FWindow->mapFromGlobal(pointer), WindowSize()) == KSwitcherCell;
    in.ButtonDown = FPointer && FPointer->ButtonDown;
    in.IdleSeconds = in.PointerOnSwitcher ? FServices.Display.IdleSeconds() : 0;
    in.Dragging = FPointer && FPointer->Dragging;
    in.Banks = FSettings.Banks;

    const TTickActions act = FTickDuties.Tick(in);
    if (act.BringToFront)
        BringToFront();
    if (act.PlayGlick)
        DoClick(QStringLiteral("GLICK"));
    if (act.SlideIn && FDocking.SlidOut)
        DoSlide({});
    if (act.KeepAwake >= 0)
        FServices.Display.SetKeepAwake(act.KeepAwake == 1);
    if (act.NextPage) {
        FCurPage = qb::NextPage(FCurPage, FSettings.Banks);
        DrawBank(QStringLiteral("LTING"));
    }
    LiveTilesTick();
    // A drag ends the tick here: the time signal, the router and the weather wait for its end.
    if (in.Dragging)
        return;
    // A router that could not be reached for an hour of idleness is asked once more.
    if (FPhone && FPhone->Monitor().Idle() && FServices.Display.IdleSeconds() == 3600)
        TryFritzConnect();
    WebTick();
}

void TQuillbar1::Timer2Timer()
{
    if (FFade != TFade::None)
        return;
    TOpacityInput input;
    input.AutoOpaque = FSettings.AutoOpaque;
    input.Opacity = FSettings.Opacity;
    input.PointerInForm = FWindow->geometry().contains(FServices.Input.PointerPos());
    input.Focused = FWindow->isActiveWindow();
    if (const auto alpha = FDocking.OpacityTick(input))
        MakeTrans(*alpha);
}

void TQuillbar1::SwitcherClick()
{
    TSwitcherClickInput input;
    input.Caption = FSettings.CheviCap;
    input.Banks = FSettings.Banks;
    input.Sliding = FDocking.Sliding;
    input.RightButton = FServices.Input.State().RightButton;
    // The bar seldom has the keyboard focus: ask for the key itself.
    input.F1Held = FServices.Input.KeyHeld(Qt::Key_F1);
    input.SwitcherPosition = FLayout.Switcher.Position;
    input.Dragging = FPointer && FPointer->Dragging;
    switch (SwitcherClickAction(input)) {
    case TSwitcherAction::Close:
        Close();
        break;
    case TSwitcherAction::NextPage:
        FCurPage = qb::NextPage(FCurPage, FSettings.Banks);
        if (FPointer)
            FPointer->ButtonDown = false;
        if (!FDocking.SlidOut)
            DrawBank(QStringLiteral("LTING"));
        break;
    case TSwitcherAction::Slide:
        FCurPage = 0;
        FDocking.SlideEdge = SlideToSwitcher;
        DoSlide(
            [this] { FCues->DoClick(FDocking.SlidOut ? QStringLiteral("SLOUT") : QStringLiteral("SLDIN")); });
        break;
    }
}

void TQuillbar1::MakeTrans(int alpha)
{
    alpha = qBound(0, alpha, 255);
    FDocking.CurAlpha = alpha;
    if (FWindow && !qFuzzyCompare(FWindow->windowOpacity(), alpha / 255.0))
        FWindow->setWindowOpacity(alpha / 255.0);
}

void TQuillbar1::ApplyStanding()
{
    if (!FWindow)
        return;
    FWindow->SetStanding(FSettings.OnTop, FSettings.ShowAltTab);
    FServices.Windows.SetTaskbarEntry(TWindowId(FWindow->NativeId()), FSettings.ShowAltTab);
}

void TQuillbar1::WatchScreens()
{
    const auto watch = [this](QScreen* screen) {
        // Only a change of the monitors themselves places the bar again: a panel that comes or
        // goes changes the work area, and the bar stays where the user left it.
        connect(screen, &QScreen::geometryChanged, this, &TQuillbar1::DisplayChanged, Qt::UniqueConnection);
        connect(screen, &QScreen::availableGeometryChanged, this, &TQuillbar1::WorkAreaChanged,
            Qt::UniqueConnection);
        connect(screen, &QScreen::logicalDotsPerInchChanged, this, [this] {
            // The new scale takes effect at the next layout change.
            if (QScreen* own = FWindow->screen())
                FLayout.SetDpiScale(DpiScaleFromDpi(own->logicalDotsPerInch()));
        });
    };
    const auto screens = QGuiApplication::screens();
    for (QScreen* screen : screens)
        watch(screen);
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    connect(app, &QGuiApplication::screenAdded, this, [this, watch](QScreen* screen) {
        watch(screen);
        DisplayChanged();
    });
    connect(app, &QGuiApplication::screenRemoved, this, &TQuillbar1::DisplayChanged, Qt::UniqueConnection);
    connect(
        app, &QGuiApplication::primaryScreenChanged, this, &TQuillbar1::DisplayChanged, Qt::UniqueConnection);
}

void TQuillbar1::DisplayChanged()
{
    if (FState.Closing || !FWindow)
        return;
    FDisplayChangeTick = FServices.Clock.TickCount();
    if (FPopups)
        FPopups->DisplayChanged();
    const auto placeAgain = [this] {
        if (FState.Closing)
            return;
        FLayout.DisplayChanged(FWindow->geometry(), MonitorList());
        // Let the desktop settle its other windows first.
        QTimer::singleShot(0, this, [this] {
            if (!FState.Closing && !FDocking.Sliding)
                PlaceWindow();
        });
    };
    if (FDocking.Sliding) {
        // Once the running slide is over, as if the change came then.
        FSlideDone = [this, before = std::move(FSlideDone)] {
            if (before)
                before();
            DisplayChanged();
        };
        return;
    }
    // A slid-out bar comes back in first, and is placed once it is whole again.
    if (FDocking.SlidOut)
        DoSlide(placeAgain);
    else
        placeAgain();
}

void TQuillbar1::WorkAreaChanged()
{
    // The window manager works out the work area of a changed display after the display itself
    // has changed: for a moment after, it belongs to that change.
    constexpr qint64 KDisplaySettleMs = 3000;
    if (FState.Closing || !FDisplayChangeTick || FDocking.Sliding || FDocking.SlidOut
        || FServices.Clock.TickCount() - *FDisplayChangeTick > KDisplaySettleMs)
        return;
    FLayout.DisplayChanged(FWindow->geometry(), MonitorList());
    PlaceWindow();
}

} // namespace qb
