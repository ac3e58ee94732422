#pragma once

#include "tools/BrightBox.h"

#include <QWidget>

class QLabel;
class QSlider;

namespace qb {

class IBrightness;
class IInput;

// The brightness box: a slider and the percentage, opened at the pointer; it sets the
// brightness of the monitor it is on and closes when it loses the focus, when the slider is
// released, or on Enter or Escape.
class TBrightBox1 final : public QWidget {
public:
    // `brightness` null: no monitor can be changed; the box says so.
    TBrightBox1(IBrightness* brightness, IInput& input, QWidget* parent = nullptr);

    // Opens the box at the pointer and reads the monitor's brightness; nothing when it is open.
    void ShowBox();

    const TBrightBoxState& State() const { return FState; }
    QSlider* Slider() const { return FSlider; }
    QLabel* PercentPanel() const { return FPercent; }
    // The output of the monitor the box was opened on.
    QString Output() const { return FOutput; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ReadDone(const QString& output, int percent);
    void SliderMoved(int position);
    void ShowState();

    IBrightness* FBrightness;
    IInput& FInput;
    QSlider* FSlider;
    QLabel* FPercent;
    TBrightBoxState FState;
    QString FOutput;
    bool FIsVisible = false;
    // The user moved the slider since the box opened: a brightness read later does not move it
    // when the moves were set.
    bool FUserMoved = false;
};

} // namespace qb
