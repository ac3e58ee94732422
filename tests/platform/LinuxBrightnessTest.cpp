// Monitor brightness through a fake ddcutil and a fake logind on a bus of the test's own, with
// a backlight folder of the test's own; the machine's monitors are never touched.
#include "../shell/PrivateBus.h"

#include "platform/linux/Ddc.h"
#include "platform/linux/LinuxBrightness.h"
#include "support/TempDataDir.h"
#include "support/Wait.h"

#include <QDBusConnection>
#include <QFile>
#include <QObject>

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace qb {
namespace {

// Only "Display" blocks with an I2C bus are kept, so the invalid display and Display 3 are
// skipped. The "card0-" or "card1-" prefix is cut from each DRM connector name.
TEST(Ddc, FindsTheDisplaysAndTheirConnectors)
{
    const QString detect = QStringLiteral("Invalid display\n"
                                          "   I2C bus:  /dev/i2c-7\n"
                                          "   DRM connector:           card0-eDP-1\n"
                                          "\n"
                                          "Display 1\n"
                                          "   I2C bus:  /dev/i2c-4\n"
                                          "   DRM connector:           card0-DP-1\n"
                                          "   Monitor:                 DEL:DELL U2415:7MT0167B2YNL\n"
                                          "\n"
                                          "Display 2\n"
                                          "   I2C bus:  /dev/i2c-12\n"
                                          "   DRM connector:           card1-HDMI-A-1\n"
                                          "Display 3\n"
                                          "   Monitor: no bus\n");
    const QList<TDdcDisplay> displays = ParseDdcDetect(detect);
    EXPECT_EQ(
        displays, QList<TDdcDisplay>({ { 4, QStringLiteral("DP-1") }, { 12, QStringLiteral("HDMI-A-1") } }));
    EXPECT_EQ(DdcBusFor(displays, QStringLiteral("DP-1")), 4);
    EXPECT_EQ(DdcBusFor(displays, QStringLiteral("HDMI-A-1")), 12);
    // eDP-1 belonged to the invalid display, so no bus is found for it.
    EXPECT_EQ(DdcBusFor(displays, QStringLiteral("eDP-1")), -1);
    // X's drivers name the kernel's connectors their own way.
    const std::pair<const char*, int> xNames[] = {
        { "HDMI-1", 12 },
        { "HDMI1", 12 },
        { "DP1", 4 },
        { "HDMI-2", -1 },
        { "DP-2", -1 },
        { "eDP1", -1 },
        { "", -1 },
    };
    for (const auto& [name, bus] : xNames)
        EXPECT_EQ(DdcBusFor(displays, QString::fromLatin1(name)), bus) << name;
    // Without connectors the only display is the one.
    const QList<TDdcDisplay> one = ParseDdcDetect(QStringLiteral("Display 1\n   I2C bus:  /dev/i2c-3\n"));
    EXPECT_EQ(DdcBusFor(one, QStringLiteral("VGA-0")), 3);
    // Two such displays make the choice ambiguous, and the result is -1.
    EXPECT_EQ(DdcBusFor(one + one, QStringLiteral("VGA-0")), -1);
    // Text with no usable display block gives an empty list.
    EXPECT_TRUE(ParseDdcDetect(QStringLiteral("No displays found.\n\x01\xFF garbage")).isEmpty());
}

TEST(Ddc, ReadsTheBriefBrightnessAnswer)
{
    struct TCase {
        const char* Text;
        std::optional<std::pair<int, int>> Value;
    };
    // An answer counts only if it starts with VCP 10 C and carries a current value and a nonzero
    // maximum within range. Errors, other features, leading text and empty input give nothing.
    const TCase cases[] = {
        { "VCP 10 C 60 100\n", std::pair { 60, 100 } },
        { "VCP 10 C 0 255", std::pair { 0, 255 } },
        { "VCP 10 ERR\n", std::nullopt },
        { "VCP 10 C 60 0\n", std::nullopt },
        { "VCP 12 C 60 100\n", std::nullopt },
        { "VCP 10 C 999999999 100\n", std::nullopt },
        { "garbage VCP 10 C 60 100", std::nullopt },
        { "", std::nullopt },
    };
    for (const TCase& c : cases) {
        const std::optional<TVcpValue> value = ParseVcpBrief(QString::fromLatin1(c.Text));
        // Presence is compared first, so the values are read only when both sides have one.
        ASSERT_EQ(value.has_value(), c.Value.has_value()) << c.Text;
        if (value) {
            EXPECT_EQ(value->Current, c.Value->first) << c.Text;
            EXPECT_EQ(value->Maximum, c.Value->second) << c.Text;
        }
    }
}

// Exported at the logind session path, it records each SetBrightness call as "subsystem name
// value".
class TFakeLogindSession : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Session")
public:
    QStringList Calls;
public Q_SLOTS:
    void SetBrightness(const QString& subsystem, const QString& name, uint value)
    {
        Calls << QStringLiteral("%1 %2 %3").arg(subsystem, name).arg(value);
    }
};

class LinuxBrightnessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An empty address means the private dbus-daemon did not start, and nothing else can run.
        ASSERT_FALSE(Bus.Address().isEmpty()) << "dbus-daemon did not start";
        // The service side exports the session object and owns the logind name on the test's bus.
        Service = Bus.Connect(QStringLiteral("qb-fake-logind"));
        ASSERT_TRUE(Service.registerObject(QStringLiteral("/org/freedesktop/login1/session/auto"), &Session,
            QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(Service.registerService(QStringLiteral("org.freedesktop.login1")));
        // LinuxBrightness talks to logind through this client connection.
        Client = Bus.Connect(QStringLiteral("qb-brightness-client"));
        ASSERT_TRUE(Client.isConnected());
    }
    void TearDown() override
    {
        // Drops both named connections so the next test can connect under the same names.
        QDBusConnection::disconnectFromBus(QStringLiteral("qb-brightness-client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("qb-fake-logind"));
    }

    // A ddcutil that writes its arguments to calls.txt and answers "detect" and "getvcp" with
    // the given text and its exit code.
    QString FakeDdcutil(
        const QByteArray& detect, const QByteArray& getvcp, int exitCode = 0, const QByteArray& extra = {})
    {
        // detect.txt and getvcp.txt hold the answers the script prints.
        Dir.Write(QStringLiteral("detect.txt"), detect);
        Dir.Write(QStringLiteral("getvcp.txt"), getvcp);
        // The script appends its arguments to calls.txt, runs the extra lines, prints the answer
        // for detect or getvcp, and exits with exitCode.
        const QString script = Dir.Write(QStringLiteral("bin/ddcutil"),
            "#!/bin/sh\n"
            "d=$(dirname \"$0\")/..\n"
            "echo \"$*\" >> \"$d/calls.txt\"\n"
                + extra
                + "case \"$*\" in\n"
                  "  detect*) cat \"$d/detect.txt\" ;;\n"
                  "  *getvcp*) cat \"$d/getvcp.txt\" ;;\n"
                  "esac\n"
                  "exit "
                + QByteArray::number(exitCode) + "\n");
        // The owner's execute bit lets the script run as a program.
        QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
        return script;
    }
    // A backlight device in the folder of the test's own.
    void Backlight(const QString& name, const QByteArray& type, int current, int maximum)
    {
        // Each device folder holds type, brightness and max_brightness files, each ending in a
        // newline.
        Dir.Write(QStringLiteral("backlight/") + name + QStringLiteral("/type"), type + '\n');
        Dir.Write(QStringLiteral("backlight/") + name + QStringLiteral("/brightness"),
            QByteArray::number(current) + '\n');
        Dir.Write(QStringLiteral("backlight/") + name + QStringLiteral("/max_brightness"),
            QByteArray::number(maximum) + '\n');
    }
    // LinuxBrightness gets the client connection, the ddcutil path and the backlight folder. Each
    // ReadDone is recorded as "output percent".
    std::unique_ptr<LinuxBrightness> Make(const QString& ddcutil)
    {
        auto brightness
            = std::make_unique<LinuxBrightness>(Client, ddcutil, Dir.FilePath(QStringLiteral("backlight")));
        QObject::connect(brightness.get(), &IBrightness::ReadDone, brightness.get(),
            [this](const QString& output, int percent) {
                Reads << QStringLiteral("%1 %2").arg(output).arg(percent);
            });
        return brightness;
    }
    QStringList DdcCalls() const
    {
        // calls.txt holds one line per run of the script.
        return QString::fromUtf8(Dir.Read(QStringLiteral("calls.txt"))).split(u'\n', Qt::SkipEmptyParts);
    }

    test::TempDataDir Dir;
    test::TPrivateBus Bus;
    QDBusConnection Service { QString() };
    QDBusConnection Client { QString() };
    TFakeLogindSession Session;
    QStringList Reads;
};

// DP-1 is on bus 4 and DP-2 on bus 5.
const QByteArray KTwoMonitors = "Display 1\n   I2C bus:  /dev/i2c-4\n   DRM connector: card0-DP-1\n"
                                "Display 2\n   I2C bus:  /dev/i2c-5\n   DRM connector: card0-DP-2\n";

TEST_F(LinuxBrightnessTest, ExternalMonitorGoesThroughDdcOnItsOwnBus)
{
    // getvcp answers 40 of a maximum of 80, which is 50 %.
    const QString ddcutil = FakeDdcutil(KTwoMonitors, "VCP 10 C 40 80\n");
    Backlight(QStringLiteral("intel_backlight"), "raw", 100, 1000);
    // Found on PATH as the program finds it.
    const QByteArray path = qgetenv("PATH");
    // The script's folder is put first on PATH only while DefaultDdcutil looks for the program,
    // then PATH is restored.
    qputenv("PATH", QFileInfo(ddcutil).absolutePath().toUtf8() + ':' + path);
    const QString found = LinuxBrightness::DefaultDdcutil();
    qputenv("PATH", path);
    EXPECT_EQ(QFileInfo(found).canonicalFilePath(), QFileInfo(ddcutil).canonicalFilePath());

    auto brightness = Make(found);
    brightness->Read(QStringLiteral("DP-2"));
    ASSERT_TRUE(test::WaitFor([&] { return !Reads.isEmpty(); }));
    EXPECT_EQ(Reads, QStringList { "DP-2 50" });
    // The range read is the one written in: 75 % of 80.
    brightness->Write(QStringLiteral("DP-2"), 75);
    ASSERT_TRUE(test::WaitFor([&] { return DdcCalls().size() == 3; }));
    // detect runs once, then getvcp and setvcp on DP-2's bus 5. An external monitor never goes
    // through logind.
    EXPECT_EQ(
        DdcCalls(), QStringList({ "detect --terse", "--bus 5 getvcp 10 --brief", "--bus 5 setvcp 10 60" }));
    EXPECT_TRUE(Session.Calls.isEmpty());
}

TEST_F(LinuxBrightnessTest, WritesWhileOneRunsLeaveOnlyTheLastWaiting)
{
    // Each run takes a moment, as a monitor does.
    auto brightness = Make(FakeDdcutil(KTwoMonitors, "VCP 10 C 50 100\n", 0, "sleep 0.2\n"));
    brightness->Read(QStringLiteral("DP-1"));
    // The four writes arrive while the read is still running, and only the last, 40, is ever
    // written.
    for (int percent : { 10, 20, 30, 40 })
        brightness->Write(QStringLiteral("DP-1"), percent);
    // Waits up to 10 s for three runs, then up to another second for a fourth that must not come.
    ASSERT_TRUE(test::WaitFor([&] { return DdcCalls().size() >= 3; }, 10000));
    test::WaitFor([&] { return DdcCalls().size() > 3; }, 1000);
    EXPECT_EQ(
        DdcCalls(), QStringList({ "detect --terse", "--bus 4 getvcp 10 --brief", "--bus 4 setvcp 10 40" }));
}

TEST_F(LinuxBrightnessTest, PanelGoesThroughLogindWhenDdcCannot)
{
    // The firmware device reads 3 of 10, which is 30 %, while the raw one would read 10 %. The
    // expected 30 shows that the firmware device is chosen.
    Backlight(QStringLiteral("acpi_video0"), "firmware", 3, 10);
    Backlight(QStringLiteral("intel_backlight"), "raw", 100, 1000);
    struct TCase {
        const char* Name;
        QString Ddcutil;
    };
    // In the garbage and failing cases the single display on bus 9 matches eDP-1, so getvcp does
    // run. Its answer is unreadable or the run exits with 1, so the backlight is used.
    const TCase cases[] = {
        { "no ddcutil", QString() },
        { "no display on the output", FakeDdcutil(KTwoMonitors, "VCP 10 C 40 80\n") },
        { "garbage", FakeDdcutil("Display 1\n   I2C bus:  /dev/i2c-9\n", "\x01\xFFVCP 10 C\n", 0) },
        { "failing", FakeDdcutil("Display 1\n   I2C bus:  /dev/i2c-9\n", "VCP 10 C 40 80\n", 1) },
        { "not a program", Dir.Write(QStringLiteral("not-a-program"), "text") },
    };
    for (const TCase& c : cases) {
        Reads.clear();
        Session.Calls.clear();
        auto brightness = Make(c.Ddcutil);
        brightness->Read(QStringLiteral("eDP-1"));
        ASSERT_TRUE(test::WaitFor([&] { return !Reads.isEmpty(); })) << c.Name;
        EXPECT_EQ(Reads, QStringList { "eDP-1 30" }) << c.Name;
        brightness->Write(QStringLiteral("eDP-1"), 75);
        EXPECT_TRUE(test::WaitFor([&] { return !Session.Calls.isEmpty(); })) << c.Name;
        // The firmware's device, in its own range: 7.5 to even.
        EXPECT_EQ(Session.Calls, QStringList { "backlight acpi_video0 8" }) << c.Name;
    }
}

TEST_F(LinuxBrightnessTest, HangingDdcutilIsEndedAndNothingLeftSaysSo)
{
    // exec sleep 60 replaces the shell, so the run never answers by itself.
    auto brightness = Make(FakeDdcutil(KTwoMonitors, "", 0, "exec sleep 60\n"));
    // After 300 ms the run is ended.
    brightness->SetDdcTimeout(300);
    brightness->Read(QStringLiteral("DP-1"));
    ASSERT_TRUE(test::WaitFor([&] { return !Reads.isEmpty(); }));
    // No backlight either.
    EXPECT_EQ(Reads, QStringList { "DP-1 -1" });
    brightness->Write(QStringLiteral("DP-1"), 50);
    brightness->Read(QStringLiteral("DP-1"));
    // A read after a failed write still reports, and with no backlight nothing goes to logind.
    ASSERT_TRUE(test::WaitFor([&] { return Reads.size() == 2; }));
    EXPECT_TRUE(Session.Calls.isEmpty());
}

} // namespace
} // namespace qb

#include "LinuxBrightnessTest.moc"
