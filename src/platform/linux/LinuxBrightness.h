#pragma once

#include "platform/IBrightness.h"
#include "platform/linux/Ddc.h"

#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <QProcess>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace qb {

// External monitors through DDC/CI with the ddcutil program (run as a separate process, so the
// UI thread never waits for the monitor), the built-in panel through logind's SetBrightness on
// its backlight device (no root needed), whose range is read from sysfs. Requests run one
// after the other; with neither way available a read answers -1 and a write does nothing.
class LinuxBrightness final : public IBrightness {
public:
    // `ddcutil` empty: there is none.
    explicit LinuxBrightness(QDBusConnection system = QDBusConnection::systemBus(),
        QString ddcutil = DefaultDdcutil(), QString backlightRoot = QStringLiteral("/sys/class/backlight"));
    ~LinuxBrightness() override;

    void Read(const QString& output) override;
    void Write(const QString& output, int percent) override;

    static QString DefaultDdcutil();
    void SetDdcTimeout(int ms) { FTimeout.setInterval(ms); }
    // How long one run of ddcutil may take before it is ended and counted as failed.
    static constexpr int KDdcTimeoutMs = 5000;
    // What is kept of its output; the rest is read and dropped.
    static constexpr qsizetype KMaxOutput = 64 * 1024;

private:
    struct TJob {
        bool Write = false;
        QString Output;
        int Percent = 0;
    };
    void Next();
    void Run(const TJob& job);
    void Done();
    void RunDdc(const QStringList& args, std::function<void(bool ok, const QString& output)> done);
    void ReadBacklight(const TJob& job);
    void WriteBacklight(const TJob& job);

    QDBusConnection FBus;
    QString FDdcutil;
    QString FBacklightRoot;
    QList<TJob> FQueue;
    bool FBusy = false;
    std::optional<QList<TDdcDisplay>> FDisplays; // detected at the first request
    QHash<int, int> FMaximum; // the brightness range of each bus, once read
    std::unique_ptr<QProcess> FProcess;
    QByteArray FOutput;
    QTimer FTimeout;
};

} // namespace qb
