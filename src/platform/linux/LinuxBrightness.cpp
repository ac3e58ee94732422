/*
 * Reads and sets display brightness one job at a time: Read and Write queue jobs, Next starts the
 * first when idle, and Done clears the busy flag and schedules the next. A job first tries ddcutil
 * on the monitor's bus, detecting displays once and caching the list, and falls back to the sysfs
 * backlight when ddcutil is absent, finds no bus or fails. Reads answer through ReadDone;
 * backlight writes go to logind over D-Bus.
 */
#include "platform/linux/LinuxBrightness.h"

#include "platform/linux/DBusCall.h"

#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cmath>

namespace qb {

namespace {

struct TBacklight {
    QString Name;
    // -1 means the brightness file could not be read.
    int Current = -1;
    int Maximum = 0;
};

int ReadNumber(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const int value = file.read(32).trimmed().toInt(&ok);
    // Unreadable, non-numeric or negative contents all give -1.
    return ok && value >= 0 ? value : -1;
}

// The panel's backlight: of several devices the firmware's, then the platform's, then a
// driver's own (the order in which they are meant to be preferred).
std::optional<TBacklight> FindBacklight(const QString& root)
{
    const QDir dir(root);
    std::optional<TBacklight> best;
    int bestRank = 99;
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        QFile typeFile(dir.filePath(name + QStringLiteral("/type")));
        const QByteArray type
            = typeFile.open(QIODevice::ReadOnly) ? typeFile.read(32).trimmed() : QByteArray();
        // Any other or missing type ranks 2, with the driver's.
        const int rank = type == "firmware" ? 0 : type == "platform" ? 1 : 2;
        const int maximum = ReadNumber(dir.filePath(name + QStringLiteral("/max_brightness")));
        // Devices without a positive maximum are skipped; as names come sorted, the first name
        // wins among equal ranks.
        if (maximum <= 0 || rank >= bestRank)
            continue;
        best = TBacklight { name, ReadNumber(dir.filePath(name + QStringLiteral("/brightness"))), maximum };
        bestRank = rank;
    }
    return best;
}

int Scale(int value, int from, int to)
{
    // Rounds to nearest: Scale(128, 255, 100) = lrint(50.2) = 50. `from` must not be 0; every
    // caller passes a maximum known to be positive, or 100.
    return int(std::lrint(double(value) * to / from));
}

} // namespace

LinuxBrightness::LinuxBrightness(QDBusConnection system, QString ddcutil, QString backlightRoot)
    : FBus(std::move(system))
    , FDdcutil(std::move(ddcutil))
    , FBacklightRoot(std::move(backlightRoot))
{
    FTimeout.setSingleShot(true);
    FTimeout.setInterval(KDdcTimeoutMs);
    // A ddcutil run that outlasts KDdcTimeoutMs is killed; its finished signal then reports
    // failure and the job falls back to the backlight.
    connect(&FTimeout, &QTimer::timeout, this, [this] {
        if (FProcess)
            FProcess->kill();
    });
}

LinuxBrightness::~LinuxBrightness()
{
    if (FProcess) {
        // Disconnected first so the finish handlers do not run against an object being destroyed.
        FProcess->disconnect();
        FProcess->kill();
        FProcess->waitForFinished(1000);
    }
}

QString LinuxBrightness::DefaultDdcutil()
{
    return QStandardPaths::findExecutable(QStringLiteral("ddcutil"));
}

void LinuxBrightness::Read(const QString& output)
{
    FQueue.append({ false, output, 0 });
    Next();
}

void LinuxBrightness::Write(const QString& output, int percent)
{
    // A newer write for the same output replaces any queued one, so only the latest level is
    // applied; reads are never dropped.
    FQueue.removeIf([&](const TJob& job) { return job.Write && job.Output == output; });
    FQueue.append({ true, output, std::clamp(percent, 0, 100) });
    Next();
}

void LinuxBrightness::Next()
{
    if (FBusy || FQueue.isEmpty())
        return;
    FBusy = true;
    Run(FQueue.takeFirst());
}

void LinuxBrightness::Done()
{
    FBusy = false;
    // From the event loop: the process that just ended is still inside its signal.
    QMetaObject::invokeMethod(this, &LinuxBrightness::Next, Qt::QueuedConnection);
}

void LinuxBrightness::Run(const TJob& job)
{
    // The backlight fallback used on every failure path; it also ends the job.
    const auto backlight = [this, job] {
        if (job.Write)
            WriteBacklight(job);
        else
            ReadBacklight(job);
        Done();
    };
    if (FDdcutil.isEmpty()) {
        backlight();
        return;
    }
    // Detection runs once and the job is retried after it; a failed detection caches an empty
    // list, so later jobs go straight to the backlight.
    if (!FDisplays) {
        RunDdc({ QStringLiteral("detect"), QStringLiteral("--terse") },
            [this, job](bool ok, const QString& text) {
                FDisplays = ok ? ParseDdcDetect(text) : QList<TDdcDisplay>();
                Run(job);
            });
        return;
    }
    const int bus = DdcBusFor(*FDisplays, job.Output);
    if (bus < 0) {
        backlight();
        return;
    }
    const QStringList onBus = { QStringLiteral("--bus"), QString::number(bus) };
    if (!job.Write) {
        RunDdc(
            onBus + QStringList { QStringLiteral("getvcp"), QStringLiteral("10"), QStringLiteral("--brief") },
            [this, job, bus, backlight](bool ok, const QString& text) {
                const std::optional<TVcpValue> value = ok ? ParseVcpBrief(text) : std::nullopt;
                if (!value) {
                    backlight();
                    return;
                }
                // The maximum is remembered per bus so later writes scale to it; a write before
                // any read on that bus assumes 100.
                FMaximum[bus] = value->Maximum;
                Q_EMIT ReadDone(job.Output, std::clamp(Scale(value->Current, value->Maximum, 100), 0, 100));
                Done();
            });
        return;
    }
    // Example: 40 percent on a bus whose maximum was read as 255 sends lrint(102.0) = 102.
    const int value = Scale(job.Percent, 100, FMaximum.value(bus, 100));
    RunDdc(onBus + QStringList { QStringLiteral("setvcp"), QStringLiteral("10"), QString::number(value) },
        [this, backlight](bool ok, const QString&) {
            if (ok)
                Done();
            else
                backlight();
        });
}

void LinuxBrightness::RunDdc(const QStringList& args, std::function<void(bool, const QString&)> done)
{
    // Only one ddcutil process runs at a time, so FOutput and FProcess belong to the current run.
    FOutput.clear();
    FProcess = std::make_unique<QProcess>();
    QProcess* process = FProcess.get();
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    connect(process, &QProcess::readyReadStandardOutput, this, [this, process] {
        const QByteArray chunk = process->readAllStandardOutput();
        // Output beyond KMaxOutput bytes is discarded.
        FOutput += chunk.left(KMaxOutput - FOutput.size());
    });
    const auto finish = [this, process, done](bool ok) {
        FTimeout.stop();
        process->disconnect(this);
        // Picks up what arrived after the last readyRead signal, under the same cap.
        FOutput += process->readAllStandardOutput().left(KMaxOutput - FOutput.size());
        const QString text = QString::fromLocal8Bit(FOutput);
        // Freed once its signal has returned.
        FProcess.release()->deleteLater();
        done(ok, text);
    };
    connect(process, &QProcess::finished, this, [process, finish](int code, QProcess::ExitStatus status) {
        Q_UNUSED(process);
        finish(status == QProcess::NormalExit && code == 0);
    });
    // A crash or a kill after a timeout is reported through finished, so only a failed start ends
    // the run here.
    connect(process, &QProcess::errorOccurred, this, [finish](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(false);
    });
    FTimeout.start();
    process->start(FDdcutil, args);
}

void LinuxBrightness::ReadBacklight(const TJob& job)
{
    const std::optional<TBacklight> light = FindBacklight(FBacklightRoot);
    // A backlight whose current level is unreadable reports -1.
    const int percent
        = light && light->Current >= 0 ? std::clamp(Scale(light->Current, light->Maximum, 100), 0, 100) : -1;
    Q_EMIT ReadDone(job.Output, percent);
}

void LinuxBrightness::WriteBacklight(const TJob& job)
{
    const std::optional<TBacklight> light = FindBacklight(FBacklightRoot);
    // Without a backlight a write does nothing.
    if (!light)
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
        QStringLiteral("/org/freedesktop/login1/session/auto"),
        QStringLiteral("org.freedesktop.login1.Session"), QStringLiteral("SetBrightness"));
    // The level is scaled to the device's own maximum, e.g. 30 percent of 1200 sends 360.
    call << QStringLiteral("backlight") << light->Name << quint32(Scale(job.Percent, 100, light->Maximum));
    SendWithoutWaiting(FBus, call, "SetBrightness");
}

} // namespace qb
