#pragma once

#include <QString>

namespace qb {

// The brightness box's slider without the slider: its position runs from 0 at the top to 100
// at the bottom, the brightness the other way round.
class TBrightBoxState {
public:
    int Position = 0;
    // The position when the box opened; Escape goes back to it.
    int InitialPosition = 0;
    // The box shows a brightness it read, or says that it could read none.
    bool Known = false;

    int Brightness() const { return 100 - Position; }
    // A read value arrived: the slider goes there and Escape will go back to it.
    void BrightnessRead(int percent);
    // The wheel moves to the next multiple of 5 brighter (up) or darker.
    static int WheelPosition(int position, bool up);
    // Up arrow one step brighter, down one darker.
    static int ArrowPosition(int position, bool up);
    // What the field under the slider says.
    QString PercentText() const;
    // The slider handle's colour (0xRRGGBB): yellow at 100 %, darker towards olive at 0.
    static unsigned HandleColour(int brightness);
};

} // namespace qb
