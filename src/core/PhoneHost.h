#pragma once

#include "telephony/Phone.h"

namespace qb {

class TQuillbar1;

// What the telephone side asks of the bar: its popups, and a place for the router's model name.
class TBarPhoneHost final : public IPhoneHost {
public:
    explicit TBarPhoneHost(TQuillbar1& bar)
        : FBar(bar)
    {
    }
    void SendPopup(const QString& params, QChar separator) override;
    void PhoneStatusChanged(bool connected) override;
    void PhoneModelChanged(const QString& model) override;

private:
    TQuillbar1& FBar;
};

} // namespace qb
