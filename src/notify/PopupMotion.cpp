/*
 * Computes where a popup sits and how opaque it is as a function of clock time. TPopupMotion is a
 * phase machine: SlideIn, SlideOut and Jump start an eased TEaseRun for the horizontal phases, and
 * MoveTop starts a second run for the top. Step reads both runs at the given time, and the caller
 * then shows Pos and Alpha. SlideIn has to come first because it stores the configuration the
 * other calls read. StackTop and FitsWorkArea choose and check the top of a new popup in a stack.
 */
#include "notify/PopupMotion.h"

#include "raster/Round.h"

#include <algorithm>

namespace qb {

namespace {

// Right and bottom edges as the popup rules use them: the first pixel outside.
int RightOf(const QRect& r)
{
    return r.x() + r.width();
}
int BottomOf(const QRect& r)
{
    return r.y() + r.height();
}

// How far past its resting place the slide in goes, and how deep the attention jump reaches; the
// jump back's duration does not follow the configured speed.
constexpr int KOvershoot = 32;
constexpr int KJumpBackMs = 350;

} // namespace

double EaseInCubic(double t)
{
    return t * t * t;
}

// Both halves give 0.5 at t = 0.5, so the curve has no step there.
double EaseInOutCubic(double t)
{
    if (t < 0.5)
        return 4 * t * t * t;
    const double u = 2 * t - 2;
    return 0.5 * u * u * u + 1;
}

// Gives 0 at t = 0 and, in the last piece, 10.8 - 20.52 + 10.72 = 1 at t = 1.
double EaseOutBounce(double t)
{
    if (t < 4.0 / 11.0)
        return 121 * t * t / 16;
    if (t < 8.0 / 11.0)
        return 9.075 * t * t - 9.9 * t + 3.4;
    if (t < 0.9)
        return 12.0664819944598 * t * t - 19.6354570637119 * t + 8.89806094182825;
    return 10.8 * t * t - 20.52 * t + 10.72;
}

// A time before Start counts as 0, and a zero or negative duration is finished at once. For
// example, with Duration 750, 375 ms in, InOutCubic gives 0.5.
double TEaseRun::Value(qint64 now) const
{
    const qint64 elapsed = now - Start;
    if (Duration <= 0 || elapsed >= Duration)
        return 1.0;
    const double t = std::max<qint64>(0, elapsed) / double(Duration);
    switch (Curve) {
    case TEaseCurve::InCubic:
        return EaseInCubic(t);
    case TEaseCurve::InOutCubic:
        return EaseInOutCubic(t);
    case TEaseCurve::OutBounce:
        return EaseOutBounce(t);
    }
    return 1.0;
}

void TPopupMotion::SlideIn(const TConfig& config, int top, qint64 now)
{
    FConfig = config;
    FTop = FRestingTop = top;
    // Starts just outside the work area: at its right edge, or a full width to the left of its
    // left edge when reversed.
    FLeft = config.Reverse ? config.WorkArea.left() - config.Size.width() : RightOf(config.WorkArea);
    FAlpha = 0;
    FEnabled = false;
    FPhase = TPhase::SlidingIn;
    FRun = { TEaseCurve::InOutCubic, now, config.Speed };
}

void TPopupMotion::SlideOut(qint64 now)
{
    if (FPhase == TPhase::SlidingOut || FPhase == TPhase::Released)
        return;
    FEnabled = false;
    const QRect& wa = FConfig.WorkArea;
    // Docked means resting at its edge. Only then does the slide out move the popup; otherwise it
    // fades where the user left it.
    FDocked = (FLeft + FConfig.Size.width() == RightOf(wa) && !FConfig.Reverse)
        || (FLeft == wa.left() && FConfig.Reverse);
    FPhase = TPhase::SlidingOut;
    FRun = { TEaseCurve::InOutCubic, now, FConfig.Speed };
}

void TPopupMotion::Jump(qint64 now)
{
    // Only a shown popup jumps, and FBase keeps the left it jumps from.
    if (FPhase != TPhase::Shown)
        return;
    FBase = FLeft;
    FPhase = TPhase::JumpingIn;
    FRun = { TEaseCurve::InCubic, now, FConfig.Speed };
}

void TPopupMotion::MoveTop(int delta, int durationMs, qint64 now)
{
    // Starting from the top as shown lets a new move take over from one under way, and the deltas
    // add up on the resting top.
    FTopFrom = FTop;
    FRestingTop += delta;
    FTopRun = { TEaseCurve::OutBounce, now, durationMs };
    FTopMoving = true;
}

void TPopupMotion::Place(QPoint topLeft)
{
    // A jump under way ends: it would pull the popup back to the edge it rested at.
    if (FPhase == TPhase::JumpingIn || FPhase == TPhase::JumpingBack)
        FPhase = TPhase::Shown;
    FLeft = topLeft.x();
    FTop = FRestingTop = topLeft.y();
    FTopMoving = false;
}

void TPopupMotion::SetWorkArea(const QRect& workArea)
{
    FConfig.WorkArea = workArea;
    // A slide under way overwrites FLeft from the new area at its next Step.
    FLeft = RightOf(workArea) - FConfig.Size.width();
}

bool TPopupMotion::Animating() const
{
    switch (FPhase) {
    case TPhase::SlidingIn:
    case TPhase::Bouncing:
    case TPhase::JumpingIn:
    case TPhase::JumpingBack:
    case TPhase::SlidingOut:
        return true;
    default:
        return FTopMoving;
    }
}

bool TPopupMotion::Step(qint64 now)
{
    StepSlide(now);
    StepTop(now);
    return Animating();
}

void TPopupMotion::StepSlide(qint64 now)
{
    const QRect& wa = FConfig.WorkArea;
    const int width = FConfig.Size.width();
    // A phase that ended hands over to the next at the instant it ended, so the positions do
    // not depend on how often the clock is read.
    for (;;) {
        const double x = FRun.Value(now);
        const qint64 end = FRun.Start + FRun.Duration;
        switch (FPhase) {
        case TPhase::SlidingIn: {
            const int f = RoundHalfEven((width + KOvershoot) * x);
            // Example with the work area's right edge at 1920 and width 300: x = 1 gives f = 332
            // and left 1588, 32 pixels inside the resting 1620, which the bounce then reaches.
            FLeft = FConfig.Reverse ? wa.left() + f - width : RightOf(wa) - f;
            FAlpha = RoundHalfEven(FConfig.MaxAlpha * x);
            if (!FRun.Done(now))
                return;
            FBounceDir = KOvershoot;
            FBase = FLeft;
            if (FConfig.Reverse) {
                FBounceDir = -KOvershoot;
                FBase = FLeft + 2;
            }
            FPhase = TPhase::Bouncing;
            // The next run starts at the old run's end, not at now, so one late Step can pass
            // through several phases.
            FRun = { TEaseCurve::OutBounce, end, FConfig.Speed };
            continue;
        }
        case TPhase::Bouncing:
            FLeft = FBase + RoundHalfEven(FBounceDir * x);
            if (!FRun.Done(now))
                return;
            FLeft = FConfig.Reverse ? wa.left() : RightOf(wa) - width;
            FEnabled = true;
            FAlpha = FConfig.MaxAlpha;
            FPhase = TPhase::Shown;
            return;
        case TPhase::JumpingIn: {
            const int d = FConfig.Reverse ? -1 : 1;
            FLeft = FBase - RoundHalfEven(KOvershoot * x) * d;
            if (!FRun.Done(now))
                return;
            FBase = FLeft;
            FPhase = TPhase::JumpingBack;
            FRun = { TEaseCurve::OutBounce, end, KJumpBackMs };
            continue;
        }
        case TPhase::JumpingBack: {
            const int d = FConfig.Reverse ? -1 : 1;
            FLeft = FBase + RoundHalfEven(KOvershoot * x) * d;
            if (FRun.Done(now))
                FPhase = TPhase::Shown;
            return;
        }
        case TPhase::SlidingOut: {
            // f is the width still inside the work area: for width 300 at x = 0.5 it is 150.
            const int f = width - RoundHalfEven(width * x);
            if (FDocked)
                FLeft = FConfig.Reverse ? wa.left() + f - width : RightOf(wa) - f;
            FAlpha = RoundHalfEven(FConfig.MaxAlpha * (1 - x));
            if (FRun.Done(now))
                FPhase = TPhase::Released;
            return;
        }
        default:
            return;
        }
    }
}

void TPopupMotion::StepTop(qint64 now)
{
    if (!FTopMoving)
        return;
    FTop = FTopFrom + RoundHalfEven((FRestingTop - FTopFrom) * FTopRun.Value(now));
    // At the end the top is set to the resting top exactly and the move stops.
    if (FTopRun.Done(now)) {
        FTop = FRestingTop;
        FTopMoving = false;
    }
}

int StackTop(const TStackPlace& place)
{
    const int height = place.Size.height();
    if (place.Last)
        return place.TopDown ? BottomOf(*place.Last) + place.Margin
                             : place.Last->top() - height - place.Margin;
    const QRect& wa = place.WorkArea;
    int top = place.TopDown ? wa.top() : BottomOf(wa) - height;
    const int left = place.Reverse ? wa.left() : RightOf(wa) - place.Size.width();
    // Only the first popup of a stack steps clear of the toolbar: below it by its height plus the
    // margin, or above it.
    if (!place.Toolbar.isEmpty() && QRect(QPoint(left, top), place.Size).intersects(place.Toolbar))
        top = place.TopDown ? top + place.Toolbar.height() + place.Margin
                            : place.Toolbar.top() - height - place.Margin;
    return top;
}

bool FitsWorkArea(const TStackPlace& place, int top)
{
    if (!place.Last)
        return true;
    // Checks only the side the stack grows towards.
    return place.TopDown ? top + place.Size.height() <= BottomOf(place.WorkArea)
                         : top >= place.WorkArea.top();
}

} // namespace qb
