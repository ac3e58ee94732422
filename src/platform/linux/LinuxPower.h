#pragma once

#include "platform/IPower.h"

#include <QDBusConnection>
#include <QString>

namespace qb {

// Power commands. Plain restart, turn off and log off ask the desktop's session manager, so
// running programs may save their work or object; where no known session manager runs (or the
// one that runs lacks the command) logind does them. Forced ones go to logind at once and do
// not ask programs; log off then ends the session. Hibernate and stand-by always go to logind.
// logind is always called interactively: where the system wants a password for a command,
// polkit may ask for it, so a forced command is never refused where a plain one would work.
// Calls do not wait for the answer; a refusal is written to the debug output. UI thread.
class LinuxPower final : public IPower {
public:
    explicit LinuxPower(QDBusConnection system = QDBusConnection::systemBus(),
        QDBusConnection session = QDBusConnection::sessionBus());

    void Reboot(bool forced) override;
    void PowerOff(bool forced) override;
    void Hibernate(bool forced) override;
    void Suspend(bool forced) override;
    void LogOff(bool forced) override;

private:
    QDBusConnection FSystem;
    QDBusConnection FSession;
};

} // namespace qb
