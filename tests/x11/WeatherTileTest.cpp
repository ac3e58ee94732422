// Weather tiles of the real program, its web services played by a local server: the symbols
// and temperatures a user sees on the bar, and the home location it saves.
#include "storage/BitmapCollection.h"
#include "storage/ButtonList.h"
#include "support/FakeHttpServer.h"
#include "support/Process.h"
#include "support/RunningBar.h"
#include "support/TempDataDir.h"
#include "support/Wait.h"

#include <QClipboard>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <gtest/gtest.h>

#include <cstdlib>

namespace qb {
namespace {

QByteArray Fixture(const char* name)
{
    QFile file(QStringLiteral(QUILLBAR_TEST_DATA "/weather/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// The forecast's entries moved to the hour before now, so that they count whatever the clock.
QByteArray Current(QByteArray forecast)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QByteArray earlier = now.addSecs(-3600).toString(QStringLiteral("yyyy-MM-ddTHH:00:00Z")).toLatin1();
    const QByteArray later
        = now.addSecs(3600 * 3).toString(QStringLiteral("yyyy-MM-ddTHH:00:00Z")).toLatin1();
    forecast.replace("2026-12-13T12:00:00Z", earlier);
    forecast.replace("2026-12-13T13:00:00Z", earlier);
    forecast.replace("2026-12-13T14:00:00Z", later);
    forecast.replace("2026-12-13T15:00:00Z", later);
    return forecast;
}

// Pixels of `cell`'s rectangle on the screen within `tolerance` of `colour`.
int CountNear(const QImage& screen, const QRect& cell, QRgb colour, int tolerance)
{
    int n = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const QRgb p = screen.pixel(x, y);
            n += std::abs(qRed(p) - qRed(colour)) <= tolerance
                && std::abs(qGreen(p) - qGreen(colour)) <= tolerance
                && std::abs(qBlue(p) - qBlue(colour)) <= tolerance;
        }
    }
    return n;
}

TEST(WeatherTileTest, ThreeTilesShowTheirSymbolsAndTemperatures)
{
    test::TempDataDir dir;
    test::FakeHttpServer server;
    // Home is looked up by address; Oslo is cold at night, Cairo warm by day.
    server.Set(QStringLiteral("/xml"), Fixture("geoip.xml"));
    server.Set(QStringLiteral("/weatherapi/locationforecast/2.0/classic?lat=47.5615&lon=-52.7126"),
        Current(Fixture("forecast-home.xml")));
    server.Set(QStringLiteral("/search?q=Oslo&format=xml&limit=1"), Fixture("place-oslo.xml"));
    server.Set(QStringLiteral("/weatherapi/locationforecast/2.0/classic?lat=59.9133301&lon=10.7389701"),
        Current(Fixture("forecast-oslo.xml")));
    QByteArray cairo = Fixture("place-oslo.xml");
    cairo.replace("lat='59.9133301' lon='10.7389701'", "lat='30.0443879' lon='31.2357257'");
    server.Set(QStringLiteral("/search?q=Cairo&format=xml&limit=1"), cairo);
    QByteArray warm = Current(Fixture("forecast-oslo.xml"));
    warm.replace("value=\"-3.1\"", "value=\"24.6\"").replace("clearsky_night", "clearsky_day");
    server.Set(
        QStringLiteral("/weatherapi/locationforecast/2.0/classic?lat=30.0443879&lon=31.2357257"), warm);

    // A 2 x 4 bar: the home tile, Oslo and Cairo, then ordinary buttons.
    dir.Write(QStringLiteral("quillbar.ini"),
        "[Misc]\r\nFadeIn=0\r\nCheckForUpdates=0\r\n[Size]\r\nRows=2\r\nCols=4\r\n[Popup]\r\nShowTime=0\r\n");
    TBitmapCollection icons;
    TButtonList buttons;
    const QStringList paths { QStringLiteral("Weather"), QStringLiteral("Weather2"),
        QStringLiteral("Weather3") };
    const QStringList places { QString(), QStringLiteral("Oslo"), QStringLiteral("Cairo") };
    for (int i = 0; i < 8; ++i) {
        TBitmap32& icon = icons.Add();
        icon.SetSize(32, 32);
        icon.Clear(0xFF808080);
        TButtonEntry entry;
        entry.BType = QStringLiteral("Exec");
        entry.Path = i < 3 ? paths[i] : QStringLiteral("/bin/true");
        entry.Params = i < 3 ? places[i] : QString();
        buttons.append(entry);
    }
    icons.WriteMaps(dir.FilePath(QStringLiteral("Bitmaps.Stream")));
    SaveButtonList(dir.Path(), buttons);
    // The symbols beside the program, as a portable copy has them.
    const QString symbols = QStringLiteral(QUILLBAR_BUILD_BIN "/Weather/Symbols");
    QDir().mkpath(dir.FilePath(QStringLiteral("Weather/Symbols")));
    for (QDirIterator it(symbols, { QStringLiteral("*.png") }, QDir::Files); it.hasNext();) {
        it.next();
        QFile::copy(it.filePath(), dir.FilePath(QStringLiteral("Weather/Symbols/") + it.fileName()));
    }
    ASSERT_TRUE(dir.Exists(QStringLiteral("Weather/Symbols/03d.png")));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name :
        { "QUILLBAR_GEOIP_URL", "QUILLBAR_WEATHER_URL", "QUILLBAR_PLACES_URL", "QUILLBAR_TIMEZONE_URL" })
        environment.insert(QString::fromLatin1(name), server.Base());
    test::TRunningBar bar(dir);
    bar.SetEnvironment(environment);
    ASSERT_TRUE(bar.Start()) << bar.StandardError().toStdString();
    ASSERT_TRUE(test::WaitFor([&] { return bar.Geometry().width() == 16 + 4 * 36; }, 10000))
        << bar.Geometry().width();

    // The home location found by address is saved at once.
    EXPECT_TRUE(test::WaitFor(
        [&] { return dir.Read(QStringLiteral("quillbar.ini")).contains("WxLat=47.5615"); }, 20000))
        << dir.Read(QStringLiteral("quillbar.ini")).constData();

    const auto cellRect = [&](int cell) {
        const QPoint origin = bar.Geometry().topLeft();
        return QRect(origin + QPoint(16 + (cell % 4) * 36 + 2, (cell / 4) * 36 + 2), QSize(32, 32));
    };
    const auto screen = [] { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); };
    constexpr QRgb blue = 0xFF0000FF; // temperatures up to 0°
    constexpr QRgb red = 0xFFFF0000; // above 0°
    constexpr QRgb sun = 0xFFFFC420;
    constexpr QRgb moon = 0xFFDEE2F0;
    QImage shot;
    const bool shown = test::WaitFor(
        [&] {
            shot = screen();
            return CountNear(shot, cellRect(0), blue, 0) > 8 && CountNear(shot, cellRect(1), blue, 0) > 8
                && CountNear(shot, cellRect(2), red, 0) > 8;
        },
        20000);
    if (const char* keep = std::getenv("QUILLBAR_KEEP_SCREENSHOT"))
        shot.copy(bar.Geometry()).save(QString::fromLocal8Bit(keep));
    ASSERT_TRUE(shown) << bar.StandardError().toStdString();
    // "-2°" at home and "-3°" in Oslo in blue, "25°" in Cairo in red, nowhere else.
    EXPECT_EQ(CountNear(shot, cellRect(0), red, 0), 0);
    EXPECT_EQ(CountNear(shot, cellRect(2), blue, 0), 0);
    EXPECT_EQ(CountNear(shot, cellRect(3), blue, 0) + CountNear(shot, cellRect(3), red, 0), 0);
    // Home's partly cloudy sky shows the sun by day and the moon by night: without sun times
    // from the service (none is served here) the day lasts from 06:00 to 21:00.
    const QTime local = QTime::currentTime();
    const bool day = local >= QTime(6, 0) && local < QTime(21, 0);
    // The sun tells them apart: the cloud's light edge comes near the moon's colour.
    if (day) {
        EXPECT_GT(CountNear(shot, cellRect(0), sun, 12), 10) << "day";
    } else {
        EXPECT_GT(CountNear(shot, cellRect(0), moon, 12), 10) << "night";
        EXPECT_EQ(CountNear(shot, cellRect(0), sun, 12), 0) << "night";
    }
    // Cairo's clear day shows the sun, Oslo's clear night the moon.
    EXPECT_GT(CountNear(shot, cellRect(1), moon, 12), 40);
    EXPECT_EQ(CountNear(shot, cellRect(1), sun, 12), 0);
    EXPECT_GT(CountNear(shot, cellRect(2), sun, 12), 40);
    // An ordinary button keeps its picture.
    EXPECT_EQ(shot.pixel(cellRect(3).center()) | 0xFF000000u, 0xFF808080u);
    EXPECT_EQ(bar.Stop(), 0);
}

// A "ClipProwl" button sends the clipboard to the push service; while the service does not
// answer the bar goes on starting other buttons.
TEST(WeatherTileTest, ClipProwlButtonPushesTheClipboardWithoutHoldingTheBar)
{
    test::TempDataDir dir;
    test::FakeHttpServer server;
    dir.Write(QStringLiteral("quillbar.ini"),
        "[Misc]\r\nFadeIn=0\r\nCheckForUpdates=0\r\n[Size]\r\nRows=2\r\nCols=4\r\n[Popup]\r\nShowTime=0\r\n"
        "[Prowl]\r\nProwlKey=k3y\r\nProwlParams=&priority=2\r\n");
    const QString script
        = dir.Write(QStringLiteral("record.sh"), "#!/bin/sh\ntouch \"$(dirname \"$0\")/ran.txt\"\n");
    QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
    TBitmapCollection icons;
    TButtonList buttons;
    for (int i = 0; i < 8; ++i) {
        icons.Add().SetSize(32, 32);
        TButtonEntry entry;
        entry.BType = QStringLiteral("Exec");
        entry.Path = i == 0 ? QStringLiteral("ClipProwl") : script;
        entry.Params = i == 0 ? QStringLiteral("&url=x") : QString();
        buttons.append(entry);
    }
    icons.WriteMaps(dir.FilePath(QStringLiteral("Bitmaps.Stream")));
    SaveButtonList(dir.Path(), buttons);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUILLBAR_PUSH_URL"), server.Base());
    test::TRunningBar bar(dir);
    bar.SetEnvironment(environment);
    ASSERT_TRUE(bar.Start()) << bar.StandardError().toStdString();
    ASSERT_TRUE(test::WaitFor([&] { return bar.Geometry().width() == 16 + 4 * 36; }, 10000));
    QGuiApplication::clipboard()->setText(QStringLiteral("Fish & chips"));

    const auto click = [&](int cell) {
        const QPoint p = bar.Geometry().topLeft() + QPoint(16 + (cell % 4) * 36 + 18, (cell / 4) * 36 + 18);
        test::OutputOf(QStringLiteral("xdotool"),
            { QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()),
                QStringLiteral("click"), QStringLiteral("1") });
    };
    click(0);
    ASSERT_TRUE(test::WaitFor([&] { return !server.Paths().isEmpty(); }, 10000)) << "no push request";
    const QString path = server.Paths().constFirst();
    EXPECT_TRUE(
        path.startsWith(QStringLiteral("/publicapi/add?apikey=k3y&application=Clipboard&event=Quillbar")))
        << path.toStdString();
    EXPECT_TRUE(path.endsWith(QStringLiteral("&description=Fish%20%26%20chips&priority=2&url=x")))
        << path.toStdString();

    // The service hangs now: the next button still starts.
    server.Set(path, { 200, {}, {}, true });
    click(0);
    ASSERT_TRUE(test::WaitFor([&] { return server.Paths().size() == 2; }, 10000));
    click(1);
    EXPECT_TRUE(test::WaitFor([&] { return dir.Exists(QStringLiteral("ran.txt")); }, 5000));
    EXPECT_EQ(bar.Stop(), 0);
}

} // namespace
} // namespace qb
