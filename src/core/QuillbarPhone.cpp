// The bar's side of the telephone: the call monitor's popups go through SendPopup, and the
// "CallHistory" button replays the day's calls.
#include "core/PhoneHost.h"
#include "core/Quillbar.h"
#include "platform/IClock.h"
#include "storage/Language.h"
#include "tools/ConfigBox.h"

namespace qb {

void TBarPhoneHost::SendPopup(const QString& params, QChar separator)
{
    FBar.SendPopup(params, separator);
}

void TBarPhoneHost::PhoneStatusChanged(bool connected)
{
    if (FBar.FConfigBox)
        FBar.FConfigBox->FritzStatusChanged(connected);
}

void TBarPhoneHost::PhoneModelChanged(const QString& model)
{
    FBar.FFritzModel = model;
    if (FBar.FConfigBox && FBar.FConfigBox->isVisible())
        FBar.FConfigBox->FritzModelChanged();
}

void TConfigHostAdapter::CloseFritz()
{
    if (FBar.FPhone)
        FBar.FPhone->Disconnect();
}

void TConfigHostAdapter::TryFritzConnect()
{
    // The phone takes the new address first; without one it stays quiet.
    PhoneSettingsChanged();
    FBar.TryFritzConnect();
}

bool TConfigHostAdapter::FritzConnected() const
{
    return FBar.FPhone && FBar.FPhone->Monitor().Connected();
}

bool TConfigHostAdapter::FritzActive() const
{
    return FBar.FPhone && FBar.FPhone->Monitor().Active();
}

void TConfigHostAdapter::PhoneSettingsChanged()
{
    if (FBar.FPhone)
        FBar.FPhone->Configure(FBar.PhoneSettings());
}

TPhoneSettings TQuillbar1::PhoneSettings() const
{
    TPhoneSettings s;
    s.FritzIP = FSettings.FritzIP;
    s.FritzPort = FSettings.FritzPort;
    s.TelParams = FSettings.TelParams;
    s.Incomming = FSettings.Incomming;
    s.Outgoing = FSettings.Outgoing;
    s.ReverseLookup = FSettings.ReverseLookup;
    s.LookupCountry = FSettings.LookupCountry;
    s.OwnAreaCode = FSettings.OwnAreaCode;
    // Place names come in the language of the bar's language file, an unnamed caller is named
    // in it too.
    s.Locale = FLocaleName;
    s.UnknownText = LangText(15);
    return s;
}

TPhone& TQuillbar1::Phone()
{
    if (!FPhone) {
        FPhoneHost = std::make_unique<TBarPhoneHost>(*this);
        FPhone = std::make_unique<TPhone>(*FPhoneHost, FLoc.DataDir);
        FPhone->Configure(PhoneSettings());
    }
    return *FPhone;
}

void TQuillbar1::TryFritzConnect()
{
    if (FState.Closing || FSettings.FritzIP.trimmed().isEmpty())
        return;
    Phone().TryConnect();
}

void TQuillbar1::ClosePhone()
{
    if (FPhone)
        FPhone->Close();
}

void TQuillbar1::ShowCallHistory(bool yesterday)
{
    if (FState.Closing)
        return;
    const QDate today = FServices.Clock.Now().date();
    Phone().ShowCallHistory(yesterday ? today.addDays(-1) : today);
}

} // namespace qb
