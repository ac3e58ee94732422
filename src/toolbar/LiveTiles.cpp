#include "toolbar/LiveTiles.h"

#include "platform/ISensors.h"

#include <algorithm>
#include <cstdlib>

namespace qb {

namespace {

constexpr int KUnknownBattery = 255;
constexpr int KSensorPeriod = 10; // seconds between two readings of the GPU and the battery

} // namespace

int ParseCountDown(const QString& text)
{
    bool ok = false;
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        const int seconds = text.trimmed().toInt(&ok);
        return ok ? std::clamp(seconds, 3, 5999) : 3;
    }
    const int minutes = text.left(colon).trimmed().toInt(&ok);
    const int m = ok ? minutes : 0;
    const int seconds = text.mid(colon + 1).trimmed().toInt(&ok);
    const int s = ok ? seconds : 0;
    // At least 3 seconds as without ":": 1 would read as "stopped" and 0 as "just finished", and
    // such a countdown could never be started. Within int: a typed-in hour count must not wrap
    // into a negative (paused) value.
    return int(std::clamp(qint64(m) * 60 + s, qint64(3), qint64(1) << 30));
}

TLiveTiles::TLiveTiles(ILiveTileHost& host, ISensors& sensors)
    : FHost(host)
    , FSensors(sensors)
{
}

bool TLiveTiles::OnShownPage(int button, const TLiveTickInput& in) const
{
    return button >= 0 && in.CellsPerPage > 0 && button / in.CellsPerPage == in.CurPage;
}

void TLiveTiles::Tick(const TLiveTickInput& in)
{
    if (in.Tiles.CountDownButton != FCountDownButton && TilesFound(in.Tiles, in.CountDownParams))
        FHost.PaintCountDownTile();

    // Only a countdown that ran down rings and stops: 0 is also the start value before any
    // countdown was found, which a bar without one keeps (quiet) until one is put on it.
    bool ranDown = false;
    if (CountDownValue > 0) {
        --CountDownValue;
        ranDown = CountDownValue == 0;
    }

    // A dragged tile's slot stays empty until the drop; the tile itself goes on running.
    const bool countDownDragged = in.Dragging && in.DraggedButton == in.Tiles.CountDownButton;
    const bool clockShown = !in.SlidOut && OnShownPage(in.Tiles.ClockButton, in)
        && !(in.Dragging && in.DraggedButton == in.Tiles.ClockButton);
    const bool countDownShown
        = OnShownPage(in.Tiles.CountDownButton, in) && CountDownValue >= 0 && !countDownDragged;
    if (clockShown)
        FHost.PaintClockLayer();

    // The GPU tile's page came into view: its reading (made in the background) is asked for now,
    // so the next tenth second paints a temperature and not "?".
    const bool gpuShown = !in.SlidOut && OnShownPage(in.Tiles.GpuButton, in);
    const bool sensorSecond = !in.Dragging && !in.SlidOut && in.Second % KSensorPeriod == 0;
    if (gpuShown && !FGpuAsked && !sensorSecond)
        FSensors.GpuTemperature();
    FGpuAsked = gpuShown;

    if (sensorSecond) {
        bool redraw = false;
        if (OnShownPage(in.Tiles.GpuButton, in)) {
            FHost.PaintGpuTile(FSensors.GpuTemperature().value_or(-1));
            redraw = true;
        }
        if (in.Tiles.BatteryButton >= 0) {
            const auto battery = FSensors.Battery();
            const int percent = battery ? std::clamp(battery->Percent, 0, 100) : KUnknownBattery;
            const bool mains = battery && battery->OnMains;
            const bool changed = percent != BatteryPercent || mains != OnMains;
            BatteryPercent = percent;
            OnMains = mains;
            redraw = redraw || (changed && OnShownPage(in.Tiles.BatteryButton, in));
        }
        if (redraw)
            FHost.Redraw();
    }

    if (countDownShown && !in.SlidOut)
        FHost.PaintCountDownTile();

    if (CountDownValue == 0 && ranDown) {
        CountDownValue = -1;
        FHost.PlayTimeIsUp();
    }

    if (in.Tiles.CountDownButton >= 0 && CountDownValue < 0 && in.CountDownPictureWidth != in.IconW
        && !countDownDragged)
        FHost.PaintCountDownTile();
}

bool TLiveTiles::TilesFound(const TSpecialTiles& tiles, const QString& countDownParams)
{
    FCountDownButton = tiles.CountDownButton;
    // Sensors read in the background: asked now, the first tenth second has a reading to show.
    if (tiles.BatteryButton >= 0 && BatteryPercent > 100)
        FSensors.Battery();
    if (tiles.CountDownButton < 0)
        return false;
    if (CountDownValue <= 0 && CountDownValue != -1)
        CountDownValue = -ParseCountDown(countDownParams);
    return CountDownValue != -1;
}

void TLiveTiles::CountDownClick(const QString& params)
{
    if (CountDownValue >= -1)
        CountDownValue = -ParseCountDown(params);
    else
        CountDownValue = std::abs(CountDownValue);
}

} // namespace qb
