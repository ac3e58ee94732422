/*
 * Runs the bar's web work: weather tiles, the hourly time signal, pushing the clipboard and the
 * update check. A lazily made TBarWeb holds the task runner, the shared weather fetcher, the
 * triggers and the running state. WebTick decides when weather and the time signal are due.
 * StartWeather packs the weather buttons into a job run on a worker, and WeatherDone applies its
 * outcome on return. CloseWeb closes the tasks at the end.
 */
#include "core/QuillbarWeb.h"
#include "core/Quillbar.h"

#include "platform/IClock.h"
#include "raster/Round.h"
#include "storage/Language.h"
#include "weather/WeatherSymbol.h"
#include "web/Fetch.h"
#include "web/Push.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QRegularExpression>

namespace qb {

namespace {

// Every fetch in this file waits at most this long.
constexpr int KTimeoutMs = 5000;
const QString KWeatherSection = QStringLiteral("Weather");

QString TimeCheckTitle()
{
    return LangText(151);
}

// What the update check shows when it found no version.
QString UnknownVersion()
{
    // Text 15 is the same one the phone uses for an unknown caller.
    return LangText(15);
}

} // namespace

QString VersionFileUrl()
{
    // A non-blank environment value, trimmed, overrides the built-in address. An empty result
    // makes StartUpdateCheck report the version as unknown.
    const QString fromEnvironment = qEnvironmentVariable("QUILLBAR_VERSION_URL").trimmed();
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QStringLiteral(QUILLBAR_VERSION_URL);
}

TBarWeb& TQuillbar1::Web()
{
    if (!FWeb) {
        FWeb = std::make_unique<TBarWeb>();
        // The fetcher is held by a shared pointer that each weather worker copies, so it outlives
        // the call that started the job.
        FWeb->Answers = std::make_shared<TWeatherAnswers>(
            [](const QString& url, const QString& agent) { return FetchUrl(url, KTimeoutMs, agent); });
    }
    return *FWeb;
}

void TQuillbar1::CloseWeb()
{
    if (FWeb)
        FWeb->Tasks.Close();
}

void TQuillbar1::WebTick()
{
    if (FState.Closing)
        return;
    TBarWeb& web = Web();
    const QDateTime now = FServices.Clock.Now();
    // The trigger sees whether a job is running and whether a refresh was asked for, and decides
    // alone whether to start one.
    if (web.Trigger.Due(now, web.Running, FWeatherRefresh))
        StartWeather(now);
    if (web.TimeSignal.Due(now, FSettings.ShowTime))
        SendPopup(TimeSignalPopup(TimeCheckTitle(), FSettings.TimeParams), u'"');
}

void TConfigHostAdapter::TimeSignalTest()
{
    FBar.SendPopup(TimeSignalPopup(TimeCheckTitle(), FBar.FSettings.TimeParams), u'"');
}

void TQuillbar1::StartWeather(const QDateTime& now)
{
    TBarWeb& web = Web();
    TWeatherJob job;
    for (int i = 0; i < FButtons.size(); ++i) {
        // Only buttons whose path maps to a weather slot become tiles. A tile with blank params
        // uses the home coordinates.
        const auto slot = WeatherTileSlot(FButtons.at(i).Path);
        if (!slot)
            continue;
        TWeatherTile tile { i, *slot, FButtons.at(i).Params.trimmed(), QString(), QString() };
        if (tile.Place.isEmpty()) {
            tile.Lat = FSettings.WxLat;
            tile.Lon = FSettings.WxLon;
        }
        job.Tiles.append(tile);
    }
    // With no tiles nothing starts, and Running stays false.
    if (job.Tiles.isEmpty())
        return;
    // Running is set before the worker starts and cleared in WeatherDone.
    web.Running = true;
    job.HomeLat = FSettings.WxLat;
    job.HomeLon = FSettings.WxLon;
    job.HomeCity = FSettings.WxCity;
    job.Now = now;
    job.Sun = web.Sun;
    job.Hosts = TWeatherHosts::FromEnvironment();
    job.Agent = ProgramAgent();
    const qint64 tick = FServices.Clock.TickCount();
    web.Tasks.Run<TWeatherOutcome>(
        [job, answers = web.Answers, tick] { return RunWeather(job, *answers, tick); },
        [this](TWeatherOutcome outcome) { WeatherDone(outcome); });
}

void TQuillbar1::WeatherDone(const TWeatherOutcome& outcome)
{
    TBarWeb& web = Web();
    // Running is cleared even while closing, so no job is counted as running after it ended.
    web.Running = false;
    if (FState.Closing)
        return;
    web.Sun = outcome.Sun;
    // A tile waits for its place search: the next tick starts the worker again.
    if (outcome.Again)
        FWeatherRefresh = true;
    // A home place found by the search is taken only when none is set yet, and it is written to
    // the ini at once. A failed save is only logged.
    if (outcome.HomeFound && FSettings.WxLat.isEmpty()) {
        FSettings.WxLat = outcome.HomeLat;
        FSettings.WxLon = outcome.HomeLon;
        FSettings.WxCity = outcome.HomeCity;
        if (FIni) {
            FIni->SetValue(KWeatherSection, QStringLiteral("WxLat"), FSettings.WxLat);
            FIni->SetValue(KWeatherSection, QStringLiteral("WxLon"), FSettings.WxLon);
            FIni->SetValue(KWeatherSection, QStringLiteral("WxCity"), FSettings.WxCity);
            if (!FIni->Save(FLoc.DataDir + FLoc.IniName))
                qWarning("The home location could not be saved");
        }
    }
    const QString symbols
        = FLoc.BesideDir + QStringLiteral("Weather/") + QString::fromLatin1(KWeatherSymbolFolder);
    const int iconSize = IconRequest().IconSize;
    for (const TWeatherRecord& record : outcome.Records) {
        // A slot outside FWeatherData is skipped, although the tile may still be painted.
        if (record.Slot < FWeatherData.size())
            FWeatherData[record.Slot] = record.Text;
        // The buttons may have changed while the worker ran: only a tile still there is painted.
        if (record.Index < FButtons.size() && record.Index < FIcons.Count()
            && WeatherTileSlot(FButtons.at(record.Index).Path) == record.Slot)
            PaintWeatherSymbol(symbols, record.Text, iconSize, FIcons.GetBitmap(record.Index));
    }
    DrawBank();
}

void TQuillbar1::PushClipboard(const QString& params)
{
    // Without a push key nothing is sent. The clipboard text is read when the call is made.
    if (FState.Closing || FSettings.ProwlKey.isEmpty())
        return;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QString url
        = PushRequestUrl(PushServiceUrl(), FSettings.ProwlKey, QCoreApplication::applicationVersion(),
            clipboard ? clipboard->text() : QString(), FSettings.ProwlParams, params);
    // The answer says nothing the user needs; the request must not hold the bar.
    Web().Tasks.Run<QString>([url] { return FetchUrl(url, KTimeoutMs, KAgentGetIP); }, [](QString) {});
}

void TQuillbar1::StartUpdateCheck()
{
    TBarWeb& web = Web();
    const QString url = VersionFileUrl();
    if (url.isEmpty()) {
        web.RemoteVersion = UnknownVersion();
        return;
    }
    // At most 4096 bytes are read. The version must be one to four numbers of up to five digits
    // each, joined by dots: "1.2.3" passes, while "1.2.3.4.5" or an HTML page becomes the unknown
    // text.
    web.Tasks.Run<QString>([url] { return FetchUrl(url, KTimeoutMs, KAgentGetIP, 4096); },
        [this](QString text) {
            // The file holds a plain version such as 1.2.3; anything else (an error page of the
            // server, say) is no answer.
            static const QRegularExpression versionShape(QStringLiteral("^\\d{1,5}(\\.\\d{1,5}){0,3}$"));
            const QString version = text.trimmed();
            Web().RemoteVersion = versionShape.match(version).hasMatch() ? version : UnknownVersion();
            if (FConfigBox)
                FConfigBox->UpdateCheckEnded();
        });
}

bool TQuillbar1::WeatherRunning() const
{
    return FWeb && FWeb->Running;
}

QString TQuillbar1::RemoteVersion() const
{
    // Before Web() has run, this is empty rather than the unknown text.
    return FWeb ? FWeb->RemoteVersion : QString();
}

} // namespace qb
