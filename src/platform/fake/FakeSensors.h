#pragma once

#include "platform/ISensors.h"

namespace qb {

// Sensors that answer what the test set and count how often they were asked.
class FakeSensors final : public ISensors {
public:
    std::optional<TBatteryState> Battery() override
    {
        ++BatteryReads;
        return BatteryValue;
    }
    std::optional<int> GpuTemperature() override
    {
        ++GpuReads;
        return GpuValue;
    }

    std::optional<TBatteryState> BatteryValue;
    std::optional<int> GpuValue;
    int BatteryReads = 0;
    int GpuReads = 0;
};

} // namespace qb
