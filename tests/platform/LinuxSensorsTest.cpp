/*
 * Tests the Linux sensor readers against folders built like the kernel's power_supply and hwmon
 * trees, a fake NVIDIA management library loaded by path and a fake UPower service on a private
 * D-Bus. ReadPowerSupply, ReadHwmonGpuTemperature and MountedDriveSpace are called directly.
 * LinuxSensors reads in the background: each Battery or GpuTemperature call answers the last
 * finished reading and asks for a new one, so the tests call, wait with WaitForReadings, then call
 * again. Supply rewrites only the attributes it is given, so a later call changes one file of a
 * supply and keeps the rest.
 */
#include "platform/linux/LinuxSensors.h"

#include "../shell/PrivateBus.h"
#include "support/TempDataDir.h"
#include "support/Wait.h"

#include <QDir>

#include <dlfcn.h>

#include <gtest/gtest.h>

namespace qb {
namespace {

using test::TempDataDir;

// A power_supply folder as the kernel shows it: one folder per supply with an attribute per file.
void Supply(const TempDataDir& dir, const QString& name,
    std::initializer_list<std::pair<const char*, const char*>> attributes)
{
    // Each value gets a trailing newline, as the kernel's attribute files end with one.
    for (const auto& [key, value] : attributes)
        dir.Write(QStringLiteral("power_supply/") + name + QLatin1Char('/') + QLatin1String(key),
            QByteArray(value) + '\n');
}

// The power_supply folder need not exist; the first test starts without it.
std::optional<TBatteryState> Read(const TempDataDir& dir)
{
    return ReadPowerSupply(dir.FilePath(QStringLiteral("power_supply")));
}

TEST(PowerSupply, SystemBatteryAndMains)
{
    TempDataDir dir;
    EXPECT_EQ(Read(dir), std::nullopt); // no folder at all
    Supply(dir, QStringLiteral("AC"), { { "type", "Mains" }, { "online", "0" } });
    EXPECT_EQ(Read(dir), std::nullopt); // a desktop: mains only

    // A wireless mouse's battery is not the machine's.
    Supply(dir, QStringLiteral("hidpp_battery_0"),
        { { "type", "Battery" }, { "scope", "Device" }, { "capacity", "30" } });
    EXPECT_EQ(Read(dir), std::nullopt);

    Supply(dir, QStringLiteral("BAT0"),
        { { "type", "Battery" }, { "capacity", "57" }, { "status", "Discharging" } });
    // Per the expectations, the second flag follows the Charging status and the third mains power.
    // Discharging with the mains supply offline clears both.
    EXPECT_EQ(Read(dir), (TBatteryState { 57, false, false }));

    // Only online and status are rewritten; capacity and type stay.
    Supply(dir, QStringLiteral("AC"), { { "online", "1" } });
    Supply(dir, QStringLiteral("BAT0"), { { "status", "Charging" } });
    EXPECT_EQ(Read(dir), (TBatteryState { 57, true, true }));
    // Plugged in and not charging (held at a charge limit) is still mains power.
    Supply(dir, QStringLiteral("BAT0"), { { "status", "Not charging" } });
    EXPECT_EQ(Read(dir), (TBatteryState { 57, false, true }));

    // Out-of-range and unreadable capacities.
    Supply(dir, QStringLiteral("BAT0"), { { "capacity", "104" } });
    // 104 is clamped to 100 rather than refused.
    EXPECT_EQ(Read(dir)->Percent, 100);
    Supply(dir, QStringLiteral("BAT0"), { { "capacity", "" } });
    // An empty capacity makes the whole reading absent, not zero.
    EXPECT_EQ(Read(dir), std::nullopt);
}

TEST(PowerSupply, WithoutAMainsSupplyTheBatteryStatusTells)
{
    TempDataDir dir;
    Supply(
        dir, QStringLiteral("BAT1"), { { "type", "Battery" }, { "capacity", "100" }, { "status", "Full" } });
    // With no mains supply, Full counts as on mains and Discharging does not.
    EXPECT_EQ(Read(dir), (TBatteryState { 100, false, true }));
    Supply(dir, QStringLiteral("BAT1"), { { "status", "Discharging" } });
    EXPECT_EQ(Read(dir), (TBatteryState { 100, false, false }));
    // A battery bay without its battery.
    Supply(dir, QStringLiteral("BAT1"), { { "present", "0" } });
    EXPECT_EQ(Read(dir), std::nullopt);
}

TEST(Hwmon, FirstTemperatureOfAGraphicsDriver)
{
    TempDataDir dir;
    const QString hwmon = dir.FilePath(QStringLiteral("hwmon"));
    // No hwmon folder at all.
    EXPECT_EQ(ReadHwmonGpuTemperature(hwmon), std::nullopt);
    dir.Write(QStringLiteral("hwmon/hwmon0/name"), "k10temp\n");
    dir.Write(QStringLiteral("hwmon/hwmon0/temp1_input"), "61000\n");
    EXPECT_EQ(ReadHwmonGpuTemperature(hwmon), std::nullopt); // the processor's

    // Readings are millidegrees rounded to the nearest degree: 52499 gives 52 and 70500 gives 71.
    // xe has only temp2, so the input read need not be temp1.
    const struct {
        const char* Driver;
        const char* File;
        const char* Value;
        int Celsius;
    } cases[] = { { "amdgpu", "temp1_input", "48000", 48 }, { "i915", "temp1_input", "52499", 52 },
        { "xe", "temp2_input", "70500", 71 } };
    for (const auto& c : cases) {
        TempDataDir tree;
        const QString folder = tree.FilePath(QStringLiteral("hwmon"));
        // Each tree puts an nvme sensor in hwmon0 and the driver in hwmon3, so the driver name
        // picks the folder and folder numbers may skip.
        tree.Write(QStringLiteral("hwmon/hwmon0/name"), "nvme\n");
        tree.Write(QStringLiteral("hwmon/hwmon0/temp1_input"), "39000\n");
        tree.Write(QStringLiteral("hwmon/hwmon3/name"), QByteArray(c.Driver) + '\n');
        tree.Write(QStringLiteral("hwmon/hwmon3/") + QLatin1String(c.File), QByteArray(c.Value) + '\n');
        EXPECT_EQ(ReadHwmonGpuTemperature(folder), c.Celsius) << c.Driver;
    }

    // Of several inputs the lowest-numbered readable one (temp10 comes after temp2).
    dir.Write(QStringLiteral("hwmon/hwmon1/name"), "amdgpu\n");
    dir.Write(QStringLiteral("hwmon/hwmon1/temp10_input"), "90000\n");
    dir.Write(QStringLiteral("hwmon/hwmon1/temp2_input"), "44000\n");
    dir.Write(QStringLiteral("hwmon/hwmon1/temp1_input"), "n/a\n");
    // temp1 cannot be read, so temp2 is taken ahead of temp10 by number, not by text order.
    EXPECT_EQ(ReadHwmonGpuTemperature(hwmon), 44);
}

TEST(LinuxSensors, ReadsInTheBackgroundAndAnswersTheLastReading)
{
    TempDataDir dir;
    Supply(dir, QStringLiteral("BAT0"),
        { { "type", "Battery" }, { "capacity", "42" }, { "status", "Discharging" } });
    dir.Write(QStringLiteral("hwmon/hwmon2/name"), "amdgpu\n");
    dir.Write(QStringLiteral("hwmon/hwmon2/temp1_input"), "55000\n");
    // Battery from this power_supply tree and temperature from this hwmon tree, with no library
    // path given.
    LinuxSensors sensors(TSensorSources { dir.FilePath(QStringLiteral("power_supply")),
        dir.FilePath(QStringLiteral("hwmon")), QString(), false });
    sensors.Battery(); // asks for the first reading
    sensors.GpuTemperature();
    sensors.WaitForReadings();
    EXPECT_EQ(sensors.Battery(), (TBatteryState { 42, false, false }));
    EXPECT_EQ(sensors.GpuTemperature(), 55);

    // The answer is the last reading; the new one shows at the next question.
    sensors.WaitForReadings();
    Supply(dir, QStringLiteral("BAT0"), { { "capacity", "41" } });
    EXPECT_EQ(sensors.Battery()->Percent, 42);
    sensors.WaitForReadings();
    EXPECT_EQ(sensors.Battery()->Percent, 41);
}

TEST(LinuxSensors, NvidiaLibraryFirstThenHwmon)
{
    // Opened here as well, so the test can set the temperature it reports and count its shutdowns.
    // A second dlopen of a loaded path yields the same copy, which is how the value set here
    // reaches the sensors.
    void* library = dlopen(QUILLBAR_FAKE_NVML, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    const auto setTemperature = reinterpret_cast<void (*)(int)>(dlsym(library, "FakeNvmlSetTemperature"));
    const auto shutdowns = reinterpret_cast<int (*)()>(dlsym(library, "FakeNvmlShutdowns"));
    ASSERT_TRUE(setTemperature && shutdowns);

    TempDataDir dir;
    dir.Write(QStringLiteral("hwmon/hwmon0/name"), "amdgpu\n");
    dir.Write(QStringLiteral("hwmon/hwmon0/temp1_input"), "38000\n");
    const int before = shutdowns();
    {
        LinuxSensors sensors(TSensorSources {
            QString(), dir.FilePath(QStringLiteral("hwmon")), QStringLiteral(QUILLBAR_FAKE_NVML), false });
        setTemperature(66);
        sensors.GpuTemperature();
        sensors.WaitForReadings();
        EXPECT_EQ(sensors.GpuTemperature(), 66);
        // The library's call fails: the hardware monitor answers.
        setTemperature(-1);
        // Finishes the reading begun before the failure was set. The call after it starts one that
        // sees -1 and falls back to hwmon's 38.
        sensors.WaitForReadings();
        sensors.GpuTemperature();
        sensors.WaitForReadings();
        EXPECT_EQ(sensors.GpuTemperature(), 38);
        EXPECT_EQ(shutdowns(), before); // open while the sensors live
    }
    // Destroying the sensors shuts the library down exactly once.
    EXPECT_EQ(shutdowns(), before + 1);

    // A library that is not there leaves the hardware monitor.
    LinuxSensors missing(TSensorSources {
        QString(), dir.FilePath(QStringLiteral("hwmon")), QStringLiteral("libno-such-library.so.1"), false });
    missing.GpuTemperature();
    missing.WaitForReadings();
    EXPECT_EQ(missing.GpuTemperature(), 38);
    // Closed only after every sensors object that used it is gone.
    dlclose(library);
}

// UPower's summary of the batteries and its mains flag, as a test sets them.
class TFakeUPowerDevice : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.UPower.Device")
    Q_PROPERTY(bool IsPresent MEMBER IsPresent)
    Q_PROPERTY(double Percentage MEMBER Percentage)
    Q_PROPERTY(uint State MEMBER State)
public:
    // Exported as D-Bus properties under UPower's device names. State uses the numbers the test's
    // comments name.
    bool IsPresent = true;
    double Percentage = 0;
    uint State = 0;
};

class TFakeUPower : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.UPower")
    Q_PROPERTY(bool OnBattery MEMBER OnBattery)
public:
    bool OnBattery = true;
};

TEST(LinuxSensors, BatteryFromUPowerWhenItRunsElseFromSysfs)
{
    test::TPrivateBus bus;
    ASSERT_FALSE(bus.Address().isEmpty()) << "dbus-daemon did not start";
    TempDataDir dir;
    Supply(dir, QStringLiteral("BAT0"),
        { { "type", "Battery" }, { "capacity", "12" }, { "status", "Discharging" } });
    // The fourth field true with the private bus's address makes the sensors ask UPower there.
    // Until a service registers, the sysfs battery answers.
    LinuxSensors sensors(TSensorSources {
        dir.FilePath(QStringLiteral("power_supply")), QString(), QString(), true, bus.Address() });
    // The answers come while this thread serves the fake service: wait with the event loop.
    const auto readsAs = [&](const std::optional<TBatteryState>& expected) {
        // Each poll calls Battery, which answers and asks again. WaitFor keeps the event loop
        // running so this thread serves the fake service, and returns false if the state is not
        // reached within 5000.
        return test::WaitFor([&] { return sensors.Battery() == expected; }, 5000);
    };
    EXPECT_TRUE(readsAs(TBatteryState { 12, false, false })) << "UPower does not run: sysfs";

    QDBusConnection service = bus.Connect(QStringLiteral("qb-fake-upower"));
    TFakeUPowerDevice device;
    // 66.6 must come back rounded to 67.
    device.Percentage = 66.6;
    device.State = 1; // charging
    TFakeUPower upower;
    upower.OnBattery = false;
    // Both objects are exported before the service name is registered, so the name never appears
    // without them.
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/UPower/devices/DisplayDevice"),
        &device, QDBusConnection::ExportAllProperties));
    ASSERT_TRUE(service.registerObject(
        QStringLiteral("/org/freedesktop/UPower"), &upower, QDBusConnection::ExportAllProperties));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.UPower")));
    EXPECT_TRUE(readsAs(TBatteryState { 67, true, true }));

    device.State = 2; // discharging
    upower.OnBattery = true;
    EXPECT_TRUE(readsAs(TBatteryState { 67, false, false }));
    // A desktop: UPower runs and has no battery, whatever sysfs holds.
    device.IsPresent = false;
    EXPECT_TRUE(readsAs(std::nullopt));
    // Gone before the last reading is waited for, which then finds no UPower.
    QDBusConnection::disconnectFromBus(QStringLiteral("qb-fake-upower"));
    // The wait must still return after the service it was asking has gone.
    sensors.WaitForReadings();
}

TEST(MountedDriveSpace, OnlyTheMountPointItself)
{
    // "/" is a mount point on any Linux system, so it must report space with Free at most Total.
    const std::optional<TDriveSpace> root = MountedDriveSpace(QStringLiteral("/"));
    ASSERT_TRUE(root.has_value());
    EXPECT_GT(root->Total, 0u);
    EXPECT_LE(root->Free, root->Total);
    TempDataDir dir;
    EXPECT_EQ(MountedDriveSpace(dir.Path()), std::nullopt) << "a folder inside a file system";
    // A bare name and a Windows drive path also give nothing.
    EXPECT_EQ(MountedDriveSpace(QStringLiteral("Weather1")), std::nullopt);
    EXPECT_EQ(MountedDriveSpace(QStringLiteral("C:\\")), std::nullopt);
}

} // namespace
} // namespace qb

#include "LinuxSensorsTest.moc"
