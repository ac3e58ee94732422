#pragma once

#include "telephony/CallLine.h"
#include "telephony/CallMonitor.h"
#include "telephony/CallerLookup.h"
#include "web/Background.h"

#include <QDate>
#include <QObject>

#include <deque>
#include <memory>

namespace qb {

// What the telephone side asks of the bar.
class IPhoneHost {
public:
    virtual ~IPhoneHost() = default;
    // Shows a popup from a parameter string with quote character `separator`.
    virtual void SendPopup(const QString& params, QChar separator) = 0;
    // The call monitor's connection came up or went.
    virtual void PhoneStatusChanged(bool /*connected*/) { }
    // The router told its model name.
    virtual void PhoneModelChanged(const QString& /*model*/) { }
};

// The settings of section "FritzBox" the telephone side works with, and the texts it shows.
struct TPhoneSettings {
    QString FritzIP;
    int FritzPort = 1012;
    QString TelParams;
    bool Incomming = true;
    bool Outgoing = false;
    bool ReverseLookup = true;
    QString LookupCountry = QStringLiteral("DE");
    QString OwnAreaCode;
    // The current language's locale code, for the number parser's place names.
    QString Locale = QStringLiteral("de");
    // The title of a call from a number nobody could name.
    QString UnknownText = QStringLiteral("Unknown");
};

// Where the telephone side reaches out, and how patiently.
struct TPhoneOptions {
    TLookupBases Lookup = TLookupBases::FromEnvironment();
    // The router's web server: "http://" and FritzIP when empty, or QUILLBAR_FRITZ_WEB_URL.
    QString ModelBase = qEnvironmentVariable("QUILLBAR_FRITZ_WEB_URL");
    int TimeoutMs = 5000;
    int RetryMs = 2000;
};

// The call monitor, the caller identification and the call history, wired together: each RING
// or CALL line is announced (when the settings say so) with the caller's name once the look-ups
// in the background have ended, and then appended to "CallHistory.txt". Calls are handled one
// after the other in the order they came, so popups and history lines keep that order, and the
// UI thread never waits for a look-up. UI thread.
class TPhone final : public QObject {
public:
    TPhone(IPhoneHost& host, QString dataDir, TPhoneOptions options = {}, QObject* parent = nullptr);
    ~TPhone() override;

    // New settings; the connection is made anew when the address changed (or was never made).
    void Configure(const TPhoneSettings& settings);
    // (Re)connects in a moment when there is an address.
    void TryConnect();
    // The connection goes (the router is to be reached elsewhere); TryConnect brings it back.
    void Disconnect() { FMonitor.Disconnect(); }
    // Shutdown: the connection closes, look-ups end, pending calls are written to the history
    // without popups.
    void Close();

    // Shows the calls of `day` from the history as a quick series of popups.
    void ShowCallHistory(const QDate& day);

    const TCallMonitor& Monitor() const { return FMonitor; }
    const TPhoneSettings& Settings() const { return FSettings; }
    QString Model() const { return FModel; }
    // Calls received whose look-up has not ended yet.
    int PendingCalls() const { return int(FQueue.size()); }
    QString HistoryFile() const;

private:
    struct TPendingCall {
        QString Line;
        TCallEvent Event;
        bool Announced = false;
    };
    void LineReceived(const QString& line);
    void StatusChanged(bool connected);
    void Next();
    void Finished(const TCallerInfo& caller);
    void FetchModel();

    IPhoneHost& FHost;
    QString FDataDir;
    TPhoneOptions FOptions;
    TPhoneSettings FSettings;
    bool FConfigured = false;
    bool FClosed = false;
    QString FModel;
    TBackground FBackground;
    TCallMonitor FMonitor;
    std::deque<TPendingCall> FQueue;
    bool FLookingUp = false;
    // Used by one look-up task at a time (calls are looked up one after the other).
    std::shared_ptr<TPhoneBookFile> FPhoneBook;
};

// Appends one line and CR LF to the call history in a single write (the file starts with the
// UTF-8 mark when new), so a crash loses at most the line being written. False on failure.
bool AppendCallHistory(const QString& path, const QString& line);

} // namespace qb
