// Building a popup's picture: the work between a popup string arriving and the popup starting
// to slide in, on the user-interface thread. Once built, a popup only moves.
#include "notify/PopupPicture.h"

#include <QGuiApplication>
#include <QTime>

#include <benchmark/benchmark.h>

namespace qb {
namespace {

TPopup Completed(const QString& params)
{
    TPopupDefaults defaults;
    TPopup p;
    ParsePopupLines(defaults.Merge(PopupParamLines(params, u'"', {}), true), p, defaults, true);
    TPopupCompletion completion;
    completion.ExeFile = QStringLiteral("/usr/bin/quillbar");
    CompletePopup(p, completion);
    return p;
}

// 0: a short notice; 1: an incoming call with its icon; 2: a text that wraps over lines.
void BM_BuildPopupPicture(benchmark::State& state)
{
    static const QString strings[] = {
        QStringLiteral(R"("Title:Build done" "Text:all green")"),
        QStringLiteral(
            R"("Title:Anruf von Alice Example" "Text:030 1234567\nMobil" "Icon:IN24" "ISize:32" "Pulse:1")"),
        QStringLiteral(
            R"("Title:Weather" "Text:Sunny spells this afternoon with a light breeze from the west, )"
            R"(clouding over later with a chance of showers by the evening" "Icon:clock")"),
    };
    const TPopup popup = Completed(strings[state.range(0)]);
    TPopupArt art = BuiltinPopupArt();
    art.FileIcon = [](const QString&, int, int size) { return TBitmap32(size, size, 0xFF2A5D9F); };
    // The fonts are loaded once per program run; the first popup pays for that, not every one.
    BuildPopupPicture(popup, art, QStringLiteral("12:34"), 0xADCEF7);
    for (auto _ : state) {
        TPopupPicture picture = BuildPopupPicture(popup, art, QStringLiteral("12:34"), 0xADCEF7);
        benchmark::DoNotOptimize(picture.Bit.Bits());
    }
}
BENCHMARK(BM_BuildPopupPicture)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// One pulse frame: the picture restored and tinted once.
void BM_PulseFrame(benchmark::State& state)
{
    const TPopupPicture picture
        = BuildPopupPicture(Completed(QStringLiteral(R"("Title:Call" "Text:030 1234567")")),
            BuiltinPopupArt(), QStringLiteral("12:34"), 0xADCEF7);
    TBitmap32 bit = picture.Bit;
    double phase = 0.3;
    for (auto _ : state) {
        PulseFrame(bit, picture.Bit, 0xADCEF7, phase);
        phase += 0.02;
        benchmark::DoNotOptimize(bit.Bits());
    }
}
BENCHMARK(BM_PulseFrame)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace qb

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
