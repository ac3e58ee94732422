// Answers of the weather's web services: every parser reads the same bytes, and what they give
// stays within what the worker can use.
#include "weather/Weather.h"
#include "FuzzCheck.h"

#include <cstdint>
#include <cstdlib>

using qb::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString answer
        = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QDateTime now(QDate(2026, 12, 13), QTime(13, 30), Qt::UTC);

    const qb::TForecastNow f = qb::ParseForecast(answer, now);
    Check(f.Number >= 0);
    Check(f.Suffix.isEmpty() || f.Suffix == u"d" || f.Suffix == u"n" || f.Suffix == u"m");
    Check(f.SunSuffix == !f.Suffix.isEmpty());

    const auto [rise, set] = qb::ParseSunTimes(answer);
    Check(rise.isNull() || rise.isValid());
    Check(set.isNull() || set.isValid());

    if (const auto minutes = qb::ParseUtcOffsetMinutes(answer)) {
        Check(*minutes > -24 * 60 && *minutes < 24 * 60);
        Check(qb::OffsetText(*minutes).size() == 6);
    }
    qb::ParsePlace(answer);
    qb::ParseGeoIp(answer);
    return 0;
}
