#include "toolbar/TickDuties.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

TEST(TickDuties, PauseHeldForTwoTicksBringsTheBarForwardAndSlidesItIn)
{
    TTickDuties duties;
    TTickInput in;
    in.PauseHeld = true;
    in.SlidOut = true;
    TTickActions act = duties.Tick(in);
    EXPECT_FALSE(act.BringToFront); // the first tick only counts
    act = duties.Tick(in);
    EXPECT_TRUE(act.BringToFront);
    EXPECT_TRUE(act.PlayGlick);
    EXPECT_TRUE(act.SlideIn);
    // It starts counting again.
    EXPECT_FALSE(duties.Tick(in).BringToFront);

    // A tick without Pause in between resets the count.
    TTickDuties tapped;
    tapped.Tick(in);
    in.PauseHeld = false;
    tapped.Tick(in);
    in.PauseHeld = true;
    EXPECT_FALSE(tapped.Tick(in).BringToFront);

    // A bar that already has the focus and is in place needs nothing.
    TTickDuties focused;
    in.SlidOut = false;
    in.Foreground = true;
    focused.Tick(in);
    EXPECT_FALSE(focused.Tick(in).BringToFront);
}

TEST(TickDuties, HoldingTheButtonOnTheStripCountsAsPause)
{
    TTickDuties duties;
    TTickInput in;
    in.SlidOut = true;
    in.PointerInForm = true;
    in.LeftButton = true;
    duties.Tick(in);
    EXPECT_TRUE(duties.Tick(in).SlideIn);
}

TEST(TickDuties, ShownDesktopBringsTheBarBackOnlyWhenNotOnTop)
{
    struct TCase {
        bool ShowOnWinD, OnTop, DesktopShown, Expected;
    } cases[] = {
        { true, false, true, true },
        { true, true, true, false },
        { false, false, true, false },
        { true, false, false, false },
    };
    for (const TCase& c : cases) {
        TTickDuties duties;
        TTickInput in;
        in.ShowOnWinD = c.ShowOnWinD;
        in.OnTop = c.OnTop;
        in.DesktopShown = c.DesktopShown;
        in.SlidOut = true;
        const TTickActions act = duties.Tick(in);
        EXPECT_EQ(act.BringToFront, c.Expected);
        EXPECT_EQ(act.SlideIn, c.Expected);
    }
}

TEST(TickDuties, PointerRestingOnTheSwitcherKeepsAwakeOnceAndReleasesOnce)
{
    TTickDuties duties;
    TTickInput in;
    in.PointerOnSwitcher = true;
    in.IdleSeconds = 15;
    EXPECT_EQ(duties.Tick(in).KeepAwake, -1);
    in.IdleSeconds = 16;
    EXPECT_EQ(duties.Tick(in).KeepAwake, 1);
    in.IdleSeconds = 40;
    EXPECT_EQ(duties.Tick(in).KeepAwake, -1); // asked once
    in.ButtonDown = true;
    EXPECT_EQ(duties.Tick(in).KeepAwake, 0);
    EXPECT_EQ(duties.Tick(in).KeepAwake, -1);
}

TEST(TickDuties, DragOverTheSwitcherFlipsPagesOnlyWithSeveralPages)
{
    TTickDuties duties;
    TTickInput in;
    in.Dragging = true;
    in.PointerOnSwitcher = true;
    in.Banks = 3;
    EXPECT_TRUE(duties.Tick(in).NextPage);
    in.Banks = 1;
    EXPECT_FALSE(duties.Tick(in).NextPage);
}

// The keep-awake request comes first: a tick that only counts the Pause key answers it too.
// During a drag nothing but the page flip happens; the Pause key and a shown desktop wait.
TEST(TickDuties, KeepAwakeFirstAndOnlyThePageFlipDuringADrag)
{
    TTickDuties counting;
    TTickInput in;
    in.PauseHeld = true;
    in.PointerInForm = true;
    in.PointerOnSwitcher = true;
    in.IdleSeconds = 16;
    const TTickActions first = counting.Tick(in);
    EXPECT_FALSE(first.BringToFront);
    EXPECT_EQ(first.KeepAwake, 1);

    TTickDuties dragging;
    in.Dragging = true;
    in.ButtonDown = true;
    in.Banks = 2;
    in.ShowOnWinD = true;
    in.DesktopShown = true;
    for (int tick = 0; tick < 3; ++tick) {
        const TTickActions act = dragging.Tick(in);
        EXPECT_FALSE(act.BringToFront) << "tick " << tick;
        EXPECT_FALSE(act.PlayGlick) << "tick " << tick;
        EXPECT_TRUE(act.NextPage) << "tick " << tick;
    }
    // The drag is over: the held Pause key counts from there.
    in.Dragging = false;
    in.PointerOnSwitcher = false;
    EXPECT_TRUE(dragging.Tick(in).BringToFront); // the shown desktop
    in.DesktopShown = false;
    EXPECT_TRUE(dragging.Tick(in).BringToFront); // Pause, held for the second tick
}

} // namespace
} // namespace qb
