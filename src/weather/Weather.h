#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace qb {

// The base addresses of the weather's web services, without a trailing slash. Each can be
// replaced through an environment variable (QUILLBAR_GEOIP_URL, QUILLBAR_WEATHER_URL,
// QUILLBAR_PLACES_URL, QUILLBAR_TIMEZONE_URL), which is how the tests reach local servers.
struct TWeatherHosts {
    QString GeoIp; // IP geolocation answering XML at "/xml"
    QString Weather; // sun times and forecast of the national weather service
    QString Places; // the place search
    QString TimeZone; // the time zone of coordinates
    static TWeatherHosts FromEnvironment();
};

// The number of WeatherData lines: one for every tile number the menu hands out (1 to 8) and
// the home tile 0.
inline constexpr int KWeatherSlots = 9;

// The slot of a weather tile's path: the digit after "Weather", 0 when there is none; nullopt
// for a path that is no weather tile.
std::optional<int> WeatherTileSlot(const QString& path);

struct TWeatherTile {
    int Index = 0; // in the button list
    int Slot = 0;
    QString Place; // trimmed; empty = the home location
    QString Lat;
    QString Lon;
};

// Sunrise and sunset of the home location and the date they belong to.
struct TSunTimes {
    QTime Rise;
    QTime Set;
    QDate Date;
    bool operator==(const TSunTimes&) const = default;
};

struct TWeatherJob {
    QList<TWeatherTile> Tiles;
    QString HomeLat;
    QString HomeLon;
    QString HomeCity;
    QDateTime Now; // local time, its offset from UTC the one the sun times are asked for
    TSunTimes Sun;
    TWeatherHosts Hosts;
    QString Agent; // of the weather services; the geolocation goes as "GetIP"
};

struct TWeatherRecord {
    int Index = 0;
    int Slot = 0;
    QString Text; // the nine fields joined by "|"
};

struct TWeatherOutcome {
    bool HomeFound = false; // the home location was looked up: save it
    QString HomeLat;
    QString HomeLon;
    QString HomeCity;
    TSunTimes Sun;
    QList<TWeatherRecord> Records;
    // A tile's place could not be searched for yet (the place search takes one request a
    // second): it has no record, and another run is due.
    bool Again = false;
};

// Answers kept for a quarter of an hour, so that a tile asks each service at most once in that
// time however often it is refreshed. Used by one worker at a time.
class TWeatherAnswers {
public:
    using TFetch = std::function<QString(const QString& url, const QString& agent)>;
    // `steadyMs` tells a monotonic time in milliseconds; by default the system's steady clock.
    explicit TWeatherAnswers(TFetch fetch, std::function<qint64()> steadyMs = {});
    // `nowMs` is a monotonic time. Empty answers are not kept.
    QString Get(const QString& url, const QString& agent, qint64 nowMs);
    // The same for a service that takes at most one request a second: nullopt, asking nothing,
    // while the last request to it ended less than a second ago.
    std::optional<QString> GetSpaced(const QString& url, const QString& agent, qint64 nowMs);

private:
    struct TKept {
        QString Body;
        qint64 At = 0;
    };
    TFetch FFetch;
    std::function<qint64()> FSteadyMs;
    std::optional<qint64> FLastSpacedEnd;
    std::map<QString, TKept> FKept;
};

// The worker: the home location, the home sun times, each tile's forecast and sun times. Blocks
// on the fetches; meant for a background task.
TWeatherOutcome RunWeather(const TWeatherJob& job, TWeatherAnswers& answers, qint64 nowMs);

// The pieces of the worker, for the tests and the fuzz target.
struct TGeoIp {
    QString Lat;
    QString Lon;
    QString City;
};
TGeoIp ParseGeoIp(const QString& xml);
// "+HH:MM" or "-HH:MM" for an offset from UTC in minutes.
QString OffsetText(int minutes);
// Sunrise and sunset from the sun service's answer; a time not found is null.
std::pair<QTime, QTime> ParseSunTimes(const QString& json);
// "lat" and "lon" of the place search's first place.
std::pair<QString, QString> ParsePlace(const QString& xml);
// The offset from UTC in minutes of the time zone answer, nullopt when it holds none.
std::optional<int> ParseUtcOffsetMinutes(const QString& json);

struct TForecastNow {
    QString Temperature;
    QString SymbolId;
    QString Humidity;
    QString Wind;
    int Number = 0;
    QString Suffix; // of the symbol's code: "_day", "_night", "_polartwilight" as "d", "n", "m"
    bool SunSuffix = false; // the code had one of them
};
// The newest values and symbol of the forecast that are not later than `nowUtc`.
TForecastNow ParseForecast(const QString& xml, const QDateTime& nowUtc);

// Decides when the worker starts: at each quarter hour once, and when a refresh was asked for,
// never while it runs.
class TWeatherTrigger {
public:
    // True when the worker is to start now; clears `refresh` then.
    bool Due(const QDateTime& now, bool running, bool& refresh);

private:
    qint64 FLastMinute = -1;
};

// The time signal: a popup every `showTime` minutes of the hour, once per minute.
class TTimeSignal {
public:
    bool Due(const QDateTime& now, int showTime);

private:
    qint64 FLastMinute = -1;
};

// The popup parameter string of the time signal.
QString TimeSignalPopup(const QString& title, const QString& timeParams);

} // namespace qb
