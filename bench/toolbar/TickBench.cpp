// The one-second tick with live tiles: what the bar spends each second while a clock is on the
// shown page (the hands over the cached face, the composition and the copy handed to the
// window), and that a page without live tiles, or a slid-out bar, draws nothing.
#include "platform/fake/FakeSensors.h"
#include "toolbar/BarLayers.h"
#include "toolbar/LiveTiles.h"
#include "toolbar/PageRender.h"
#include "toolbar/TilePainters.h"

#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

namespace qb {
namespace {

// The bar's side of the tick as TQuillbar1 carries it out, counting what it draws.
struct TBenchBar final : ILiveTileHost {
    TSettings Settings;
    TLayout Layout;
    TBitmap32 Page;
    TBitmapLayer Clock;
    TClockFaceCache Face;
    TBitmap32 Composed;
    QImage Shown;
    QTime Time { 10, 8, 0 };
    int Draws = 0;

    TBenchBar()
    {
        Settings.IconSize = 4; // 48 pixels
        Layout.NewSize(Settings);
        Page.SetSize(Layout.BarW, Layout.BarH);
        Page.Clear(0xFFF0F0F0);
        Clock.Visible = true;
        Clock.Position = Layout.CalcRect(2).topLeft();
        Clock.Bitmap.SetDrawMode(TDrawMode::Blend);
        Clock.Bitmap.SetCombineMode(TCombineMode::Merge);
    }

    void PaintClockLayer() override
    {
        ++Draws;
        const QRect cell = Layout.CalcRect(2);
        Clock.Bitmap.SetSize(cell.width(), cell.height());
        PaintClock(Clock.Bitmap, Face, Time, 13, Settings.IconSize);
        ComposeBar(Composed, 0xFFF0F0F0, Page, nullptr, { &Clock });
        Shown = Composed.ToImage();
    }
    void PaintCountDownTile() override { ++Draws; }
    void PaintGpuTile(int) override { ++Draws; }
    void Redraw() override { ++Draws; }
    void PlayTimeIsUp() override { }
};

void RunTicks(benchmark::State& s, const TSpecialTiles& tiles, bool slidOut)
{
    TBenchBar bar;
    FakeSensors sensors;
    sensors.GpuValue = 50;
    sensors.BatteryValue = TBatteryState { 70, false, false };
    TLiveTiles live(bar, sensors);
    TLiveTickInput in;
    in.Tiles = tiles;
    in.CellsPerPage = bar.Layout.CellsPerPage;
    in.IconW = bar.Layout.IconW;
    in.CountDownPictureWidth = bar.Layout.IconW;
    in.SlidOut = slidOut;
    if (tiles.CountDownButton >= 0) {
        live.TilesFound(tiles, QStringLiteral("59:00"));
        live.CountDownClick(QStringLiteral("59:00"));
    }
    int ticks = 0;
    for (auto _ : s) {
        bar.Time = bar.Time.addSecs(1);
        in.Second = bar.Time.second();
        live.Tick(in);
        ++ticks;
        benchmark::DoNotOptimize(bar.Shown.constBits());
    }
    s.counters["drawn per tick"] = ticks ? double(bar.Draws) / ticks : 0;
}

// A clock in cell 2 of the shown page.
void BM_TickWithClock(benchmark::State& s)
{
    RunTicks(s, TSpecialTiles { -1, -1, 2, -1 }, false);
}
BENCHMARK(BM_TickWithClock)->Unit(benchmark::kMicrosecond);

// Every live tile on page 2 while page 1 is shown: nothing is drawn.
void BM_TickWithoutLiveTilesOnThePage(benchmark::State& s)
{
    RunTicks(s, TSpecialTiles { 16, 17, 18, 19 }, false);
}
BENCHMARK(BM_TickWithoutLiveTilesOnThePage)->Unit(benchmark::kMicrosecond);

// The clock on the shown page of a slid-out bar: nothing is drawn.
void BM_TickSlidOut(benchmark::State& s)
{
    RunTicks(s, TSpecialTiles { 0, 1, 2, 3 }, true);
}
BENCHMARK(BM_TickSlidOut)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace qb

int main(int argc, char** argv)
{
    // The clock's date needs a font database, which needs a (headless) GUI application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
