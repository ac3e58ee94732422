/*
 * Fetches and parses what the bar's weather tiles show. RunWeather drives a run. It finds the home
 * location by IP geolocation while that is unknown, asks once per day for the home sunrise and
 * sunset, then gets each tile's coordinates, forecast and, for remote tiles, the time zone and
 * local sun times, and builds one "|"-joined record per tile. Every fetch goes through
 * TWeatherAnswers, which keeps answers by URL for fifteen minutes and spaces place searches a
 * second apart. The XML readers share ReadBounded to cap nesting, and the JSON answers are scanned
 * for text markers rather than parsed.
 */
#include "weather/Weather.h"

#include "web/Extract.h"
#include "web/Fetch.h"

#include <QUrl>
#include <QXmlStreamReader>

#include <chrono>

namespace qb {

namespace {

// Fifteen minutes (900000 ms). Get and GetSpaced compare a kept answer's age, taken from the
// caller's nowMs, against it.
constexpr qint64 KKeepMs = 15 * 60 * 1000;
// The least time between two requests to the place search.
constexpr qint64 KSpacingMs = 1000;
constexpr int KTimeoutMs = 5000;
// The services' answers nest a handful of elements deep; an answer nesting deeper is no answer of
// theirs, and reading it on would cost memory for every level.
constexpr int KMaxXmlDepth = 32;

// The next token of `r`, which ends with an error once elements nest deeper than KMaxXmlDepth.
// `depth` counts the open elements.
QXmlStreamReader::TokenType ReadBounded(QXmlStreamReader& r, int& depth)
{
    // Depth rises before the check, so the 33rd nested start element raises the error.
    const QXmlStreamReader::TokenType token = r.readNext();
    if (token == QXmlStreamReader::StartElement && ++depth > KMaxXmlDepth)
        r.raiseError(QStringLiteral("elements nest too deep"));
    else if (token == QXmlStreamReader::EndElement)
        --depth;
    // After an error every call returns Invalid, and the callers' loops stop on hasError.
    return r.hasError() ? QXmlStreamReader::Invalid : token;
}

QString BaseAddress(const char* name, const QString& fallback)
{
    QString value = qEnvironmentVariable(name).trimmed();
    if (value.isEmpty())
        value = fallback;
    while (value.endsWith(QLatin1Char('/')))
        value.chop(1);
    return value;
}

QString Enc(const QString& text)
{
    // Everything outside the unreserved URL characters is escaped, so "&", "+" or spaces in a
    // place name cannot split the query. The result is ASCII, so fromLatin1 loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// Two characters read as a number; anything else reads as 0.
int TwoDigits(const QString& text, qsizetype at)
{
    bool ok = false;
    // A position past the end gives a short or empty string, toInt fails, and the result is 0.
    const int n = text.mid(at, 2).toInt(&ok);
    return ok ? n : 0;
}

std::optional<QTime> SunTime(const QString& json, const QString& marker)
{
    // Takes up to 25 characters after the marker and reads the hours two places after the first
    // 'T' and the minutes five places after it, so "…T06:42…" gives 06:42. Any offset that follows
    // is ignored. Unreadable digits read as 0 and give a valid 00:00, while hour 25 gives nullopt.
    const qsizetype p = json.indexOf(marker);
    if (p < 0)
        return std::nullopt;
    const QString part = json.mid(p + marker.size(), 25);
    const qsizetype t = part.indexOf(QLatin1Char('T'));
    if (t < 0)
        return std::nullopt;
    const QTime time(TwoDigits(part, t + 1), TwoDigits(part, t + 4));
    if (!time.isValid())
        return std::nullopt;
    return time;
}

qint64 ForecastTime(const QString& from)
{
    // A time needs the 19 characters "YYYY-MM-DDTHH:MM:SS" at fixed positions and is read as UTC.
    // Shorter or invalid text gives 0, which ParseForecast treats as no time.
    if (from.size() <= 18)
        return 0;
    const auto field = [&from](qsizetype at, qsizetype n) {
        bool ok = false;
        const int v = from.mid(at, n).toInt(&ok);
        return ok ? v : 0;
    };
    const QDateTime t(QDate(field(0, 4), field(5, 2), field(8, 2)),
        QTime(field(11, 2), field(14, 2), field(17, 2)), Qt::UTC);
    return t.isValid() ? t.toSecsSinceEpoch() : 0;
}

QString HourMinute(const std::optional<QTime>& t)
{
    // A time that was not found becomes an empty field.
    return t ? t->toString(QStringLiteral("hh:mm")) : QString();
}

QString SunUrl(
    const TWeatherHosts& hosts, const QString& lat, const QString& lon, QDate day, int offsetMinutes)
{
    // The offset is escaped as well. For 120 minutes "+02:00" goes out as "%2B02%3A00", because a
    // bare "+" would be read as a space.
    return hosts.Weather + QStringLiteral("/weatherapi/sunrise/3.0/sun?lat=") + Enc(lat)
        + QStringLiteral("&lon=") + Enc(lon) + QStringLiteral("&date=")
        + day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("&offset=")
        + Enc(OffsetText(offsetMinutes));
}

} // namespace

TWeatherHosts TWeatherHosts::FromEnvironment()
{
    TWeatherHosts h;
    h.GeoIp = BaseAddress("QUILLBAR_GEOIP_URL", QStringLiteral("http://ip-api.com"));
    h.Weather = BaseAddress("QUILLBAR_WEATHER_URL", QStringLiteral("https://api.met.no"));
    h.Places = BaseAddress("QUILLBAR_PLACES_URL", QStringLiteral("https://nominatim.openstreetmap.org"));
    h.TimeZone = BaseAddress("QUILLBAR_TIMEZONE_URL", QStringLiteral("https://timeapi.io"));
    return h;
}

std::optional<int> WeatherTileSlot(const QString& path)
{
    // The match is case-sensitive and reads only one digit: "Weather3" gives 3, while "Weather",
    // "WeatherX" and "Weathers" give 0, and "Weather12" gives 1.
    static const QString weather = QStringLiteral("Weather");
    if (!path.startsWith(weather))
        return std::nullopt;
    // A digit of the ASCII range only, as the page and the hint read it.
    if (path.size() > weather.size()) {
        const QChar c = path.at(weather.size());
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            return c.unicode() - '0';
    }
    return 0;
}

TWeatherAnswers::TWeatherAnswers(TFetch fetch, std::function<qint64()> steadyMs)
    : FFetch(std::move(fetch))
    , FSteadyMs(std::move(steadyMs))
{
    // Tests can pass their own clock. Without one, the steady clock counts since its own epoch,
    // which is all the spacing differences need.
    if (!FSteadyMs) {
        FSteadyMs = [] {
            return static_cast<qint64>(std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now().time_since_epoch())
                                           .count());
        };
    }
}

std::optional<QString> TWeatherAnswers::GetSpaced(const QString& url, const QString& agent, qint64 nowMs)
{
    // The kept answer is checked before the spacing, so a fresh one is served even within the
    // second after another search.
    if (const auto it = FKept.find(url); it != FKept.end() && nowMs - it->second.At < KKeepMs)
        return it->second.Body;
    // The spacing uses this object's steady clock, not nowMs, and is counted from the end of the
    // last request. Nullopt tells the caller that nothing was asked.
    if (FLastSpacedEnd && FSteadyMs() - *FLastSpacedEnd < KSpacingMs)
        return std::nullopt;
    QString body = Get(url, agent, nowMs);
    // This is set even when Get answered from what it kept without fetching.
    FLastSpacedEnd = FSteadyMs();
    // No answer is kept too: asking again at once would hold back the other places for good.
    if (body.isEmpty())
        FKept[url] = TKept { body, nowMs };
    return body;
}

QString TWeatherAnswers::Get(const QString& url, const QString& agent, qint64 nowMs)
{
    // Each call first drops the expired answers, so the map holds only answers younger than
    // fifteen minutes. An empty body is not kept here, so a failed fetch is tried again on the
    // next call. An empty body kept by GetSpaced is still served until it expires.
    std::erase_if(FKept, [nowMs](const auto& kept) { return nowMs - kept.second.At >= KKeepMs; });
    if (const auto it = FKept.find(url); it != FKept.end())
        return it->second.Body;
    QString body = FFetch(url, agent);
    if (!body.isEmpty())
        FKept[url] = TKept { body, nowMs };
    return body;
}

// The first lat, lon and city element at any depth fills its field. Only text directly inside that
// element counts, because a child's text arrives at a greater depth. The field is closed by the
// end element that takes the depth below intoDepth. If that text is empty, a later element of the
// same name can still fill it.
TGeoIp ParseGeoIp(const QString& xml)
{
    TGeoIp g;
    QXmlStreamReader r(xml);
    int depth = 0;
    // The element whose text is being read, and its depth.
    QString* into = nullptr;
    int intoDepth = 0;
    QString text;
    while (!r.atEnd() && !r.hasError()) {
        const auto token = ReadBounded(r, depth);
        if (token == QXmlStreamReader::StartElement && !into) {
            const auto name = r.name();
            QString* field = name == u"lat" ? &g.Lat
                : name == u"lon"            ? &g.Lon
                : name == u"city"           ? &g.City
                                            : nullptr;
            if (field && field->isEmpty()) {
                into = field;
                intoDepth = depth;
                text.clear();
            }
        } else if (token == QXmlStreamReader::Characters && into && depth == intoDepth) {
            text += r.text();
        } else if (token == QXmlStreamReader::EndElement && into && depth < intoDepth) {
            *into = text.trimmed();
            into = nullptr;
        }
    }
    return g;
}

QString OffsetText(int minutes)
{
    // Works on the absolute value and puts the sign in front: -330 gives "-05:30" and 120 gives
    // "+02:00".
    const int a = minutes < 0 ? -minutes : minutes;
    return QStringLiteral("%1%2:%3")
        .arg(minutes < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(a / 60, 2, 10, QLatin1Char('0'))
        .arg(a % 60, 2, 10, QLatin1Char('0'));
}

std::pair<QTime, QTime> ParseSunTimes(const QString& json)
{
    const auto rise = SunTime(json, QStringLiteral("\"sunrise\":{\"time\":\""));
    const auto set = SunTime(json, QStringLiteral("\"sunset\":{\"time\":\""));
    // A time that is missing becomes an invalid QTime.
    return { rise.value_or(QTime()), set.value_or(QTime()) };
}

std::pair<QString, QString> ParsePlace(const QString& xml)
{
    QXmlStreamReader r(xml);
    int depth = 0;
    while (!r.atEnd() && !r.hasError()) {
        // Takes the first <place> element at any depth. A missing attribute gives an empty string,
        // and no place at all gives two empty strings, which RunWeather replaces with the home
        // coordinates.
        if (ReadBounded(r, depth) == QXmlStreamReader::StartElement && r.name() == u"place") {
            const auto attrs = r.attributes();
            return { attrs.value(QLatin1String("lat")).toString().trimmed(),
                attrs.value(QLatin1String("lon")).toString().trimmed() };
        }
    }
    return {};
}

std::optional<int> ParseUtcOffsetMinutes(const QString& json)
{
    // Looks within 80 characters of "currentUtcOffset" for "seconds": and reads an optional "-"
    // and the ASCII digits in the next 12 characters, with blanks trimmed. For "seconds":-19800
    // the result is -19800/60 = -330. A leading "+" gives nullopt.
    const qsizetype p = json.indexOf(QStringLiteral("\"currentUtcOffset\""));
    if (p < 0)
        return std::nullopt;
    const QString part = json.mid(p, 80);
    static const QString seconds = QStringLiteral("\"seconds\":");
    const qsizetype s = part.indexOf(seconds);
    if (s < 0)
        return std::nullopt;
    const QString rest = part.mid(s + seconds.size(), 12).trimmed();
    qsizetype n = rest.startsWith(QLatin1Char('-')) ? 1 : 0;
    const qsizetype digitsFrom = n;
    while (n < rest.size() && rest.at(n).isDigit() && rest.at(n).unicode() < 128)
        ++n;
    if (n == digitsFrom)
        return std::nullopt;
    bool ok = false;
    const qint64 value = rest.left(n).toLongLong(&ok);
    // No place on earth is a day or more from UTC.
    if (!ok || value <= -86400 || value >= 86400)
        return std::nullopt;
    // Division truncates toward zero, so any leftover seconds are dropped.
    return static_cast<int>(value / 60);
}

// `path` holds the names of the open elements. An entry is a time element under product, its
// location must be a direct child, and values come only from that location's direct children. `e`
// is reset at each entry's start and judged at its end. Now 12:30 UTC with entries at 12:00 and
// 13:00: the 13:00 entry is skipped as later than now, and the 12:00 entry is used.
TForecastNow ParseForecast(const QString& xml, const QDateTime& nowUtc)
{
    TForecastNow f;
    const qint64 now = nowUtc.toSecsSinceEpoch();
    qint64 valuesAt = 0;
    qint64 symbolAt = 0;

    struct TEntry {
        qint64 At = 0;
        bool Location = false;
        std::optional<QString> Temperature, Wind, Humidity, SymbolId, Number, Code;
    } e;
    QStringList path;
    QXmlStreamReader r(xml);
    int depth = 0;
    while (!r.atEnd() && !r.hasError()) {
        const auto token = ReadBounded(r, depth);
        if (token == QXmlStreamReader::StartElement) {
            const QString name = r.name().toString();
            const QString parent = path.isEmpty() ? QString() : path.last();
            const bool inEntry
                = path.size() >= 2 && path.at(path.size() - 2) == u"product" && parent == u"time";
            const bool inLocation = path.size() >= 3 && path.at(path.size() - 3) == u"product"
                && path.at(path.size() - 2) == u"time" && parent == u"location";
            const auto attrs = r.attributes();
            if (name == u"time" && parent == u"product") {
                e = TEntry();
                // A missing or short "from" gives 0, and the entry is dropped when it ends.
                e.At = ForecastTime(attrs.value(QLatin1String("from")).toString());
            } else if (inEntry && name == u"location") {
                e.Location = true;
            } else if (inLocation) {
                const auto take = [&attrs](std::optional<QString>& into, QLatin1String key) {
                    if (attrs.hasAttribute(key))
                        into = attrs.value(key).toString();
                };
                if (name == u"temperature")
                    take(e.Temperature, QLatin1String("value"));
                else if (name == u"windSpeed")
                    take(e.Wind, QLatin1String("mps"));
                else if (name == u"humidity")
                    take(e.Humidity, QLatin1String("value"));
                else if (name == u"symbol") {
                    // The id, number and code are always set together, so they are filled whenever
                    // SymbolId is, and the dereferences below rely on that. A missing attribute
                    // becomes an empty string.
                    e.SymbolId = attrs.value(QLatin1String("id")).toString();
                    e.Number = attrs.value(QLatin1String("number")).toString();
                    e.Code = attrs.value(QLatin1String("code")).toString();
                }
            }
            path.append(name);
        } else if (token == QXmlStreamReader::EndElement) {
            // The path is popped first, so last() is now the parent of the element that closed.
            if (!path.isEmpty())
                path.removeLast();
            const bool entryEnds = r.name() == u"time" && !path.isEmpty() && path.last() == u"product";
            if (!entryEnds || !e.Location || e.At <= 0 || e.At > now)
                continue;
            // Values come only from entries with a temperature. The symbol is tracked by a
            // separate symbolAt, so the two can come from different entries. With >=, a later
            // entry with the same time wins.
            if (e.At >= valuesAt && e.Temperature) {
                f.Temperature = *e.Temperature;
                valuesAt = e.At;
                if (e.Wind)
                    f.Wind = *e.Wind;
                if (e.Humidity)
                    f.Humidity = *e.Humidity;
            }
            if (e.At >= symbolAt && e.SymbolId) {
                f.SymbolId = *e.SymbolId;
                bool ok = false;
                // A number that is unreadable or not positive still replaces SymbolId but leaves
                // Number, Suffix and symbolAt as they were.
                const int n = e.Number->toInt(&ok);
                if (ok && n > 0) {
                    const QString& code = *e.Code;
                    f.Number = n;
                    f.SunSuffix = true;
                    // "partlycloudy_night" gives "n". A code with none of the three endings gives
                    // an empty suffix with SunSuffix false.
                    if (code.endsWith(QLatin1String("_day")))
                        f.Suffix = QStringLiteral("d");
                    else if (code.endsWith(QLatin1String("_night")))
                        f.Suffix = QStringLiteral("n");
                    else if (code.endsWith(QLatin1String("_polartwilight")))
                        f.Suffix = QStringLiteral("m");
                    else {
                        f.Suffix.clear();
                        f.SunSuffix = false;
                    }
                    symbolAt = e.At;
                }
            }
        }
    }
    return f;
}

TWeatherOutcome RunWeather(const TWeatherJob& job, TWeatherAnswers& answers, qint64 nowMs)
{
    TWeatherOutcome out;
    // The outcome starts from the job's home and sun values, so anything not looked up again
    // carries over.
    out.HomeLat = job.HomeLat;
    out.HomeLon = job.HomeLon;
    out.HomeCity = job.HomeCity;
    out.Sun = job.Sun;
    const auto get = [&answers, nowMs](
                         const QString& url, const QString& agent) { return answers.Get(url, agent, nowMs); };

    // 1. The home location, looked up by the address we come from while it is unknown.
    if (out.HomeLat.isEmpty()) {
        // HomeFound is set only when both coordinates came back. A failed lookup leaves the home
        // empty, and the next run tries again.
        const TGeoIp geo = ParseGeoIp(get(job.Hosts.GeoIp + QStringLiteral("/xml"), KAgentGetIP));
        if (!geo.Lat.isEmpty() && !geo.Lon.isEmpty()) {
            out.HomeFound = true;
            out.HomeLat = geo.Lat;
            out.HomeLon = geo.Lon;
            out.HomeCity = geo.City;
        }
    }

    const QDate today = job.Now.date();
    // The local offset in minutes, for example 120 for UTC+2.
    const int offset = job.Now.offsetFromUtc() / 60;
    // 2. The home sun times, once a day.
    if (!out.HomeLat.isEmpty() && out.Sun.Date != today) {
        const auto [rise, set]
            = ParseSunTimes(get(SunUrl(job.Hosts, out.HomeLat, out.HomeLon, today, offset), job.Agent));
        if (rise.isValid() && set.isValid() && rise > QTime(0, 0) && set > QTime(0, 0))
            out.Sun = TSunTimes { rise, set, today };
    }
    // The date is not checked, so yesterday's times still decide day and night. Without any sun
    // times the day runs from 06:00 to 21:00.
    const bool homeSun = out.Sun.Rise.isValid() && out.Sun.Set.isValid() && out.Sun.Rise > QTime(0, 0);
    const QTime dayFrom = homeSun ? out.Sun.Rise : QTime(6, 0);
    const QTime dayTo = homeSun ? out.Sun.Set : QTime(21, 0);

    // 3. Each tile.
    for (const TWeatherTile& tile : job.Tiles) {
        // A saved Lat skips the place search.
        const bool remote = !tile.Place.isEmpty();
        QString lat = tile.Lat;
        QString lon = tile.Lon;
        if (remote && lat.isEmpty()) {
            const std::optional<QString> place = answers.GetSpaced(job.Hosts.Places
                    + QStringLiteral("/search?q=") + Enc(tile.Place) + QStringLiteral("&format=xml&limit=1"),
                job.Agent, nowMs);
            if (!place) {
                // Asked too soon after the last search: this tile waits for the next run.
                out.Again = true;
                continue;
            }
            std::tie(lat, lon) = ParsePlace(*place);
        }
        // A place the search did not find uses the home coordinates, while the tile keeps its
        // remote handling and its place name.
        if (lat.isEmpty() || lon.isEmpty()) {
            lat = out.HomeLat;
            lon = out.HomeLon;
        }
        TWeatherRecord record { tile.Index, tile.Slot, QString() };
        if (lat.isEmpty() || lon.isEmpty()) {
            // A tile without any coordinates gets a record of empty fields, and no forecast is
            // asked for.
            record.Text = QStringLiteral("||||||");
            out.Records.append(record);
            continue;
        }
        const TForecastNow f = ParseForecast(
            get(job.Hosts.Weather + QStringLiteral("/weatherapi/locationforecast/2.0/classic?lat=") + Enc(lat)
                    + QStringLiteral("&lon=") + Enc(lon),
                job.Agent),
            job.Now.toUTC());
        QString code;
        if (f.Number > 0) {
            QString suffix = f.Suffix;
            // Home tiles replace the service's day or night letter with their own. At 20:00 with
            // sunset at 19:30 the letter is "n", so symbol 3 gives "03n". Remote tiles keep the
            // service's suffix.
            if (!remote && f.SunSuffix) {
                const QTime t = job.Now.time();
                suffix = t >= dayFrom && t < dayTo ? QStringLiteral("d") : QStringLiteral("n");
            }
            // The number is padded to two digits, so 3 becomes "03", in the shape of the symbol
            // file names PaintWeatherSymbol loads.
            code = QStringLiteral("%1").arg(f.Number, 2, 10, QLatin1Char('0')) + suffix;
        }
        QString rise;
        QString set;
        if (remote) {
            // The place's own offset is asked for first, so its sun times come in its local time.
            // Without an offset, rise and set stay empty.
            const auto minutes = ParseUtcOffsetMinutes(
                get(job.Hosts.TimeZone + QStringLiteral("/api/timezone/coordinate?latitude=") + Enc(lat)
                        + QStringLiteral("&longitude=") + Enc(lon),
                    job.Agent));
            if (minutes) {
                const QString answer = get(SunUrl(job.Hosts, lat, lon, today, *minutes), job.Agent);
                rise = HourMinute(SunTime(answer, QStringLiteral("\"sunrise\":{\"time\":\"")));
                set = HourMinute(SunTime(answer, QStringLiteral("\"sunset\":{\"time\":\"")));
            }
        } else if (out.Sun.Date == today && homeSun) {
            rise = out.Sun.Rise.toString(QStringLiteral("hh:mm"));
            set = out.Sun.Set.toString(QStringLiteral("hh:mm"));
        }
        // The fields in order: temperature, symbol id, humidity, wind, an empty field, the place
        // or home city, the symbol code, sunrise, sunset. PaintWeatherSymbol reads the code from
        // field 6.
        record.Text = QStringList { f.Temperature, f.SymbolId, f.Humidity, f.Wind, QString(),
            remote ? tile.Place : out.HomeCity, code, rise, set }
                          .join(QLatin1Char('|'));
        out.Records.append(record);
    }
    return out;
}

bool TWeatherTrigger::Due(const QDateTime& now, bool running, bool& refresh)
{
    if (running)
        return false;
    const QTime t = now.time();
    // The number is unique for each local minute: the Julian day × 1440 plus the minutes of the
    // day.
    const qint64 minute = now.date().toJulianDay() * 1440 + t.hour() * 60 + t.minute();
    // A refresh skips both the quarter-hour and the same-minute checks. Otherwise the trigger
    // fires once each at :00, :15, :30 and :45. While the worker runs, `refresh` stays set, so the
    // request fires after it ends.
    if (!refresh && (t.minute() % 15 != 0 || minute == FLastMinute))
        return false;
    FLastMinute = minute;
    refresh = false;
    return true;
}

bool TTimeSignal::Due(const QDateTime& now, int showTime)
{
    // 0 or less turns the signal off. With 30 it fires at :00 and :30. Any value above 59 fires
    // only at :00.
    if (showTime <= 0)
        return false;
    const QTime t = now.time();
    const qint64 minute = now.date().toJulianDay() * 1440 + t.hour() * 60 + t.minute();
    if (t.minute() % showTime != 0 || minute == FLastMinute)
        return false;
    FLastMinute = minute;
    return true;
}

QString TimeSignalPopup(const QString& title, const QString& timeParams)
{
    // The title, text, delay and icon go as quoted "Key:value" pairs, followed by a space and the
    // trimmed caller parameters.
    return QStringLiteral("\"Title:") + title
        + QStringLiteral("\" \"Text:+++ Carpe diem +++\" \"Delay:6000\" \"Icon:clock\" ")
        + timeParams.trimmed();
}

} // namespace qb
