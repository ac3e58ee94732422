#pragma once

#include <optional>

namespace qb {

struct TBatteryState {
    int Percent = 0; // 0..100
    bool Charging = false;
    bool OnMains = false; // the machine runs on mains power
    bool operator==(const TBatteryState&) const = default;
};

// Battery and GPU readings; an empty optional when the machine has no such sensor or nothing
// has been read yet. Called on the UI thread and answering at once: a reading that takes time
// (sysfs, D-Bus, a vendor library) is made in the background when asked for, and the answer is
// the last reading made.
class ISensors {
public:
    virtual ~ISensors() = default;
    virtual std::optional<TBatteryState> Battery() = 0;
    virtual std::optional<int> GpuTemperature() = 0; // degrees Celsius
};

} // namespace qb
