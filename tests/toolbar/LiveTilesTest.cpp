#include "toolbar/LiveTiles.h"

#include "platform/fake/FakeSensors.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

// What the tiles asked of the bar, one letter per call: C clock layer, D countdown, G GPU,
// R redraw, T time is up.
struct TRecordingHost final : ILiveTileHost {
    void PaintClockLayer() override { Calls += 'C'; }
    void PaintCountDownTile() override { Calls += 'D'; }
    void PaintGpuTile(int celsius) override
    {
        Calls += 'G';
        Gpu = celsius;
    }
    void Redraw() override { Calls += 'R'; }
    void PlayTimeIsUp() override { Calls += 'T'; }

    std::string Calls;
    int Gpu = 0;
};

struct TTiles {
    TRecordingHost Host;
    FakeSensors Sensors;
    TLiveTiles Live { Host, Sensors };
    TLiveTickInput In;
    int Second = 0;

    TTiles()
    {
        In.CellsPerPage = 8;
        In.IconW = 32;
        In.CountDownPictureWidth = 32;
    }
    // `n` ticks, a second apart.
    std::string Run(int n)
    {
        Host.Calls.clear();
        for (int i = 0; i < n; ++i) {
            In.Second = Second;
            Second = (Second + 1) % 60;
            Live.Tick(In);
        }
        return Host.Calls;
    }
};

TEST(ParseCountDown, SecondsOrMinutesAndSeconds)
{
    const struct {
        const char* Text;
        int Seconds;
    } cases[] = { { "90", 90 }, { "2", 3 }, { "9999", 5999 }, { "", 3 }, { "abc", 3 }, { "-5", 3 },
        { "1:30", 90 }, { "0:05", 5 }, { "2:", 120 }, { ":45", 45 }, { "x:10", 10 }, { "1:2:3", 60 },
        { "100:00", 6000 }, { " 5 ", 5 }, { "0:01", 3 }, { "0:00", 3 }, { ":", 3 }, { "-1:30", 3 } };
    for (const auto& c : cases)
        EXPECT_EQ(ParseCountDown(QString::fromUtf8(c.Text)), c.Seconds) << c.Text;
}

TEST(LiveTiles, CountDownPausesRunsRingsOnceAndResets)
{
    TTiles t;
    t.In.Tiles.CountDownButton = 2;
    EXPECT_TRUE(t.Live.TilesFound(t.In.Tiles, QStringLiteral("1:30")));
    EXPECT_EQ(t.Live.CountDownValue, -90); // paused at its full time
    EXPECT_EQ(t.Run(5), "");
    EXPECT_EQ(t.Live.CountDownValue, -90);

    t.Live.CountDownClick(QStringLiteral("1:30"));
    EXPECT_EQ(t.Live.CountDownValue, 90);
    // Each second repaints the tile; the 90th reaches 0, paints 0:00 and rings, once.
    EXPECT_EQ(t.Run(89), std::string(89, 'D'));
    EXPECT_EQ(t.Live.CountDownValue, 1);
    EXPECT_EQ(t.Run(1), "DT");
    EXPECT_EQ(t.Live.CountDownValue, -1);
    EXPECT_EQ(t.Run(10), "");

    // A click resets the stopped countdown to its full time, paused.
    t.Live.CountDownClick(QStringLiteral("1:30"));
    EXPECT_EQ(t.Live.CountDownValue, -90);
    // A paused countdown runs on from where it was; a running one is reset.
    t.Live.CountDownClick(QStringLiteral("1:30"));
    t.Run(10);
    EXPECT_EQ(t.Live.CountDownValue, 80);
    t.Live.CountDownClick(QStringLiteral("1:30"));
    EXPECT_EQ(t.Live.CountDownValue, -90);
    t.Live.CountDownClick(QStringLiteral("1:30"));
    EXPECT_EQ(t.Live.CountDownValue, 90);

    // Found again (after an edit), a running countdown runs on; a stopped one stays stopped.
    EXPECT_TRUE(t.Live.TilesFound(t.In.Tiles, QStringLiteral("10")));
    EXPECT_EQ(t.Live.CountDownValue, 90);
    t.Live.CountDownValue = -1;
    EXPECT_FALSE(t.Live.TilesFound(t.In.Tiles, QStringLiteral("10")));
    EXPECT_EQ(t.Live.CountDownValue, -1);
}

TEST(LiveTiles, ABarWithoutACountDownNeverRings)
{
    TTiles t;
    EXPECT_EQ(t.Live.CountDownValue, 0); // "just finished" until a countdown is found
    EXPECT_EQ(t.Run(3), "");
    t.In.Tiles.ClockButton = 0;
    EXPECT_EQ(t.Run(3), "CCC");
}

TEST(LiveTiles, ANewCountDownTileStartsPausedWithoutRinging)
{
    TTiles t;
    t.Live.TilesFound(t.In.Tiles, QString()); // none at start-up
    EXPECT_EQ(t.Run(3), "");
    t.In.Tiles.CountDownButton = 4; // put there by the menu, between two ticks
    t.In.CountDownParams = QStringLiteral("45");
    EXPECT_EQ(t.Run(3), "D");
    EXPECT_EQ(t.Live.CountDownValue, -45);
}

TEST(LiveTiles, CountDownOnAnotherPageRunsAndRingsWithoutPainting)
{
    TTiles t;
    t.In.Tiles.CountDownButton = 9; // page 1
    t.Live.TilesFound(t.In.Tiles, QStringLiteral("3"));
    t.Live.CountDownClick(QStringLiteral("3"));
    EXPECT_EQ(t.Run(3), "T");
    // After an icon-size change the stopped tile is repainted at the new width.
    t.In.IconW = 48;
    EXPECT_EQ(t.Run(1), "D");
}

TEST(LiveTiles, GpuIsReadEveryTenSecondsOnlyWhileItsPageIsShown)
{
    TTiles t;
    t.In.Tiles.GpuButton = 3;
    t.Sensors.GpuValue = 57;
    EXPECT_EQ(t.Run(60), "GRGRGRGRGRGR");
    EXPECT_EQ(t.Sensors.GpuReads, 6);
    EXPECT_EQ(t.Host.Gpu, 57);

    t.Sensors.GpuValue.reset();
    t.Run(10);
    EXPECT_EQ(t.Host.Gpu, -1); // no reading: "?"

    t.In.CurPage = 1;
    t.Sensors.GpuReads = 0;
    EXPECT_EQ(t.Run(60), "");
    EXPECT_EQ(t.Sensors.GpuReads, 0);

    t.In.CurPage = 0;
    t.In.SlidOut = true;
    EXPECT_EQ(t.Run(60), "");
    EXPECT_EQ(t.Sensors.GpuReads, 0);
}

// Sensors as the desktop's are: a question starts a reading in the background and is answered
// with the last reading made, so the first answer is "nothing read yet".
class TBackgroundSensors final : public ISensors {
public:
    std::optional<TBatteryState> Battery() override { return std::nullopt; }
    std::optional<int> GpuTemperature() override
    {
        const std::optional<int> last = FRead;
        FRead = Gpu;
        return last;
    }
    std::optional<int> Gpu;

private:
    std::optional<int> FRead;
};

TEST(LiveTiles, GpuShowsItsTemperatureAtTheFirstTenthSecondAfterItsPageComesIntoView)
{
    TRecordingHost host;
    TBackgroundSensors sensors;
    sensors.Gpu = 57;
    TLiveTiles live(host, sensors);
    TLiveTickInput in;
    in.CellsPerPage = 8;
    in.IconW = 32;
    in.Tiles.GpuButton = 11; // on page 1
    for (int second = 3; second <= 10; ++second) {
        in.CurPage = second < 5 ? 0 : 1; // flipped to its page at second 5
        in.Second = second;
        live.Tick(in);
    }
    EXPECT_EQ(host.Calls, "GR");
    EXPECT_EQ(host.Gpu, 57);
}

TEST(LiveTiles, BatteryChangeRedrawsItsPage)
{
    TTiles t;
    t.In.Tiles.BatteryButton = 1;
    EXPECT_EQ(t.Live.BatteryPercent, 255);
    // Found, the tile asks for a first reading at once.
    t.Live.TilesFound(t.In.Tiles, QString());
    EXPECT_EQ(t.Sensors.BatteryReads, 1);
    t.Sensors.BatteryValue = TBatteryState { 80, false, false };
    EXPECT_EQ(t.Run(10), "R");
    EXPECT_EQ(t.Live.BatteryPercent, 80);
    EXPECT_EQ(t.Run(50), ""); // read five times more, unchanged
    EXPECT_EQ(t.Sensors.BatteryReads, 7);

    t.Sensors.BatteryValue = TBatteryState { 80, true, true };
    EXPECT_EQ(t.Run(10), "R");
    EXPECT_TRUE(t.Live.OnMains);

    // Read on another page too, but nothing there to draw.
    t.In.CurPage = 2;
    t.Sensors.BatteryValue = TBatteryState { 79, false, false };
    EXPECT_EQ(t.Run(10), "");
    EXPECT_EQ(t.Live.BatteryPercent, 79);

    // The battery went away: unknown.
    t.In.CurPage = 0;
    t.Sensors.BatteryValue.reset();
    EXPECT_EQ(t.Run(10), "R");
    EXPECT_EQ(t.Live.BatteryPercent, 255);
}

TEST(LiveTiles, ClockLayerIsPaintedEverySecondOnlyWhileItsPageIsShownAndTheBarIsIn)
{
    TTiles t;
    t.In.Tiles.ClockButton = 5;
    EXPECT_EQ(t.Run(3), "CCC");
    t.In.CurPage = 1;
    EXPECT_EQ(t.Run(3), "");
    t.In.CurPage = 0;
    t.In.SlidOut = true;
    EXPECT_EQ(t.Run(3), "");
}

TEST(LiveTiles, ADraggedTileRunsOnWithoutPaintingIntoItsEmptySlot)
{
    TTiles t;
    t.In.Tiles.CountDownButton = 4;
    t.In.Tiles.ClockButton = 5;
    t.Live.TilesFound(t.In.Tiles, QStringLiteral("2"));
    t.Live.CountDownClick(QStringLiteral("3"));
    t.In.Dragging = true;
    t.In.DraggedButton = 4;
    EXPECT_EQ(t.Run(3), "CCCT"); // the clock, and the countdown rings from the drag
    t.In.CountDownPictureWidth = 1; // the emptied slot
    EXPECT_EQ(t.Run(1), "C");
    t.In.DraggedButton = 5;
    EXPECT_EQ(t.Run(1), "D"); // the stopped countdown at the icon size again; no clock
    t.In.Dragging = false;
    EXPECT_EQ(t.Run(1), "CD");
}

TEST(LiveTiles, APageWithoutLiveTilesDrawsNothing)
{
    TTiles t;
    t.In.Tiles = TSpecialTiles { 8, -1, 9, 10 }; // GPU, clock and countdown on page 1
    t.Live.TilesFound(t.In.Tiles, QStringLiteral("30"));
    t.Live.CountDownClick(QStringLiteral("30"));
    t.Sensors.GpuValue = 40;
    EXPECT_EQ(t.Run(20), "");
    EXPECT_EQ(t.Sensors.GpuReads, 0);
    EXPECT_EQ(t.Live.CountDownValue, 10); // it ran meanwhile
}

} // namespace
} // namespace qb
