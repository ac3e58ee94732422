// One frame of the magnifier: what it does for every pointer move. The screen's picture of the
// source rectangle is made up (taking it from the X server is not ours to speed up); the
// enlarging into the window's canvas is the program's own work.
#include "tools/Magnifier.h"

#include <benchmark/benchmark.h>

namespace {

QImage ScreenPart(const QRect& rect)
{
    QImage image(rect.size(), QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 7, y * 5, (x ^ y) & 0xFF));
    return image;
}

// Arguments: window width, height, zoom x 4, smoothing.
void BM_MagnifierFrame(benchmark::State& state)
{
    const QSize client(int(state.range(0)), int(state.range(1)));
    const double zoom = double(state.range(2)) / 4;
    const bool smooth = state.range(3) != 0;
    const QRect desktop(0, 0, 7680, 4320);
    const qb::TMagFrame frame = qb::MagFrame(client, 0, zoom, QPoint(3000, 2000), desktop);
    const QImage picture = ScreenPart(frame.Source);
    qb::TBitmap32 canvas(client.width(), client.height());
    for (auto _ : state) {
        canvas.Clear(0xFF000000);
        qb::DrawMagnified(canvas, frame.Dest, picture, smooth);
        benchmark::DoNotOptimize(canvas.Bits());
    }
}
BENCHMARK(BM_MagnifierFrame)
    ->Args({ 400, 300, 16, 0 })
    ->Args({ 400, 300, 16, 1 })
    ->Args({ 480, 320, 8, 0 })
    ->Args({ 1920, 1080, 4, 0 })
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
