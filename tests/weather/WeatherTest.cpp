// The weather worker against local servers answering as the public services do, its trigger
// and the time signal on a stepped clock, and the tile's symbol picture.
#include "weather/Weather.h"
#include "weather/WeatherSymbol.h"

#include "raster/ImageIo.h"
#include "support/FakeHttpServer.h"
#include "support/Wait.h"
#include "web/Background.h"
#include "web/Fetch.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace qb {
namespace {

using test::FakeHttpServer;

QByteArray Fixture(const char* name)
{
    QFile file(QStringLiteral(QUILLBAR_TEST_DATA "/weather/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// 10:00 in Newfoundland (UTC -03:30) on 13 December 2026: 13:30 UTC.
QDateTime LocalNow(QTime time = QTime(10, 0))
{
    return QDateTime(QDate(2026, 12, 13), time, Qt::OffsetFromUTC, -(3 * 3600 + 30 * 60));
}

const QString KHomeSun
    = QStringLiteral("/weatherapi/sunrise/3.0/sun?lat=47.5615&lon=-52.7126&date=2026-12-13&offset=-03%3A30");
const QString KHomeForecast
    = QStringLiteral("/weatherapi/locationforecast/2.0/classic?lat=47.5615&lon=-52.7126");
const QString KOsloPlace = QStringLiteral("/search?q=Oslo&format=xml&limit=1");
const QString KOsloForecast
    = QStringLiteral("/weatherapi/locationforecast/2.0/classic?lat=59.9133301&lon=10.7389701");
const QString KOsloZone = QStringLiteral("/api/timezone/coordinate?latitude=59.9133301&longitude=10.7389701");
const QString KOsloSun = QStringLiteral(
    "/weatherapi/sunrise/3.0/sun?lat=59.9133301&lon=10.7389701&date=2026-12-13&offset=%2B01%3A00");

// One server plays all five services, each under its own paths.
struct Services {
    FakeHttpServer Server;
    TWeatherHosts Hosts;
    qint64 SteadyMs = 0; // the answers' clock
    TWeatherAnswers Answers { [](const QString& url, const QString& agent) {
                                 return FetchUrl(url, 5000, agent);
                             },
        [this] { return SteadyMs; } };

    Services()
    {
        Hosts = { Server.Base(), Server.Base(), Server.Base(), Server.Base() };
        Server.Set(QStringLiteral("/xml"), Fixture("geoip.xml"));
        Server.Set(KHomeSun, Fixture("sun-home.json"));
        Server.Set(KHomeForecast, Fixture("forecast-home.xml"));
        Server.Set(KOsloPlace, Fixture("place-oslo.xml"));
        Server.Set(KOsloForecast, Fixture("forecast-oslo.xml"));
        Server.Set(KOsloZone, Fixture("timezone-oslo.json"));
        Server.Set(KOsloSun, Fixture("sun-oslo.json"));
    }

    TWeatherJob Job(QList<TWeatherTile> tiles, QDateTime now = LocalNow()) const
    {
        TWeatherJob job;
        job.Tiles = std::move(tiles);
        job.Now = std::move(now);
        job.Hosts = Hosts;
        job.Agent = QStringLiteral("Quillbar/0.1.0");
        return job;
    }

    TWeatherOutcome Run(const TWeatherJob& job, qint64 nowMs = 0)
    {
        TBackground background;
        std::optional<TWeatherOutcome> outcome;
        background.Run<TWeatherOutcome>([&] { return RunWeather(job, Answers, nowMs); },
            [&](TWeatherOutcome o) { outcome = std::move(o); });
        EXPECT_TRUE(test::WaitFor([&] { return outcome.has_value(); }, 30000));
        return outcome.value_or(TWeatherOutcome());
    }
};

TEST(Weather, HomeTileFoundByAddressAndOsloTileWithItsOwnSunTimes)
{
    Services s;
    const TWeatherOutcome out = s.Run(s.Job({ { 0, 0, QString(), QString(), QString() },
        { 3, 2, QStringLiteral("Oslo"), QString(), QString() } }));

    EXPECT_TRUE(out.HomeFound);
    EXPECT_EQ(out.HomeLat, QStringLiteral("47.5615"));
    EXPECT_EQ(out.HomeLon, QStringLiteral("-52.7126"));
    EXPECT_EQ(out.HomeCity, QStringLiteral("St. John's"));
    // The local offset -03:30 goes with the home sun request.
    EXPECT_EQ(out.Sun, (TSunTimes { QTime(8, 25), QTime(16, 12), QDate(2026, 12, 13) }));
    ASSERT_EQ(out.Records.size(), 2);
    EXPECT_EQ(out.Records[0].Index, 0);
    EXPECT_EQ(out.Records[0].Slot, 0);
    // 13:00 UTC is the newest entry not after 13:30 UTC; 10:00 lies between sunrise and sunset.
    EXPECT_EQ(out.Records[0].Text, QStringLiteral("-2.3|PartlyCloud|91.4|6.1||St. John's|03d|08:25|16:12"));
    EXPECT_EQ(out.Records[1].Index, 3);
    EXPECT_EQ(out.Records[1].Slot, 2);
    // A remote place keeps the service's suffix; its sun times come with Oslo's offset.
    EXPECT_EQ(out.Records[1].Text, QStringLiteral("-3.1|Sun|86.6|2.1||Oslo|01n|09:14|15:12"));

    const QStringList paths = s.Server.Paths();
    EXPECT_EQ(paths,
        (QStringList { QStringLiteral("/xml"), KHomeSun, KHomeForecast, KOsloPlace, KOsloForecast, KOsloZone,
            KOsloSun }));
    const auto agentOf = [&](int i) {
        const QByteArray head = s.Server.Requests().at(i);
        const qsizetype at = head.indexOf("User-Agent: ");
        return head.mid(at + 12, head.indexOf("\r\n", at) - at - 12);
    };
    EXPECT_EQ(agentOf(0), QByteArray("GetIP"));
    for (int i = 1; i < paths.size(); ++i)
        EXPECT_EQ(agentOf(i), QByteArray("Quillbar/0.1.0")) << i;
}

TEST(Weather, EachAnswerIsAskedForAtMostOnceAQuarterHour)
{
    Services s;
    TWeatherJob job = s.Job({ { 0, 0, QString(), QStringLiteral("47.5615"), QStringLiteral("-52.7126") } });
    job.HomeLat = QStringLiteral("47.5615");
    job.HomeLon = QStringLiteral("-52.7126");
    const TWeatherOutcome first = s.Run(job, 0);
    EXPECT_EQ(s.Server.Paths(), (QStringList { KHomeSun, KHomeForecast }));

    // A click a minute later: the same answers, no request. The sun times are today's already.
    job.Sun = first.Sun;
    const TWeatherOutcome again = s.Run(job, 60 * 1000);
    EXPECT_EQ(again.Records.at(0).Text, first.Records.at(0).Text);
    EXPECT_EQ(s.Server.Paths().size(), 2);

    // A quarter hour later the forecast is asked again, the sun times are not.
    s.Run(job, 15 * 60 * 1000);
    EXPECT_EQ(s.Server.Paths(), (QStringList { KHomeSun, KHomeForecast, KHomeForecast }));
}

// The place search takes at most one request a second: a second place waits for a later run,
// which the outcome asks for, and keeps its record until then.
TEST(Weather, PlaceSearchesComeASecondApart)
{
    Services s;
    s.Server.Set(QStringLiteral("/search?q=Bergen&format=xml&limit=1"), Fixture("place-oslo.xml"));
    TWeatherJob job = s.Job({ { 1, 1, QStringLiteral("Oslo"), QString(), QString() },
        { 2, 2, QStringLiteral("Bergen"), QString(), QString() } });
    job.HomeLat = QStringLiteral("47.5615");
    job.HomeLon = QStringLiteral("-52.7126");
    job.Sun = { QTime(8, 25), QTime(16, 12), QDate(2026, 12, 13) };
    const auto searches = [&] { return s.Server.Paths().filter(QStringLiteral("/search?")); };
    const auto slots = [](const TWeatherOutcome& out) {
        QList<int> k;
        for (const TWeatherRecord& r : out.Records)
            k << r.Slot;
        return k;
    };

    TWeatherOutcome out = s.Run(job, 0);
    EXPECT_EQ(slots(out), QList<int> { 1 });
    EXPECT_TRUE(out.Again);
    EXPECT_EQ(searches(), QStringList { QStringLiteral("/search?q=Oslo&format=xml&limit=1") });

    s.SteadyMs = 999;
    out = s.Run(job, 999);
    EXPECT_EQ(slots(out), QList<int> { 1 });
    EXPECT_TRUE(out.Again);
    EXPECT_EQ(searches().size(), 1);

    s.SteadyMs = 1000;
    out = s.Run(job, 1000);
    EXPECT_EQ(slots(out), (QList<int> { 1, 2 }));
    EXPECT_FALSE(out.Again);
    EXPECT_EQ(out.Records.at(1).Text, QStringLiteral("-3.1|Sun|86.6|2.1||Bergen|01n|09:14|15:12"));
    EXPECT_EQ(searches(),
        (QStringList { QStringLiteral("/search?q=Oslo&format=xml&limit=1"),
            QStringLiteral("/search?q=Bergen&format=xml&limit=1") }));

    // A search that gets no answer is not repeated at each run, which would keep the next place
    // waiting for good: that tile takes the home location meanwhile.
    Services failing;
    failing.Server.Set(QStringLiteral("/search?q=Oslo&format=xml&limit=1"), QByteArray());
    failing.Server.Set(QStringLiteral("/search?q=Bergen&format=xml&limit=1"), Fixture("place-oslo.xml"));
    job.Hosts = failing.Hosts;
    out = failing.Run(job, 0);
    EXPECT_TRUE(out.Again);
    failing.SteadyMs = 1000;
    out = failing.Run(job, 1000);
    EXPECT_FALSE(out.Again);
    EXPECT_EQ(slots(out), (QList<int> { 1, 2 }));
    EXPECT_EQ(out.Records.at(0).Text, QStringLiteral("-2.3|PartlyCloud|91.4|6.1||Oslo|03d||"));
    EXPECT_EQ(failing.Server.Paths().filter(QStringLiteral("/search?")).size(), 2);
}

TEST(Weather, FailuresLeaveTheFieldsEmpty)
{
    Services s;
    // All of the forecast lies after now; the sun service answers with an error page.
    s.Server.Set(KHomeSun, { 500, "<html>busy</html>", {}, false });
    TWeatherJob job = s.Job({ { 0, 0, QString(), QStringLiteral("47.5615"), QStringLiteral("-52.7126") } },
        LocalNow(QTime(7, 0)));
    job.HomeLat = QStringLiteral("47.5615");
    job.HomeLon = QStringLiteral("-52.7126");
    job.HomeCity = QStringLiteral("Home");
    TWeatherOutcome out = s.Run(job);
    EXPECT_FALSE(out.Sun.Date.isValid());
    EXPECT_EQ(out.Records.at(0).Text, QStringLiteral("|||||Home|||"));

    // No home location and no answer from the geolocation: the tile has no coordinates.
    Services none;
    none.Server.Set(QStringLiteral("/xml"), "<?xml version=\"1.0\"?><query><status>fail</status>");
    out = none.Run(none.Job({ { 1, 1, QString(), QString(), QString() } }));
    EXPECT_FALSE(out.HomeFound);
    EXPECT_EQ(out.Records.at(0).Text, QStringLiteral("||||||"));
}

TEST(Weather, SymbolCodes)
{
    const auto forecast = [](const QString& number, const QString& code) {
        return QStringLiteral("<weatherdata><product class=\"pointData\">"
                              "<time from=\"2026-12-13T13:00:00Z\" to=\"2026-12-13T14:00:00Z\"><location>"
                              "<symbol id=\"S\" number=\"%1\" code=\"%2\"/></location></time>"
                              "</product></weatherdata>")
            .arg(number, code);
    };
    const QDateTime now = LocalNow().toUTC();
    struct Case {
        const char* Number;
        const char* Code;
        int WantNumber;
        const char* WantSuffix;
    } cases[] = {
        { "4", "cloudy", 4, "" },
        { "1", "clearsky_night", 1, "n" },
        { "2", "fair_day", 2, "d" },
        { "40", "lightrainshowers_polartwilight", 40, "m" },
        { "1", "clearsky_Night", 1, "" }, // the suffix is case-sensitive
        { "x", "clearsky_day", 0, "" }, // no number, no code
        { "0", "clearsky_day", 0, "" },
    };
    for (const Case& c : cases) {
        const TForecastNow f
            = ParseForecast(forecast(QString::fromLatin1(c.Number), QString::fromLatin1(c.Code)), now);
        EXPECT_EQ(f.SymbolId, QStringLiteral("S")) << c.Code;
        EXPECT_EQ(f.Number, c.WantNumber) << c.Number << c.Code;
        EXPECT_EQ(f.Suffix, QString::fromLatin1(c.WantSuffix)) << c.Number << c.Code;
    }
}

TEST(Weather, HomeSymbolFollowsTheHomeSunTimes)
{
    Services s;
    TWeatherJob job = s.Job({ { 0, 0, QString(), QStringLiteral("47.5615"), QStringLiteral("-52.7126") } });
    job.HomeLat = QStringLiteral("47.5615");
    job.HomeLon = QStringLiteral("-52.7126");
    // Sun times already known for today: 10:00 is after sunset at home.
    job.Sun = { QTime(7, 0), QTime(9, 30), QDate(2026, 12, 13) };
    EXPECT_EQ(s.Run(job).Records.at(0).Text, QStringLiteral("-2.3|PartlyCloud|91.4|6.1|||03n|07:00|09:30"));
    EXPECT_EQ(s.Server.Paths(), QStringList { KHomeForecast });
}

TEST(Weather, AnswerParsers)
{
    EXPECT_EQ(OffsetText(-210), QStringLiteral("-03:30"));
    EXPECT_EQ(OffsetText(60), QStringLiteral("+01:00"));
    EXPECT_EQ(OffsetText(0), QStringLiteral("+00:00"));
    EXPECT_EQ(OffsetText(345), QStringLiteral("+05:45"));

    EXPECT_EQ(ParseSunTimes(QString::fromUtf8(Fixture("sun-oslo.json"))),
        std::make_pair(QTime(9, 14), QTime(15, 12)));
    // Polar night: the service gives null times.
    EXPECT_EQ(ParseSunTimes(QStringLiteral("{\"properties\":{\"sunrise\":null,\"sunset\":null}}")),
        std::make_pair(QTime(), QTime()));
    EXPECT_EQ(
        ParseSunTimes(QStringLiteral("\"sunrise\":{\"time\":\"2026-12-13Txx:yy\"},\"sunset\":{\"time\":12}")),
        std::make_pair(QTime(0, 0), QTime()));

    EXPECT_EQ(ParseUtcOffsetMinutes(QString::fromUtf8(Fixture("timezone-oslo.json"))), 60);
    EXPECT_EQ(ParseUtcOffsetMinutes(QStringLiteral("{\"currentUtcOffset\":{\"seconds\":-12600}}")), -210);
    EXPECT_EQ(
        ParseUtcOffsetMinutes(QStringLiteral("{\"currentUtcOffset\":{\"seconds\":\"3600\"}}")), std::nullopt);
    EXPECT_EQ(ParseUtcOffsetMinutes(QStringLiteral("{\"currentUtcOffset\":{\"seconds\":99999999999}}")),
        std::nullopt);
    EXPECT_EQ(ParseUtcOffsetMinutes(QStringLiteral("{\"seconds\":3600}")), std::nullopt);

    EXPECT_EQ(ParsePlace(QString::fromUtf8(Fixture("place-oslo.xml"))),
        std::make_pair(QStringLiteral("59.9133301"), QStringLiteral("10.7389701")));
    EXPECT_EQ(
        ParsePlace(QStringLiteral("<searchresults></searchresults>")), std::make_pair(QString(), QString()));

    const TGeoIp geo = ParseGeoIp(QString::fromUtf8(Fixture("geoip.xml")));
    EXPECT_EQ(geo.Lat, QStringLiteral("47.5615"));
    EXPECT_EQ(geo.City, QStringLiteral("St. John's"));
    // The element's own text, without what its children hold.
    EXPECT_EQ(
        ParseGeoIp(QStringLiteral("<query><lat> 47<b>x</b>.5 </lat></query>")).Lat, QStringLiteral("47.5"));
    // Cut short before the coordinates.
    const QByteArray cut = Fixture("geoip.xml").left(Fixture("geoip.xml").indexOf("<lat>") + 7);
    EXPECT_TRUE(ParseGeoIp(QString::fromUtf8(cut)).Lat.isEmpty());
}

TEST(Weather, LargeAndBrokenForecasts)
{
    const QDateTime now = LocalNow().toUTC();
    // Ten thousand entries, the newest not after now in the middle.
    QString big = QStringLiteral("<weatherdata><product>");
    const QDateTime start = now.addSecs(-5000 * 60);
    for (int i = 0; i < 10000; ++i) {
        big += QStringLiteral(
            "<time from=\"%1\" to=\"%1\"><location><temperature value=\"%2\"/></location></time>")
                   .arg(start.addSecs(i * 60).toString(Qt::ISODate))
                   .arg(i);
    }
    big += QStringLiteral("</product></weatherdata>");
    EXPECT_EQ(ParseForecast(big, now).Temperature, QStringLiteral("5000"));

    // Cut inside an entry: what came whole before the cut counts, nothing else.
    const QString home = QString::fromUtf8(Fixture("forecast-home.xml"));
    const QString cut = home.left(home.indexOf(QStringLiteral("-2.3")));
    const TForecastNow f = ParseForecast(cut, now);
    EXPECT_EQ(f.Temperature, QStringLiteral("-1.5"));
    EXPECT_EQ(f.Number, 46);

    // Times that are no times, and entries outside "product".
    const TForecastNow odd = ParseForecast(
        QStringLiteral("<weatherdata><time from=\"2026-12-13T13:00:00Z\"><location><temperature value=\"9\"/>"
                       "</location></time><product><time from=\"2026-13-45T99:00:00Z\"><location>"
                       "<temperature value=\"8\"/></location></time><time from=\"short\"><location>"
                       "<temperature value=\"7\"/></location></time></product></weatherdata>"),
        now);
    EXPECT_TRUE(odd.Temperature.isEmpty());
}

// Elements nested far deeper than any of the services nests them: the parsers give up there
// (reading on would cost memory for every level) and find nothing, as for a broken answer.
TEST(Weather, AnswersNestedTooDeepAreRefused)
{
    const auto nested = [](int levels) -> QString {
        return QStringLiteral("<x>").repeated(levels) + QStringLiteral("</x>").repeated(levels);
    };
    const QDateTime now = LocalNow().toUTC();
    for (const int levels : { 20, 5000 }) {
        const bool kept = levels == 20; // well within what an answer may nest
        const QString forecast = QStringLiteral("<weatherdata>") + nested(levels)
            + QStringLiteral("<product><time from=\"2026-12-13T13:00:00Z\" to=\"2026-12-13T13:00:00Z\">"
                             "<location><temperature value=\"4.5\"/></location></time></product>"
                             "</weatherdata>");
        EXPECT_EQ(ParseForecast(forecast, now).Temperature, kept ? QStringLiteral("4.5") : QString())
            << levels;
        const QString place = QStringLiteral("<searchresults>") + nested(levels)
            + QStringLiteral("<place lat='59.9' lon='10.7'/></searchresults>");
        EXPECT_EQ(ParsePlace(place).first, kept ? QStringLiteral("59.9") : QString()) << levels;
        // Deep inside the coordinate itself, too.
        const QString geo = QStringLiteral("<query><lat>47.5") + nested(levels)
            + QStringLiteral("</lat><lon>-52.7</lon></query>");
        EXPECT_EQ(ParseGeoIp(geo).Lat, kept ? QStringLiteral("47.5") : QString()) << levels;
        EXPECT_EQ(ParseGeoIp(geo).Lon, kept ? QStringLiteral("-52.7") : QString()) << levels;
    }
}

TEST(Weather, TriggerAtEachQuarterHourOnce)
{
    TWeatherTrigger trigger;
    TTimeSignal signal;
    bool refresh = false;
    QStringList weather;
    QStringList signals;
    // An hour and a minute, second by second, from 13:59:00.
    const QDateTime from(QDate(2026, 12, 13), QTime(13, 59));
    for (int s = 0; s <= 61 * 60; ++s) {
        const QDateTime now = from.addSecs(s);
        if (trigger.Due(now, false, refresh))
            weather << now.time().toString(QStringLiteral("hh:mm:ss"));
        if (signal.Due(now, 15))
            signals << now.time().toString(QStringLiteral("hh:mm:ss"));
    }
    const QStringList quarters { QStringLiteral("14:00:00"), QStringLiteral("14:15:00"),
        QStringLiteral("14:30:00"), QStringLiteral("14:45:00"), QStringLiteral("15:00:00") };
    EXPECT_EQ(weather, quarters);
    EXPECT_EQ(signals, quarters);

    // A request starts the worker at once, but not while it runs; then at the next tick.
    const QDateTime t(QDate(2026, 12, 13), QTime(15, 7, 10));
    refresh = true;
    EXPECT_FALSE(trigger.Due(t, true, refresh));
    EXPECT_TRUE(refresh);
    EXPECT_TRUE(trigger.Due(t.addSecs(1), false, refresh));
    EXPECT_FALSE(refresh);
    EXPECT_FALSE(trigger.Due(t.addSecs(2), false, refresh));
    // A quarter hour missed while the worker ran comes within its minute.
    EXPECT_FALSE(trigger.Due(QDateTime(QDate(2026, 12, 13), QTime(15, 15, 0)), true, refresh));
    EXPECT_TRUE(trigger.Due(QDateTime(QDate(2026, 12, 13), QTime(15, 15, 20)), false, refresh));

    // The same minute of another day signals again; ShowTime 0 never does.
    TTimeSignal hourly;
    EXPECT_TRUE(hourly.Due(QDateTime(QDate(2026, 12, 13), QTime(9, 0)), 60));
    EXPECT_FALSE(hourly.Due(QDateTime(QDate(2026, 12, 13), QTime(9, 0, 30)), 60));
    EXPECT_TRUE(hourly.Due(QDateTime(QDate(2026, 12, 14), QTime(9, 0)), 60));
    EXPECT_FALSE(TTimeSignal().Due(QDateTime(QDate(2026, 12, 13), QTime(9, 0)), 0));

    EXPECT_EQ(TimeSignalPopup(QStringLiteral("Time check"), QStringLiteral("  \"Sound:None\" ")),
        QStringLiteral(
            "\"Title:Time check\" \"Text:+++ Carpe diem +++\" \"Delay:6000\" \"Icon:clock\" \"Sound:None\""));
}

TEST(Weather, TileSlots)
{
    EXPECT_EQ(WeatherTileSlot(QStringLiteral("Weather")), 0);
    EXPECT_EQ(WeatherTileSlot(QStringLiteral("Weather2")), 2);
    EXPECT_EQ(WeatherTileSlot(QStringLiteral("Weather8")), 8);
    EXPECT_EQ(WeatherTileSlot(QStringLiteral("WeatherX")), 0);
    // Digits of other scripts are no slot numbers, as on the page and in the hint.
    EXPECT_EQ(WeatherTileSlot(QStringLiteral("Weather\u0663")), 0);
    EXPECT_EQ(WeatherTileSlot(QStringLiteral("Weather\uFF13")), 0);
    EXPECT_EQ(WeatherTileSlot(QStringLiteral("weather1")), std::nullopt);
    EXPECT_EQ(WeatherTileSlot(QStringLiteral("/usr/bin/Weather")), std::nullopt);
    EXPECT_LT(8, KWeatherSlots);
}

TEST(WeatherSymbol, PictureByCodeFallbackAndNotAvailable)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    // A blue "03d" and a green "01n", 32 pixels square.
    SaveToPng(TBitmap32(32, 32, 0xFF0000FF), folder + QStringLiteral("03d.png"));
    SaveToPng(TBitmap32(32, 32, 0xFF00FF00), folder + QStringLiteral("01n.png"));

    TBitmap32 tile(48, 48, 0xFFFFFFFF);
    ASSERT_TRUE(PaintWeatherSymbol(folder, QStringLiteral("1|Sun|80|2||Oslo|01n|09:14|15:12"), 64, tile));
    EXPECT_EQ(tile.Width(), 64);
    EXPECT_EQ(tile.Pixel(32, 32), 0xFF00FF00u);
    EXPECT_EQ(tile.Pixel(0, 63), 0xFF00FF00u);

    // An unknown code and a code that tries to leave the folder take "03d.png".
    for (const char* code : { "99m", "../01n" }) {
        ASSERT_TRUE(
            PaintWeatherSymbol(folder, QStringLiteral("1|S|||||%1||").arg(QLatin1String(code)), 64, tile));
        EXPECT_EQ(tile.Pixel(32, 2), 0xFF0000FFu) << code;
    }

    // No code: greyed, with red "N/A" across the middle.
    ASSERT_TRUE(PaintWeatherSymbol(folder, QStringLiteral("||||||"), 64, tile));
    const TColor32 corner = tile.Pixel(1, 1);
    EXPECT_EQ(corner >> 24, 0xFFu);
    EXPECT_EQ((corner >> 16) & 0xFF, corner & 0xFF);
    EXPECT_EQ((corner >> 8) & 0xFF, corner & 0xFF);
    int red = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const TColor32 c = tile.Pixel(x, y);
            if (((c >> 16) & 0xFF) > 150 && ((c >> 8) & 0xFF) < 80 && (c & 0xFF) < 80)
                ++red;
        }
    }
    EXPECT_GT(red, 20);

    // Without any picture the tile keeps what it had.
    QFile::remove(folder + QStringLiteral("03d.png"));
    TBitmap32 kept(16, 16, 0xFF123456);
    EXPECT_FALSE(PaintWeatherSymbol(folder, QStringLiteral("||||||"), 64, kept));
    EXPECT_EQ(kept, TBitmap32(16, 16, 0xFF123456));
}

} // namespace
} // namespace qb
