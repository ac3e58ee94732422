#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QtGlobal>

#include <optional>

namespace qb {

// The curves of the popup animations, t from 0 to 1.
double EaseInCubic(double t);
double EaseInOutCubic(double t);
double EaseOutBounce(double t);

enum class TEaseCurve { InCubic, InOutCubic, OutBounce };

// One eased run from 0 to 1 over `Duration` ms from `Start` (clock ticks): the curve's value
// while it runs, exactly 1 from its end on.
struct TEaseRun {
    TEaseCurve Curve = TEaseCurve::InOutCubic;
    qint64 Start = 0;
    int Duration = 0;

    double Value(qint64 now) const;
    bool Done(qint64 now) const { return now - Start >= Duration; }
};

// Where one popup is and how opaque, over time: the slide in from the edge of the work area
// with its overshoot and bounce back, the slide out, the attention jump and the move that
// closes a gap in the stack. Steps are taken from the clock; nothing here waits.
class TPopupMotion {
public:
    enum class TPhase { Waiting, SlidingIn, Bouncing, Shown, JumpingIn, JumpingBack, SlidingOut, Released };

    struct TConfig {
        QRect WorkArea;
        QSize Size;
        int Speed = 750;
        int MaxAlpha = 255;
        bool Reverse = false;
    };

    // Off the screen until it slides (at the screen's bottom-right corner).
    TPopupMotion() = default;

    // Starts the slide in at `top` (the popup's resting place in the stack).
    void SlideIn(const TConfig& config, int top, qint64 now);
    // Starts the slide out from where it is.
    void SlideOut(qint64 now);
    // Starts the attention jump: inwards by 32 pixels, then bouncing back.
    void Jump(qint64 now);
    // Moves the resting top by `delta` over `durationMs`, bouncing (the gap below or above
    // closes). Starts from where the popup shows now.
    void MoveTop(int delta, int durationMs, qint64 now);
    // The user moved the popup to `topLeft`; it stays there (a jump under way ends).
    void Place(QPoint topLeft);
    // The work area changed: a popup at rest goes to its right edge.
    void SetWorkArea(const QRect& workArea);

    // Takes the positions at `now`; returns whether anything still moves afterwards.
    bool Step(qint64 now);

    TPhase Phase() const { return FPhase; }
    // Enabled: slid in, reacts to the pointer (also while it jumps).
    bool Enabled() const { return FEnabled; }
    bool Animating() const;
    QPoint Pos() const { return { FLeft, FTop }; }
    QRect Rect() const { return QRect(QPoint(FLeft, FTop), FConfig.Size); }
    // The top it rests at once every move has ended.
    int RestingTop() const { return FRestingTop; }
    // The constant alpha, 0..255.
    int Alpha() const { return FAlpha; }

private:
    void StepSlide(qint64 now);
    void StepTop(qint64 now);

    TConfig FConfig;
    TPhase FPhase = TPhase::Waiting;
    TEaseRun FRun;
    bool FEnabled = false;
    bool FDocked = false;
    int FLeft = 0;
    int FTop = 0;
    int FAlpha = 0;
    int FBase = 0; // B of the bounce, X of the jump
    int FBounceDir = 32;
    // The move of the top.
    bool FTopMoving = false;
    TEaseRun FTopRun;
    int FTopFrom = 0;
    int FRestingTop = 0;
};

// The top at which a popup slides in: above (or, `topDown`, below) the last popup of the stack
// `last`; or, as the first of a stack, at the bottom (top) of the work area and clear of the
// toolbar when it would sit on it. `left` is where it will rest.
struct TStackPlace {
    QRect WorkArea;
    QSize Size;
    int Margin = 2;
    bool TopDown = false;
    bool Reverse = false;
    // The resting rectangle of the stack's last popup, when there is one.
    std::optional<QRect> Last;
    QRect Toolbar;
};
int StackTop(const TStackPlace& place);
// Whether a popup at `top` lies within the work area (the first of a stack always fits).
bool FitsWorkArea(const TStackPlace& place, int top);

} // namespace qb
