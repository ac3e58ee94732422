// Speed of setting a button's picture: from the icon theme (a file type, a folder, a program's
// desktop entry), from a picture file and from an ".ico" file, with the desktop's real icon
// themes. The theme's index and the desktop entries are read by the first call of a run; the
// repetitions report the median of the calls that follow.
#include "platform/linux/LinuxIconSource.h"
#include "shell/IconResolver.h"

#include <QGuiApplication>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace qb {
namespace {

const QTemporaryDir& Folder()
{
    static const QTemporaryDir dir;
    return dir;
}

const LinuxIconSource& Source()
{
    static const LinuxIconSource source;
    return source;
}

TIconRequest Request()
{
    TIconRequest request;
    request.RequestSize = [](int n) { return (n <= 0 || n >= 48) ? 48 : n; };
    request.IconSize = 48;
    return request;
}

void SetIcon(benchmark::State& state, const QString& target)
{
    const TIconRequest request = Request();
    TBitmap32 image;
    if (!SetButtonIcon(Source(), target, 0, request, image))
        state.SkipWithError("no picture");
    for (auto _ : state) {
        SetButtonIcon(Source(), target, 0, request, image);
        benchmark::DoNotOptimize(image.Bits());
    }
}

void BM_FileTypeFromTheme(benchmark::State& state)
{
    SetIcon(state, Folder().filePath(QStringLiteral("notes.txt")));
}
void BM_FolderFromTheme(benchmark::State& state)
{
    SetIcon(state, Folder().path());
}
void BM_ProgramFromItsDesktopEntry(benchmark::State& state)
{
    SetIcon(state, QStandardPaths::findExecutable(QStringLiteral("xdg-open")));
}
void BM_PictureFile(benchmark::State& state)
{
    SetIcon(state, Folder().filePath(QStringLiteral("photo.png")));
}
// The share of the picture's own decoding in BM_PictureFile.
void BM_PictureFileDecodeOnly(benchmark::State& state)
{
    const QString file = Folder().filePath(QStringLiteral("photo.png"));
    for (auto _ : state)
        benchmark::DoNotOptimize(Source().LoadPicture(file).bits());
}
void BM_IconFile(benchmark::State& state)
{
    SetIcon(state, Folder().filePath(QStringLiteral("app.ico")));
}

BENCHMARK(BM_FileTypeFromTheme)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_FolderFromTheme)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_ProgramFromItsDesktopEntry)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PictureFile)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_PictureFileDecodeOnly)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_IconFile)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace
} // namespace qb

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    {
        QFile notes(qb::Folder().filePath(QStringLiteral("notes.txt")));
        notes.open(QIODevice::WriteOnly);
        notes.write("some notes\n");
        QImage photo(1024, 768, QImage::Format_ARGB32);
        photo.fill(0xFF336699);
        photo.save(qb::Folder().filePath(QStringLiteral("photo.png")));
        QImage icon(256, 256, QImage::Format_ARGB32);
        icon.fill(0xFF993366);
        icon.save(qb::Folder().filePath(QStringLiteral("app.ico")), "ICO");
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
