/*
 * Checks the text and colour that ParseHint builds for toolbar button entries, and where PlaceHint
 * and CalcHintRect put and size a hint box. Button turns plain strings into a TButtonEntry, and
 * Context builds one THintContext with weather records, a battery reading, a fixed clock, power
 * captions and fake path callbacks. Each test passes that context, sometimes changed, to ParseHint
 * and compares the result exactly. The first test pins the default locale before its loop and
 * restores it afterwards, so the expected date text depends on that order.
 */
#include "toolbar/Hints.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace qb {
namespace {

// Colour of plain hints; the colour test expects it back for an entry with no flags, so it has to
// differ from every flag colour listed there.
constexpr TColor32 KText = 0xFF101010;

// Every field is converted from UTF-8, and trailing arguments left out become empty strings.
TButtonEntry Button(const char* type, const char* path, const char* params = "", const char* hint = "",
    const char* flags = "")
{
    TButtonEntry e;
    e.BType = QString::fromUtf8(type);
    e.Path = QString::fromUtf8(path);
    e.Params = QString::fromUtf8(params);
    e.Hint = QString::fromUtf8(hint);
    e.Flags = QString::fromUtf8(flags);
    return e;
}

THintContext Context()
{
    THintContext c;
    c.TextColour = KText;
    // Eight empty weather slots; an entry path "WeatherN" reads slot N, and a bare "Weather" reads
    // slot 0, so slots 0 and 4 stay empty on purpose.
    c.WeatherData = QStringList(8, QString());
    // Pipe-separated fields; the expected texts show the first field as the temperature (12.6
    // shown as 13), then condition, humidity and wind, with the sixth field used as the title when
    // the entry has no hint.
    c.WeatherData[1] = QStringLiteral("12.6|Cloudy|80|3.4||Springfield");
    // A comma decimal, with times in the eighth and ninth fields; -3,5 is expected as -4, and the
    // entry's own hint takes the title line.
    c.WeatherData[2] = QStringLiteral("-3,5|Snow|||||x|07:48|16:21");
    // A temperature that is not a number, expected to read as 0.
    c.WeatherData[3] = QStringLiteral("oops|||");
    // Shown in brackets after the battery button's hint; 255 is used below as "no reading".
    c.BatteryPercent = 64;
    // A fixed moment, so the clock button's expected text does not depend on when the test runs.
    c.Now = QDateTime(QDate(2026, 1, 5), QTime(9, 30));
    c.PowerCaptions = { QStringLiteral("Reboot"), QStringLiteral("Shutdown"), QStringLiteral("Hibernate"),
        QStringLiteral("Logoff"), QStringLiteral("Standby") };
    // Turns a leading ./ into /data/, which is why ./tool is expected as /data/tool.
    c.Normalize = [](const QString& path) {
        return path.startsWith(QLatin1String("./")) ? QStringLiteral("/data/") + path.mid(2) : path;
    };
    // /media/stick reports 8 GiB total and 2 GiB free (8192 MB, 2048 MB, 25 %), /media/empty
    // reports zero space and shows only its path, and any other path has no drive.
    c.DriveSpace = [](const QString& path) -> std::optional<TDriveSpace> {
        if (path == QLatin1String("/media/stick"))
            return TDriveSpace { 8ull << 30, 2ull << 30, QStringLiteral("STICK") };
        if (path == QLatin1String("/media/empty"))
            return TDriveSpace { 0, 0, QString() };
        return std::nullopt;
    };
    return c;
}

// Multi-line hints are expected with CRLF between lines, while the drive hint uses a bare CR.
TEST(ParseHint, TextForEachKindOfButton)
{
    // The clock case expects the US short date format, which follows the default locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const struct {
        TButtonEntry Entry;
        const char* Text;
    } cases[] = {
        { Button("Exec", "/usr/bin/tool", "-a", "My tool"), "My tool" },
        { Button("Exec", "./tool", "-x"), "/data/tool\r\nParameter: -x" },
        { Button("Exec", "./tool"), "/data/tool" },
        { Button("Popup", "", "Tea is ready"), "Popup\r\nParameter: Tea is ready" },
        { Button("Timer", "", ""), "Timer" },
        { Button("Exec", "https://example.org/"), "https://example.org/" },
        { Button("Exec", "Weather1"), "Springfield\r\n13\u00B0  Cloudy\r\nHumidity: 80%\r\nWind: 3.4 m/s" },
        { Button("Exec", "Weather2", "", "Home"), "Home\r\n-4\u00B0  Snow\r\n\u2191 07:48  \u2193 16:21" },
        { Button("Exec", "Weather3"), "0\u00B0" }, // an unreadable number counts as 0
        { Button("Exec", "Weather4", "", "Garden"), "Garden" }, // nothing fetched yet
        { Button("Exec", "Weather"), "Weather" }, // slot 0, empty
        { Button("Exec", "/media/stick", "", "Stick"),
            "[/media/stick]   [STICK]\rTotal: 8192 MB\rFree:  2048 MB [25%]" },
        { Button("Exec", "/media/empty"), "/media/empty" },
        { Button("Exec", "C:\\"), "C:\\" },
        { Button("Exec", "c:\\", "", "System"), "c:\\" },
        { Button("Exec", "A:\\", "", "Floppy"), "Floppy" },
        { Button("Exec", "Restart"), "Reboot" },
        { Button("Exec", "Standby", "", "Sleep now"), "Standby" },
        { Button("Exec", "Logoff", "", "X:y"), "X:y" },
        { Button("Exec", "BattPower", "", "Battery"), "Battery\r\n   [64%]" },
        { Button("Exec", "AnalogClock", "", "Clock"), "Monday, 1/5/26" },
        { Button("Empty", "x", "", "Ghost"), "" },
    };
    // Streams the path on failure so the failing case can be identified.
    for (const auto& c : cases)
        EXPECT_EQ(ParseHint(c.Entry, Context()).Text, QString::fromUtf8(c.Text))
            << c.Entry.Path.toStdString();
    QLocale::setDefault(QLocale::system());

    // Without a battery reading the battery button shows its hint alone.
    THintContext noBattery = Context();
    // 255 means no reading, so the percentage line is dropped and only the hint remains.
    noBattery.BatteryPercent = 255;
    EXPECT_EQ(
        ParseHint(Button("Exec", "BattPower", "", "Battery"), noBattery).Text, QStringLiteral("Battery"));
}

// With caps lock on, ParseHint shows the entry's raw fields instead of the resolved text.
TEST(ParseHint, CapsLockShowsTheRawEntry)
{
    THintContext c = Context();
    c.CapsLock = true;
    const THint hint = ParseHint(Button("Exec", "C:\\Tools\\x.exe", "-a", "My tool", "Protected"), c);
    // Raw form: here with the Protected flag the text starts with *, path and parameters are
    // joined by |, then ¦ precedes the hint; the Weather1 case below has no flags or parameters
    // and shows neither.
    EXPECT_EQ(hint.Text, QStringLiteral("*C:\\Tools\\x.exe|-a\u00A6My tool"));
    // The flag colour still applies in the raw view.
    EXPECT_EQ(hint.Colour, 0xFFFF0000u);
    EXPECT_EQ(
        ParseHint(Button("Exec", "Weather1", "", "Home"), c).Text, QStringLiteral("Weather1\u00A6Home"));
}

// The combined cases show Disabled winning over Admin and Protected, and Admin over Protected,
// whatever their order in the string.
TEST(ParseHint, ColourTellsSpecialButtonsApart)
{
    const struct {
        const char* Flags;
        TColor32 Colour;
    } cases[] = { { "", KText }, { "Protected", 0xFFFF0000 }, { "Admin", 0xFF0000FF },
        { "Disabled", 0xFF808080 }, { "Protected,Admin", 0xFF0000FF }, { "Admin,Disabled", 0xFF808080 },
        { "Disabled,Protected", 0xFF808080 } };
    for (const auto& c : cases)
        EXPECT_EQ(ParseHint(Button("Exec", "/bin/x", "", "x", c.Flags), Context()).Colour, c.Colour)
            << c.Flags;
}

TEST(HintPlacement, BelowThePointerInsideTheWorkArea)
{
    const QRect work(0, 0, 1000, 700);
    // The hint's top-left is 18 pixels below the pointer, at the pointer's x.
    EXPECT_EQ(PlaceHint(QPoint(100, 100), QSize(80, 20), work), QRect(100, 118, 80, 20));
    // At the right edge it moves left, at the bottom it goes above the pointer.
    EXPECT_EQ(PlaceHint(QPoint(990, 100), QSize(80, 20), work), QRect(920, 118, 80, 20));
    // 690 + 18 + 20 passes the bottom at 700, so the box goes above: its top is 690 − 21 = 669.
    EXPECT_EQ(PlaceHint(QPoint(100, 690), QSize(80, 20), work), QRect(100, 669, 80, 20));
    // Wider than the work area: its left edge stays visible.
    EXPECT_EQ(PlaceHint(QPoint(500, 100), QSize(1200, 20), work).left(), 0);

    const TFont font = HintFont();
    const QSize one = CalcHintRect(1000, QStringLiteral("Hint"), font);
    const QSize two = CalcHintRect(1000, QStringLiteral("Hint\r\nHint"), font);
    EXPECT_EQ(two.width(), one.width());
    // Each line adds the same height, while 2 pixels of the height are a fixed part that does not
    // repeat per line.
    EXPECT_EQ(two.height() - 2, 2 * (one.height() - 2));
    // Forty copies of "ab " under a limit of 100 must stay within 106, so long text wraps instead
    // of widening the box.
    EXPECT_LE(CalcHintRect(
                  100, QString(40, QLatin1Char('x')).replace(QLatin1Char('x'), QStringLiteral("ab ")), font)
                  .width(),
        106);
}

} // namespace
} // namespace qb
