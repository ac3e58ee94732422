/*
 * Connects the call monitor's lines to caller identification, popups and the call history file.
 * Each event is queued in order of arrival, and only the call at the front is looked up. One
 * background task runs at a time, guarded by FLookingUp; its result is matched to the front of the
 * queue. Calls that are not announced, or are left over at Close, go straight to the history
 * without a popup.
 */
#include "telephony/Phone.h"

#include "storage/TextCodec.h"
#include "web/Extract.h"
#include "web/Fetch.h"

#include <QDir>
#include <QFile>

namespace qb {

namespace {

const QString KHistoryFile = QStringLiteral("CallHistory.txt");
const QString KFavouritesFile = QStringLiteral("Favorites.txt");
const QString KPhoneBookFile = QStringLiteral("FRITZ.Box.xml");

} // namespace

bool AppendCallHistory(const QString& path, const QString& line)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // The mark is added only while the file is still empty, so it appears once, at the start.
    QByteArray bytes = file.size() == 0 ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    bytes += line.toUtf8() + "\r\n";
    return file.write(bytes) == bytes.size() && file.flush();
}

TPhone::TPhone(IPhoneHost& host, QString dataDir, TPhoneOptions options, QObject* parent)
    : QObject(parent)
    , FHost(host)
    , FDataDir(std::move(dataDir))
    , FOptions(std::move(options))
    , FMonitor(FOptions.RetryMs)
    , FPhoneBook(std::make_shared<TPhoneBookFile>(QDir(FDataDir).filePath(KPhoneBookFile)))
{
    connect(&FMonitor, &TCallMonitor::Line, this, &TPhone::LineReceived);
    connect(&FMonitor, &TCallMonitor::StatusChanged, this, &TPhone::StatusChanged);
}

TPhone::~TPhone()
{
    Close();
}

QString TPhone::HistoryFile() const
{
    return QDir(FDataDir).filePath(KHistoryFile);
}

void TPhone::Configure(const TPhoneSettings& settings)
{
    // The comparison is made before FSettings is replaced. The first Configure always connects.
    const bool moved
        = !FConfigured || settings.FritzIP != FSettings.FritzIP || settings.FritzPort != FSettings.FritzPort;
    FSettings = settings;
    FConfigured = true;
    // Out-of-range ports are clamped: 70000 becomes 65535 and -1 becomes 0.
    FMonitor.SetAddress(FSettings.FritzIP, quint16(qBound(0, FSettings.FritzPort, 65535)));
    if (moved)
        TryConnect();
}

void TPhone::TryConnect()
{
    if (!FClosed)
        FMonitor.TryConnect();
}

void TPhone::Close()
{
    if (FClosed)
        return;
    FClosed = true;
    // The monitor closes first so that no new line can join the queue while it is drained.
    FMonitor.Close();
    FBackground.Close();
    // The calls whose names never came are still calls: they go into the history as received.
    while (!FQueue.empty()) {
        AppendCallHistory(HistoryFile(), CallHistoryLine(FQueue.front().Line, {}, false));
        FQueue.pop_front();
    }
}

void TPhone::LineReceived(const QString& line)
{
    const TCallEvent event = ParseCallLine(line);
    if (event.Kind == TCallKind::None || FClosed)
        return;
    // Whether to announce is fixed on arrival; changing the settings later does not change queued
    // calls.
    FQueue.push_back({ line, event, Announced(event.Kind, FSettings.Incomming, FSettings.Outgoing) });
    if (!FLookingUp)
        Next();
}

void TPhone::Next()
{
    // Calls that are not announced at the front are written at once. The loop stops at the first
    // announced call, whose lookup sets FLookingUp.
    while (!FQueue.empty() && !FLookingUp) {
        const TPendingCall& call = FQueue.front();
        if (!call.Announced) {
            AppendCallHistory(HistoryFile(), CallHistoryLine(call.Line, {}, false));
            FQueue.pop_front();
            continue;
        }
        TLookupRequest request;
        request.Number = call.Event.Number;
        request.OwnAreaCode = FSettings.OwnAreaCode;
        request.ReverseLookup = FSettings.ReverseLookup;
        request.Country = FSettings.LookupCountry;
        request.Locale = FSettings.Locale;
        request.FavouritesFile = QDir(FDataDir).filePath(KFavouritesFile);
        request.Bases = FOptions.Lookup;
        request.TimeoutMs = FOptions.TimeoutMs;
        FLookingUp = true;
        // The request and phone book are copied into the task; nothing of this object is touched
        // off the UI thread.
        FBackground.Run<TCallerInfo>([request, book = FPhoneBook] { return IdentifyCaller(request, *book); },
            [this](TCallerInfo caller) { Finished(caller); });
    }
}

void TPhone::Finished(const TCallerInfo& caller)
{
    FLookingUp = false;
    // The queue can be empty here only after Close has drained it.
    if (FQueue.empty())
        return;
    // A copy, because pop_front would leave a reference dangling. The front is the looked-up call,
    // since nothing else removes it while FLookingUp is set.
    const TPendingCall call = FQueue.front();
    FQueue.pop_front();
    FHost.SendPopup(
        CallPopupParams(call.Event.Kind, caller, FSettings.UnknownText, FSettings.TelParams), u'"');
    AppendCallHistory(HistoryFile(), CallHistoryLine(call.Line, caller, true));
    Next();
}

void TPhone::StatusChanged(bool connected)
{
    FHost.PhoneStatusChanged(connected);
    if (connected)
        FetchModel();
}

void TPhone::FetchModel()
{
    const QString base
        = FOptions.ModelBase.isEmpty() ? QStringLiteral("http://") + FSettings.FritzIP : FOptions.ModelBase;
    const QString url = base + QStringLiteral("/jason_boxinfo.xml");
    const int timeout = FOptions.TimeoutMs;
    FBackground.Run<QString>(
        [url, timeout] {
            return ExtractBetween(FetchUrl(url, timeout, KAgentGetIP), QStringLiteral("<j:Name>"));
        },
        [this](QString model) {
            // An empty answer keeps the model known before.
            if (model.isEmpty())
                return;
            FModel = model;
            FHost.PhoneModelChanged(model);
        });
}

void TPhone::ShowCallHistory(const QDate& day)
{
    QFile file(HistoryFile());
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QStringList popups
        = CallHistoryPopups(DecodeUtf8OrAnsi(file.readAll()), day.toString(QStringLiteral("dd.MM.yy")));
    for (const QString& popup : popups)
        FHost.SendPopup(popup, u'"');
}

} // namespace qb
