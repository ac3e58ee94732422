// One frame of the magnifier: what it does for every pointer move. BM_MagnifierFrame enlarges
// a made-up picture of the source rectangle into the window's canvas, the program's own work;
// with an X display (run under xvfb-run), BM_MagnifierFrameFromScreen also takes the picture
// from the X server, as the program does.
#include "platform/linux/QtScreenCapture.h"
#include "tools/Magnifier.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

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

// Arguments: window width, height, zoom x 4.
void BM_MagnifierFrameFromScreen(benchmark::State& state)
{
    const QSize client(int(state.range(0)), int(state.range(1)));
    const double zoom = double(state.range(2)) / 4;
    const qb::QtScreenCapture capture;
    const qb::TMagFrame frame = qb::MagFrame(client, 0, zoom, QPoint(300, 300), QRect(0, 0, 1280, 1024));
    qb::TBitmap32 canvas(client.width(), client.height());
    for (auto _ : state) {
        const QImage picture = capture.Grab(frame.Source);
        if (picture.isNull()) {
            state.SkipWithError("the screen could not be read");
            break;
        }
        canvas.Clear(0xFF000000);
        qb::DrawMagnified(canvas, frame.Dest, picture, false);
        benchmark::DoNotOptimize(canvas.Bits());
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    std::unique_ptr<QGuiApplication> app;
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
        static std::vector<char*> qtArgs
            = { argv[0], const_cast<char*>("-platform"), const_cast<char*>("xcb") };
        static int qtCount = int(qtArgs.size());
        app = std::make_unique<QGuiApplication>(qtCount, qtArgs.data());
        benchmark::RegisterBenchmark("BM_MagnifierFrameFromScreen", BM_MagnifierFrameFromScreen)
            ->Args({ 400, 300, 16 })
            ->Args({ 480, 320, 8 })
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
