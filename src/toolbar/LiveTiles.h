#pragma once

#include "toolbar/SpecialTiles.h"

#include <QString>

namespace qb {

class ISensors;

// The countdown's full time from its button's parameters: a number of seconds (3 when
// unreadable, kept within 3..5999), or minutes ":" seconds (at least 3 seconds).
int ParseCountDown(const QString& text);

// What the live tiles do to the bar on a tick, carried out by it.
class ILiveTileHost {
public:
    virtual ~ILiveTileHost() = default;
    // The clock layer is repainted with the current time and shown anew (it is visible).
    virtual void PaintClockLayer() = 0;
    // The countdown's picture is repainted at the icon width from CountDownValue; the bar
    // shows it (in the hover layer when that shows the tile, else by drawing the page).
    virtual void PaintCountDownTile() = 0;
    // The GPU tile's picture is repainted with this reading (negative: none).
    virtual void PaintGpuTile(int celsius) = 0;
    // The page is drawn anew (the battery tile is painted while the page is drawn).
    virtual void Redraw() = 0;
    // The countdown reached 0: the TimeIsUp sound.
    virtual void PlayTimeIsUp() = 0;
};

// What the one-second tick needs to know of the bar.
struct TLiveTickInput {
    TSpecialTiles Tiles;
    int CurPage = 0;
    int CellsPerPage = 1;
    bool SlidOut = false;
    bool Dragging = false;
    int DraggedButton = -1; // the button being dragged: its slot is empty until the drop
    int Second = 0; // of the current minute
    int IconW = 32;
    int CountDownPictureWidth = 0;
    QString CountDownParams; // of the countdown's button
};

// The live tiles' state and their part of the one-second tick: the running countdown, the
// clock's layer, the GPU and battery readings every ten seconds. Only what is on the shown page
// is painted, so a page without live tiles costs no drawing; a slid-out bar draws nothing.
class TLiveTiles {
public:
    TLiveTiles(ILiveTileHost& host, ISensors& sensors);

    void Tick(const TLiveTickInput& in);

    // After the button list changed: a countdown that is not running (paused, or just finished)
    // is set paused at its full time from `countDownParams`. True when its picture is to be
    // repainted. A tick that finds the countdown moved or new does this itself. A battery tile
    // without a reading yet asks the sensors for one.
    bool TilesFound(const TSpecialTiles& tiles, const QString& countDownParams);
    // A click on the countdown: a running, finished or stopped countdown is reset and paused,
    // a paused one runs on.
    void CountDownClick(const QString& params);

    // Seconds: > 0 running, 0 just finished, -1 stopped, < -1 paused at the absolute value.
    int CountDownValue = 0;
    // 0..100, 255 while unknown.
    int BatteryPercent = 255;
    bool OnMains = false;

private:
    bool OnShownPage(int button, const TLiveTickInput& in) const;

    int FCountDownButton = -1; // where the countdown was last found
    bool FGpuAsked = false; // the GPU was asked for a reading since its page came into view

    ILiveTileHost& FHost;
    ISensors& FSensors;
};

} // namespace qb
