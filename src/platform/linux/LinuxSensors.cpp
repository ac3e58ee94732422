/*
 * Reads the battery and the GPU temperature without blocking the UI thread, and the space of a
 * mounted file system on demand. Battery() and GpuTemperature() each return at once the value the
 * previous reading stored and, when no reading of that kind is under way, start a new one on Qt's
 * thread pool; the task writes its result into TShared under Lock. TShared is held by shared_ptr
 * so each task keeps it alive, and the destructor waits for both tasks before it drops a private
 * bus. Battery tries UPower and falls back to sysfs; GPU tries NVML and falls back to hwmon.
 */
#include "platform/linux/LinuxSensors.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <dlfcn.h>
#include <sys/statvfs.h>

#include <cmath>

namespace qb {

namespace {

// Short files only: sysfs attributes are a line each.
QString ReadAttribute(const QString& file)
{
    // At most 256 bytes are read and the trailing newline trimmed; a file that cannot be opened
    // gives an empty string, which matches none of the values callers compare with.
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.read(256)).trimmed();
}

// Sorted by name, so the first qualifying battery or hardware monitor is the same from one reading
// to the next.
QStringList SubFolders(const QString& folder)
{
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// The NVIDIA management library, opened once on the reading task and closed at the end.
class TNvml {
public:
    // When the library, nvmlInit_v2, the device-handle lookup or the temperature reader is
    // missing, or init returns nonzero, the library is closed again and Temperature answers
    // nothing from then on. A failed handle lookup for device 0 keeps NVML started but leaves
    // FDevice null.
    explicit TNvml(const QString& library)
    {
        FLib = dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!FLib)
            return;
        using TInit = int (*)();
        using THandle = int (*)(unsigned, void**);
        const auto init = reinterpret_cast<TInit>(dlsym(FLib, "nvmlInit_v2"));
        const auto handle = reinterpret_cast<THandle>(dlsym(FLib, "nvmlDeviceGetHandleByIndex_v2"));
        FTemperature = reinterpret_cast<TTemperature>(dlsym(FLib, "nvmlDeviceGetTemperature"));
        FShutdown = reinterpret_cast<TInit>(dlsym(FLib, "nvmlShutdown"));
        if (!init || !handle || !FTemperature || init() != 0) {
            Close();
            return;
        }
        FStarted = true;
        if (handle(0, &FDevice) != 0)
            FDevice = nullptr;
    }
    ~TNvml() { Close(); }
    TNvml(const TNvml&) = delete;
    TNvml& operator=(const TNvml&) = delete;

    // A nonzero status from NVML is a failure and gives nothing.
    std::optional<int> Temperature() const
    {
        unsigned celsius = 0;
        constexpr int gpuSensor = 0;
        if (FDevice && FTemperature(FDevice, gpuSensor, &celsius) == 0)
            return int(celsius);
        return std::nullopt;
    }

private:
    using TTemperature = int (*)(void*, int, unsigned*);
    // Shuts NVML down only when init succeeded, then unloads it; every member is reset, so the
    // destructor's call after a failed constructor does nothing more.
    void Close()
    {
        if (FStarted && FShutdown)
            FShutdown();
        FStarted = false;
        FDevice = nullptr;
        if (FLib)
            dlclose(FLib);
        FLib = nullptr;
    }
    void* FLib = nullptr;
    void* FDevice = nullptr;
    TTemperature FTemperature = nullptr;
    int (*FShutdown)() = nullptr;
    bool FStarted = false;
};

// Reads one property through org.freedesktop.DBus.Properties.Get, blocking up to 2000 ms; an
// error, a timeout or an empty reply gives an invalid QVariant. The reply's variant wrapper is
// unpacked to the plain value.
QVariant UPowerProperty(
    QDBusConnection& bus, const QString& path, const QString& interface, const QString& name)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.UPower"), path,
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << interface << name;
    const QDBusMessage answer = bus.call(call, QDBus::Block, 2000);
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty())
        return {};
    return answer.arguments().constFirst().value<QDBusVariant>().variant();
}

// The display device UPower sums the batteries into; nothing when UPower does not run or has
// no battery. Runs on the reading task: a blocking call there keeps the UI thread free.
std::optional<std::optional<TBatteryState>> ReadUPower(QDBusConnection& bus)
{
    // An empty outer optional means UPower cannot answer, so the caller falls back to sysfs; an
    // empty inner value means UPower answered that there is no battery, and that answer is kept.
    if (!bus.isConnected() || !bus.interface()
        || !bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.UPower")).value())
        return std::nullopt;
    const QString device = QStringLiteral("/org/freedesktop/UPower/devices/DisplayDevice");
    const QString deviceInterface = QStringLiteral("org.freedesktop.UPower.Device");
    const QVariant present = UPowerProperty(bus, device, deviceInterface, QStringLiteral("IsPresent"));
    if (!present.isValid())
        return std::nullopt;
    if (!present.toBool())
        return std::optional<TBatteryState>();
    TBatteryState state;
    // 57.6 % rounds to 58; anything outside 0..100 is clamped, and a missing property reads as 0.
    state.Percent = std::clamp(
        int(std::lround(
            UPowerProperty(bus, device, deviceInterface, QStringLiteral("Percentage")).toDouble())),
        0, 100);
    // The names give UPower's device states used here: 1 while charging, 4 when full.
    constexpr uint charging = 1;
    constexpr uint full = 4;
    const uint upState = UPowerProperty(bus, device, deviceInterface, QStringLiteral("State")).toUInt();
    state.Charging = upState == charging;
    const QVariant onBattery = UPowerProperty(bus, QStringLiteral("/org/freedesktop/UPower"),
        QStringLiteral("org.freedesktop.UPower"), QStringLiteral("OnBattery"));
    // The daemon's OnBattery wins; without it, mains power is assumed only while the battery
    // charges or is full.
    state.OnMains = onBattery.isValid() ? !onBattery.toBool() : (upState == charging || upState == full);
    return std::optional<TBatteryState>(state);
}

} // namespace

// Only the first qualifying battery is taken; one marked not present or with an unreadable
// capacity is skipped, so a later one may still be chosen. Every Mains supply is read, and any one
// online counts.
std::optional<TBatteryState> ReadPowerSupply(const QString& folder)
{
    std::optional<TBatteryState> battery;
    bool haveMains = false;
    bool mainsOnline = false;
    for (const QString& name : SubFolders(folder)) {
        const QString base = folder + QLatin1Char('/') + name + QLatin1Char('/');
        const QString type = ReadAttribute(base + QStringLiteral("type"));
        if (type == QLatin1String("Mains")) {
            haveMains = true;
            mainsOnline = mainsOnline || ReadAttribute(base + QStringLiteral("online")) == QLatin1String("1");
        } else if (type == QLatin1String("Battery") && !battery
            && ReadAttribute(base + QStringLiteral("scope")) != QLatin1String("Device")) {
            if (ReadAttribute(base + QStringLiteral("present")) == QLatin1String("0"))
                continue;
            bool ok = false;
            const int capacity = ReadAttribute(base + QStringLiteral("capacity")).toInt(&ok);
            if (!ok)
                continue;
            const QString status = ReadAttribute(base + QStringLiteral("status"));
            TBatteryState state;
            state.Percent = std::clamp(capacity, 0, 100);
            state.Charging = status == QLatin1String("Charging");
            state.OnMains = state.Charging || status == QLatin1String("Full");
            battery = state;
        }
    }
    // A Mains supply, when present, overrides the guess from the battery status: a "Discharging"
    // battery with a Mains supply whose online is 1 reads as on mains.
    if (battery && haveMains)
        battery->OnMains = mainsOnline;
    return battery;
}

std::optional<int> ReadHwmonGpuTemperature(const QString& folder)
{
    for (const QString& name : SubFolders(folder)) {
        const QString base = folder + QLatin1Char('/') + name + QLatin1Char('/');
        const QString driver = ReadAttribute(base + QStringLiteral("name"));
        if (driver != QLatin1String("amdgpu") && driver != QLatin1String("i915")
            && driver != QLatin1String("xe"))
            continue;
        QStringList inputs
            = QDir(base).entryList({ QStringLiteral("temp*_input") }, QDir::Files | QDir::System);
        // Sorted by number, so temp2_input comes before temp10_input, which a name sort would put
        // first; mid(4) skips "temp" and the part before "_" is the number.
        std::sort(inputs.begin(), inputs.end(), [](const QString& a, const QString& b) {
            return a.mid(4).section(QLatin1Char('_'), 0, 0).toInt()
                < b.mid(4).section(QLatin1Char('_'), 0, 0).toInt();
        });
        for (const QString& input : inputs) {
            bool ok = false;
            // Values are millidegrees: 45500 gives 45.5, rounded to 46. An unreadable input is
            // passed over for the next one.
            const qint64 milli = ReadAttribute(base + input).toLongLong(&ok);
            if (ok)
                return int(std::lround(milli / 1000.0));
        }
    }
    return std::nullopt;
}

// A relative path or one starting with "//" gives nothing. QStorageInfo finds the mount holding
// the path, and the path must be that mount's root: "/" answers, while a folder inside the root
// file system does not.
std::optional<TDriveSpace> MountedDriveSpace(const QString& path)
{
    if (!QDir::isAbsolutePath(path) || path.startsWith(QLatin1String("//")))
        return std::nullopt;
    const QString clean = QDir::cleanPath(path);
    const QStorageInfo info(clean);
    if (!info.isValid() || QDir::cleanPath(info.rootPath()) != clean)
        return std::nullopt;
    struct statvfs fs { };
    if (statvfs(QFile::encodeName(clean).constData(), &fs) != 0)
        return std::nullopt;
    TDriveSpace space;
    // f_frsize is the unit of both block counts; f_bavail is the space left for unprivileged
    // users, which excludes reserved blocks.
    space.Total = quint64(fs.f_blocks) * fs.f_frsize;
    space.Free = quint64(fs.f_bavail) * fs.f_frsize;
    space.Label = info.name();
    return space;
}

// Everything the background tasks touch. Battery and Gpu are guarded by Lock; Nvml and Bus are
// used only by their own kind of task, and a new task of a kind starts only after the previous one
// has finished.
struct LinuxSensors::TShared {
    TSensorSources Sources;
    std::mutex Lock;
    std::optional<TBatteryState> Battery;
    std::optional<int> Gpu;
    std::unique_ptr<TNvml> Nvml; // opened by the first GPU reading, touched by the GPU task only
    std::optional<QDBusConnection> Bus; // opened by the first battery reading, used by its task only
};

LinuxSensors::LinuxSensors(TSensorSources sources)
    : FShared(std::make_shared<TShared>())
{
    FShared->Sources = std::move(sources);
}

// Tasks are waited for first, since the battery task may still be using the bus. Only a bus opened
// by address is disconnected; the system bus is left open.
LinuxSensors::~LinuxSensors()
{
    WaitForReadings();
    if (FShared->Bus && !FShared->Sources.UPowerBus.isEmpty())
        QDBusConnection::disconnectFromBus(FShared->Bus->name());
}

void LinuxSensors::WaitForReadings()
{
    FBatteryRead.waitForFinished();
    FGpuRead.waitForFinished();
}

std::optional<TBatteryState> LinuxSensors::Battery()
{
    // The answer is the reading made before this question, whenever the new one ends.
    std::optional<TBatteryState> last;
    {
        const std::lock_guard lock(FShared->Lock);
        last = FShared->Battery;
    }
    // A default QFuture counts as finished, so the first call starts a reading and returns
    // nothing. A call while a reading runs returns the previous value and starts no second one.
    if (FBatteryRead.isFinished()) {
        // The task captures the shared state, not this. The bus is opened on the task's thread at
        // its first run: a connection named "quillbar-sensors" to the given address, else the
        // system bus.
        FBatteryRead = QtConcurrent::run([shared = FShared] {
            std::optional<std::optional<TBatteryState>> reading;
            if (shared->Sources.UPower) {
                if (!shared->Bus) {
                    shared->Bus = shared->Sources.UPowerBus.isEmpty()
                        ? QDBusConnection::systemBus()
                        : QDBusConnection::connectToBus(
                            shared->Sources.UPowerBus, QStringLiteral("quillbar-sensors"));
                }
                reading = ReadUPower(*shared->Bus);
            }
            // After this fallback reading always holds a value, so the dereference below is
            // defined; an empty inner value stores "no battery".
            if (!reading)
                reading = ReadPowerSupply(shared->Sources.PowerSupply);
            const std::lock_guard lock(shared->Lock);
            shared->Battery = *reading;
        });
    }
    return last;
}

std::optional<int> LinuxSensors::GpuTemperature()
{
    std::optional<int> last;
    {
        const std::lock_guard lock(FShared->Lock);
        last = FShared->Gpu;
    }
    if (FGpuRead.isFinished()) {
        FGpuRead = QtConcurrent::run([shared = FShared] {
            std::optional<int> reading;
            // NVML is loaded once and kept; if loading failed, Temperature answers nothing on
            // every reading and hwmon is read instead.
            if (!shared->Sources.NvmlLibrary.isEmpty()) {
                if (!shared->Nvml)
                    shared->Nvml = std::make_unique<TNvml>(shared->Sources.NvmlLibrary);
                reading = shared->Nvml->Temperature();
            }
            if (!reading)
                reading = ReadHwmonGpuTemperature(shared->Sources.Hwmon);
            const std::lock_guard lock(shared->Lock);
            shared->Gpu = reading;
        });
    }
    return last;
}

} // namespace qb
