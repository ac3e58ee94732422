#pragma once

#include "platform/DriveSpace.h"
#include "platform/ISensors.h"

#include <QFuture>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

namespace qb {

// Where the readings come from: the kernel's power supplies and hardware monitors (tests point
// these at a folder), the NVIDIA management library, and whether UPower is asked first.
struct TSensorSources {
    QString PowerSupply = QStringLiteral("/sys/class/power_supply");
    QString Hwmon = QStringLiteral("/sys/class/hwmon");
    QString NvmlLibrary = QStringLiteral("libnvidia-ml.so.1"); // empty: not tried
    bool UPower = true;
    QString UPowerBus = QString(); // the address of the bus UPower is asked on; empty: the system bus
};

// The system battery from a power_supply folder: the first "Battery" supply that is not a
// device's own (a mouse, a headset); mains power when a "Mains" supply is online, or, without
// one, while the battery charges or is full. Nothing without a battery.
std::optional<TBatteryState> ReadPowerSupply(const QString& folder);
// The first GPU temperature of an amdgpu, i915 or xe hardware monitor, in whole degrees.
std::optional<int> ReadHwmonGpuTemperature(const QString& folder);

// The space of the file system mounted exactly at `path` (an absolute folder), read with
// statvfs; nothing for any other path.
std::optional<TDriveSpace> MountedDriveSpace(const QString& path);

// Battery through UPower on the system bus when it runs, else sysfs; GPU temperature through
// the NVIDIA management library (loaded at run time, first GPU), else hwmon. Every reading is
// made on a background task; the UI thread gets the last one at once.
class LinuxSensors final : public ISensors {
public:
    explicit LinuxSensors(TSensorSources sources = {});
    ~LinuxSensors() override;

    std::optional<TBatteryState> Battery() override;
    std::optional<int> GpuTemperature() override;

    // Waits for the readings under way (tests and shutdown).
    void WaitForReadings();

private:
    struct TShared;
    std::shared_ptr<TShared> FShared;
    QFuture<void> FBatteryRead;
    QFuture<void> FGpuRead;
};

} // namespace qb
