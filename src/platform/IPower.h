#pragma once

namespace qb {

// The machine's power and session commands. A plain command lets running programs save their
// work or object where the desktop offers that; `forced` does not ask them, and is never
// refused where the plain command would be allowed. Results are not reported: a refused
// command simply has no effect. UI thread.
class IPower {
public:
    virtual ~IPower() = default;
    virtual void Reboot(bool forced) = 0;
    virtual void PowerOff(bool forced) = 0;
    virtual void Hibernate(bool forced) = 0;
    virtual void Suspend(bool forced) = 0;
    virtual void LogOff(bool forced) = 0;
};

} // namespace qb
