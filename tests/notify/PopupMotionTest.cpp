/*
 * Checks the easing curves and TPopupMotion, a clock-driven state machine for one popup. SlideIn
 * starts it, and Step(now) advances it to an absolute time in milliseconds and returns whether it
 * still animates. Jump, SlideOut, MoveTop and Place change its course. Position, alpha and phase
 * are read after each Step. StackTop and FitsWorkArea place later popups above or below the last
 * one inside the work area.
 */
#include "notify/PopupMotion.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

using P = TPopupMotion::TPhase;

const QRect KWorkArea(0, 0, 1280, 1000);
// Work area 1280 by 1000, popup 200 by 80. Each slide or bounce below lasts 750 ms, alpha rises to
// 255 and the popup is not reversed.
const TPopupMotion::TConfig KConfig { KWorkArea, QSize(200, 80), 750, 255, false };

TEST(PopupCurves, ValuesAtChosenPoints)
{
    // In-cubic at 0.5 is 0.5^3. In-out cubic gives 4 x 0.25^3 = 0.0625 at 0.25 and 1 - 0.0625 =
    // 0.9375 at 0.75. The bounce at 0.2 is 7.5625 x 0.04 = 0.3025, and it first reaches 1 at 4/11.
    EXPECT_DOUBLE_EQ(EaseInCubic(0.5), 0.125);
    EXPECT_DOUBLE_EQ(EaseInOutCubic(0.25), 0.0625);
    EXPECT_DOUBLE_EQ(EaseInOutCubic(0.5), 0.5);
    EXPECT_DOUBLE_EQ(EaseInOutCubic(0.75), 0.9375);
    EXPECT_DOUBLE_EQ(EaseOutBounce(0.2), 0.3025);
    EXPECT_NEAR(EaseOutBounce(4.0 / 11), 1.0, 1e-12);
    EXPECT_NEAR(EaseOutBounce(0.5), 0.71875, 1e-12);
    EXPECT_NEAR(EaseOutBounce(1.0), 1.0, 1e-12);
    // A run that has reached its end gives exactly 1, and a time before its start gives 0.
    EXPECT_DOUBLE_EQ((TEaseRun { TEaseCurve::InCubic, 100, 0 }.Value(100)), 1.0);
    EXPECT_DOUBLE_EQ((TEaseRun { TEaseCurve::InCubic, 100, 400 }.Value(99)), 0.0);
}

TEST(PopupMotion, SlidesInWithOvershootAndBouncesBack)
{
    TPopupMotion m;
    // The resting left is 1280 - 200 = 1080. The slide starts at the right edge and travels 232
    // pixels to 32 beyond rest, then bounces the 32 back over another 750 ms.
    m.SlideIn(KConfig, 920, 1000);
    struct Instant {
        qint64 At;
        int Left;
        int Alpha;
        P Phase;
    };
    const Instant instants[] = {
        { 1000, 1280, 0, P::SlidingIn },
        { 1375, 1164, 128, P::SlidingIn }, // half way: 116 of 232 pixels, half opaque
        { 1750, 1048, 255, P::Bouncing }, // 32 pixels beyond its place
        { 1900, 1058, 255, P::Bouncing }, // the bounce at 0.2: 32 x 0.3025
        { 2125, 1071, 255, P::Bouncing }, // at 0.5: 32 x 0.71875
        { 2500, 1080, 255, P::Shown },
    };
    for (const Instant& i : instants) {
        m.Step(i.At);
        EXPECT_EQ(m.Pos(), QPoint(i.Left, 920)) << i.At;
        EXPECT_EQ(m.Alpha(), i.Alpha) << i.At;
        EXPECT_EQ(m.Phase(), i.Phase) << i.At;
    }
    // Only after motion ends is the popup enabled and no longer animating.
    EXPECT_TRUE(m.Enabled());
    EXPECT_FALSE(m.Animating());
}

TEST(PopupMotion, ACoarseClockGivesTheSameEnd)
{
    TPopupMotion m;
    m.SlideIn(KConfig, 920, 0);
    // One Step far past both runs lands at rest and reports nothing left to animate.
    EXPECT_FALSE(m.Step(5000));
    EXPECT_EQ(m.Pos(), QPoint(1080, 920));
    EXPECT_TRUE(m.Enabled());
    // Between the slide and the bounce the phase changes at the slide's end, not at the tick.
    TPopupMotion n;
    n.SlideIn(KConfig, 920, 0);
    n.Step(900);
    // The slide ended at 750, so at 900 the bounce has run 150 ms, which is 0.2, giving 32 x
    // 0.3025, about 10 pixels.
    EXPECT_EQ(n.Pos().x(), 1048 + 10);
}

TEST(PopupMotion, ReversedSlidesInFromTheLeft)
{
    TPopupMotion m;
    TPopupMotion::TConfig config = KConfig;
    config.Reverse = true;
    m.SlideIn(config, 920, 0);
    m.Step(0);
    // Reversed, the popup starts fully off the left edge at -200 and overshoots to 32.
    EXPECT_EQ(m.Pos().x(), -200);
    m.Step(749);
    EXPECT_EQ(m.Pos().x(), 32);
    // The bounce starts two pixels further in and ends two pixels short of the edge.
    m.Step(750);
    EXPECT_EQ(m.Pos().x(), 34);
    m.Step(1499);
    EXPECT_LE(m.Pos().x(), 3);
    m.Step(1500);
    EXPECT_EQ(m.Pos().x(), 0);
}

TEST(PopupMotion, JumpsInwardsAndBouncesBack)
{
    TPopupMotion m;
    m.SlideIn(KConfig, 920, 0);
    m.Step(2000);
    // A jump moves 32 pixels inward with in-cubic over 750 ms, then bounces back.
    m.Jump(3000);
    m.Step(3375);
    EXPECT_EQ(m.Pos().x(), 1076); // 32 x 0.5^3
    m.Step(3750);
    EXPECT_EQ(m.Pos().x(), 1048);
    EXPECT_EQ(m.Phase(), P::JumpingBack);
    // At 175 ms into the return the bounce is at 0.5, giving 1048 + 23. The return therefore lasts
    // 350 ms and ends at 4100.
    m.Step(3925);
    EXPECT_EQ(m.Pos().x(), 1071);
    EXPECT_FALSE(m.Step(4100));
    EXPECT_EQ(m.Pos().x(), 1080);
    EXPECT_EQ(m.Phase(), P::Shown);
    EXPECT_TRUE(m.Enabled());

    // Dragged away while it jumps, it stays where it was put.
    m.Jump(5000);
    m.Step(5375);
    // Place during a jump ends all motion where the popup was put, and the phase becomes Shown.
    m.Place(QPoint(400, 300));
    EXPECT_FALSE(m.Step(5500));
    EXPECT_EQ(m.Pos(), QPoint(400, 300));
    EXPECT_EQ(m.Phase(), P::Shown);
}

TEST(PopupMotion, SlidesOutToTheEdgeOrFadesWhereItWasPut)
{
    TPopupMotion m;
    m.SlideIn(KConfig, 920, 0);
    m.Step(2000);
    // Sliding out disables the popup at once. It moves 200 pixels to the edge while fading, so it
    // is halfway at 375 ms, with 128 alpha.
    m.SlideOut(5000);
    EXPECT_FALSE(m.Enabled());
    m.Step(5375);
    EXPECT_EQ(m.Pos().x(), 1180);
    EXPECT_EQ(m.Alpha(), 128);
    m.Step(5750);
    EXPECT_EQ(m.Pos().x(), 1280);
    EXPECT_EQ(m.Alpha(), 0);
    EXPECT_EQ(m.Phase(), P::Released);

    TPopupMotion moved;
    moved.SlideIn(KConfig, 920, 0);
    moved.Step(2000);
    moved.Place(QPoint(500, 300));
    // After Place, sliding out only fades the popup in place.
    moved.SlideOut(3000);
    moved.Step(3375);
    EXPECT_EQ(moved.Pos(), QPoint(500, 300));
    EXPECT_EQ(moved.Alpha(), 128);
}

TEST(PopupMotion, MovesItsTopIntoAGapWithABounce)
{
    TPopupMotion m;
    m.SlideIn(KConfig, 838, 0);
    m.Step(2000);
    // The top moves 82 pixels down over 410 ms, and RestingTop reports the target at once. At 82
    // ms, which is 0.2, it has moved 82 x 0.3025, about 25 pixels.
    m.MoveTop(82, 410, 3000);
    EXPECT_EQ(m.RestingTop(), 920);
    m.Step(3082);
    EXPECT_EQ(m.Pos().y(), 838 + 25); // 82 x 0.3025
    EXPECT_FALSE(m.Step(3410));
    EXPECT_EQ(m.Pos().y(), 920);
}

TEST(StackTop, FirstPopupAtTheWorkAreaEdgeAndClearOfTheToolbar)
{
    // The 2 is the spacing between popup and neighbour. Bottom-up, the first top is 1000 - 80 =
    // 920.
    TStackPlace place { KWorkArea, QSize(200, 80), 2, false, false, std::nullopt, QRect() };
    EXPECT_EQ(StackTop(place), 920);
    place.Toolbar = QRect(1000, 900, 280, 100);
    // A toolbar on the popup's side pushes it up: 900 - 80 - 2 = 818.
    EXPECT_EQ(StackTop(place), 900 - 80 - 2);
    place.Toolbar = QRect(0, 900, 280, 100); // on the other side: no matter
    EXPECT_EQ(StackTop(place), 920);

    place.TopDown = true;
    EXPECT_EQ(StackTop(place), 0);
    place.Toolbar = QRect(1000, 0, 280, 60);
    // Top-down with a toolbar ending at 60, the top becomes 60 + 2 = 62.
    EXPECT_EQ(StackTop(place), 62);
}

TEST(StackTop, LaterPopupsAboveOrBelowTheLastAndOnlyWhileTheyFit)
{
    TStackPlace place { KWorkArea, QSize(200, 80), 2, false, false, QRect(1080, 920, 200, 80), QRect() };
    // Above the last popup: 920 - 80 - 2 = 838.
    EXPECT_EQ(StackTop(place), 838);
    EXPECT_TRUE(FitsWorkArea(place, 838));
    place.Last = QRect(1080, 40, 200, 80);
    // 40 - 82 = -42 is above the work area, so the popup does not fit.
    EXPECT_EQ(StackTop(place), -42);
    EXPECT_FALSE(FitsWorkArea(place, -42));

    place.TopDown = true;
    place.Last = QRect(1080, 0, 200, 80);
    // Top-down, below the last popup: 0 + 80 + 2 = 82. After a last popup at 900 the next would
    // start at 982 and overrun the bottom.
    EXPECT_EQ(StackTop(place), 82);
    place.Last = QRect(1080, 900, 200, 80);
    EXPECT_FALSE(FitsWorkArea(place, StackTop(place)));
}

} // namespace
} // namespace qb
