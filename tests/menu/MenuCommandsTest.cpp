/*
 * Tests TMenuCommands, which carries out a context menu item chosen for one bar button. It edits
 * the shared button list, pictures, special tiles, app state and weather strings passed in
 * TMenuData, and reaches the rest of the program only through an IMenuHost. A recording host logs
 * every host call as a line, so the tests check both the edited state and the order of the calls.
 * TileEntry, which turns a tile item's name into the button entry it builds, is tested directly.
 * The fixture makes 16 buttons with distinct 32 x 32 pictures and parses the shipped menu.
 */
#include "menu/MenuCommands.h"

#include "raster/ImageIo.h"
#include "support/TempDataDir.h"

#include <QDir>

#include <gtest/gtest.h>

namespace qb {
namespace {

// Logs each call with its arguments, in call order; MenuIcon answers with `Icon`, and SendPopup
// keeps its parameters in `Popup` for the help text checks.
class TRecordingHost final : public IMenuHost {
public:
    QStringList Log;
    QImage Icon; // what MenuIcon answers

    void DrawBank(const QString& cue) override { Log << QStringLiteral("DrawBank ") + cue; }
    void DoClick(const QString& cue) override { Log << QStringLiteral("DoClick ") + cue; }
    void SendPopup(const QString& params, QChar separator) override
    {
        // Only the separator is logged; the long parameter text is checked through `Popup`
        // instead.
        Log << QStringLiteral("SendPopup ") + separator;
        Popup = params;
    }
    void SaveNow() override { Log << QStringLiteral("SaveNow"); }
    void Reload() override { Log << QStringLiteral("Reload"); }
    void Close() override { Log << QStringLiteral("Close"); }
    void ShowPreferences() override { Log << QStringLiteral("ShowPreferences"); }
    void EditButton(int button) override { Log << QStringLiteral("EditButton %1").arg(button); }
    void ButtonDeleted(int button) override { Log << QStringLiteral("ButtonDeleted %1").arg(button); }
    QImage MenuIcon(const TMenuImage& image, int size) override
    {
        // Logs the file or built-in name, the picture index, the asked size and the kind as a
        // number; the tests below expect 1 for file pictures and 2 for built-in ones.
        Log << QStringLiteral("MenuIcon %1 %2 %3 %4")
                   .arg(image.Kind == TMenuImage::TKind::Builtin ? image.Builtin : image.File)
                   .arg(image.Index)
                   .arg(size)
                   .arg(int(image.Kind));
        return Icon;
    }
    void SetButtonIcon(const QString& target, int button) override
    {
        Log << QStringLiteral("SetButtonIcon %1 %2").arg(target).arg(button);
    }
    void AnimateIcon(const TBitmap32&, int button, int direction) override
    {
        Log << QStringLiteral("AnimateIcon %1 %2").arg(button).arg(direction);
    }
    void BringToFront() override { Log << QStringLiteral("BringToFront"); }
    void RequestWeatherRefresh() override { Log << QStringLiteral("RequestWeatherRefresh"); }

    QString Popup;
};

// Sets only these four fields and leaves the rest at their defaults, so comparing with such an
// entry also checks that nothing else was set.
TButtonEntry Entry(const char* type, const char* path, const char* params = "", const char* hint = "")
{
    TButtonEntry e;
    e.BType = QLatin1String(type);
    e.Path = QLatin1String(path);
    e.Params = QLatin1String(params);
    e.Hint = QLatin1String(hint);
    return e;
}

// A bar of 16 buttons, each with a 32 x 32 picture of its own colour, and the shipped menu.
class MenuCommandsTest : public ::testing::Test {
protected:
    MenuCommandsTest()
    {
        Buttons = TButtonList(16);
        for (int i = 0; i < 16; ++i) {
            TBitmap32& icon = Icons.Add();
            icon.SetSize(32, 32);
            // The factor 0x0F0F0F gives equal red, green and blue steps, and the top byte makes
            // the pixel opaque: i = 2 gives 0xFF1E1E1E, and i = 0 gives opaque black, which
            // differs from the 0 of an emptied picture.
            icon.Clear(0xFF000000u | quint32(i * 0x0F0F0F));
        }
        Settings.IconSize = 3; // 32 pixels
        Settings.WxCity = QStringLiteral("Lisbon");
        // A 16 x 16 red answer, smaller than the 32-pixel tiles, so the tests can see whether it
        // gets scaled.
        Host.Icon = QImage(16, 16, QImage::Format_ARGB32);
        Host.Icon.fill(QColor(255, 0, 0));
    }

    void Click(const char* item, int button) { Commands.MenuClick(QLatin1String(item), button); }

    test::TempDataDir Desktop;
    TButtonList Buttons;
    TBitmapCollection Icons;
    TSpecialTiles Tiles;
    TAppState State;
    TSettings Settings;
    QStringList WeatherData = QStringList(8, QStringLiteral("data"));
    TRecordingHost Host;
    TMenuTree Menu = ParseMenuDescription(BuiltinMenuDescription());
    // Members are built in declaration order, and this one comes after everything it is handed, so
    // all of those exist when it is constructed.
    TMenuCommands Commands {
        TMenuData { Buttons, Icons, Tiles, State, Settings, WeatherData, Desktop.Path() }, Host, Menu
    };
};

TEST_F(MenuCommandsTest, DeleteEmptiesTheButtonItsPictureAndItsTileData)
{
    // Button 3 is the third weather tile, so its weather string must be cleared; button 5 is the
    // GPU tile.
    Buttons[3] = Entry("Exec", "Weather3", "Lisbon", "Weather");
    Buttons[5] = Entry("Exec", "GPUTemp");
    Tiles.GpuButton = 5;
    Tiles.ClockButton = 7;

    Click("Delete", 3);
    // The entry returns to its default and the picture becomes a single transparent pixel.
    EXPECT_EQ(Buttons[3], TButtonEntry());
    EXPECT_EQ(Icons.GetBitmap(3).Width(), 1);
    EXPECT_EQ(Icons.GetBitmap(3).Pixel(0, 0), 0u);
    EXPECT_EQ(WeatherData[3], QString());
    // Only slot 3 of the eight weather strings is cleared.
    EXPECT_EQ(WeatherData.count(QStringLiteral("data")), 7);
    EXPECT_TRUE(State.Modified);
    // In order: the host is told of the deletion, the bank is redrawn with the UP cue, and icon 3
    // is animated in direction -1.
    EXPECT_EQ(Host.Log, QStringList({ "ButtonDeleted 3", "DrawBank UP", "AnimateIcon 3 -1" }));

    Click("Delete", 5);
    // Deleting the GPU tile's button resets only GpuButton to -1; the clock tile keeps its button.
    EXPECT_EQ(Tiles.GpuButton, -1);
    EXPECT_EQ(Tiles.ClockButton, 7);
    EXPECT_EQ(WeatherData.count(QStringLiteral("data")), 7);

    // No button there: nothing happens.
    Host.Log.clear();
    // 16 lies past the last of the 16 buttons and -1 before the first; both make no host call at
    // all.
    Click("Delete", 16);
    Click("Delete", -1);
    EXPECT_TRUE(Host.Log.isEmpty());
}

TEST_F(MenuCommandsTest, TileCommandsRebuildTheButton)
{
    struct TCase {
        const char* Name;
        TButtonEntry Expected;
    };
    TButtonEntry exit2 = Entry("Exec", "Turn off");
    exit2.Flags = QStringLiteral("Protected");
    const TCase cases[] = {
        { "AnalogClock", Entry("Exec", "AnalogClock") },
        { "GPUTemp", Entry("Exec", "GPUTemp", "", "GPU Temperature") },
        { "Magnifier", Entry("Exec", "Magnifier", "", "Screen Magnifier") },
        { "CountDown", Entry("Exec", "CountDown", "0:07") },
        { "Weather", Entry("Exec", "Weather1", "Lisbon") },
        { "Brightness", Entry("Exec", "Brightness", "", "Brightness") },
        { "ClipProwl", Entry("Exec", "ClipProwl", "", "ClipBoard > Prowl") },
        { "BattPower", Entry("Exec", "BattPower", "", "Battery Power") },
        { "SendClip", Entry("Popup", "", "\"Action:ClipBoard\"", "Send ClipBoard") },
        { "ExitIcon", Entry("Exec", "Exit", "", "Exit Quillbar") },
        { "Exit2", exit2 },
        { "Page8", Entry("Exec", "8", "", "Goto Page: 8") },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // TileEntry's result tests false for names that are not tiles; with an empty button list,
        // Weather takes number 1.
        const auto got = TileEntry(QLatin1String(c.Name), TButtonEntry(), Buttons, Settings);
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, c.Expected);
    }
    // Exit and Page numbers outside the accepted range and the lower-case "weather" are not tile
    // names, so names are matched with case.
    for (const char* none : { "Exit0", "Exit6", "Page0", "Page9", "Delete", "weather" })
        EXPECT_FALSE(TileEntry(QLatin1String(none), TButtonEntry(), Buttons, Settings)) << none;
    // On an occupied button "Send ClipBoard" replaces the picture only.
    EXPECT_EQ(*TileEntry(QStringLiteral("SendClip"), Entry("Exec", "/bin/ls"), Buttons, Settings),
        Entry("Exec", "/bin/ls"));
}

TEST_F(MenuCommandsTest, WeatherTakesTheFirstFreeNumber)
{
    // Existing paths are compared without case, so "weather1" uses number 1, and button 2 gets
    // Weather3.
    Buttons[0] = Entry("Exec", "weather1");
    Buttons[1] = Entry("Exec", "Weather2");
    Click("Weather", 2);
    EXPECT_EQ(Buttons[2].Path, "Weather3");
    EXPECT_TRUE(Host.Log.contains("RequestWeatherRefresh"));
    for (int i = 3; i < 8; ++i)
        Click("Weather", i);
    EXPECT_EQ(Buttons[7].Path, "Weather8");
    // With numbers 1 to 8 in use, the next one still gets Weather8: the number goes no higher than
    // 8.
    Click("Weather", 8);
    EXPECT_EQ(Buttons[8].Path, "Weather8");
}

TEST_F(MenuCommandsTest, TilePicturesComeFromTheirItemsOrThePainters)
{
    Click("Magnifier", 4);
    // Magnifier asks for file picture 20 at 32 pixels, the size that IconSize 3 stands for.
    EXPECT_EQ(Host.Log.first(), "MenuIcon wmploc.DLL 20 32 1");
    EXPECT_EQ(Icons.GetBitmap(4).Width(), 32);
    // The 16-pixel red answer is scaled to 32 pixels, so the middle pixel is opaque red.
    EXPECT_EQ(Icons.GetBitmap(4).Pixel(16, 16), 0xFFFF0000u);
    // After the picture the icon animates in direction 1, the bank is redrawn with an empty cue,
    // and the bar comes to the front.
    EXPECT_EQ(Host.Log.mid(1), QStringList({ "AnimateIcon 4 1", "DrawBank ", "BringToFront" }));
    EXPECT_TRUE(State.Modified);

    // The page items show the picture of "Goto Page".
    Host.Log.clear();
    Click("Page2", 5);
    EXPECT_EQ(Host.Log.first(), "MenuIcon wmploc.DLL 133 32 1");

    // Built-in pictures keep their size.
    Host.Log.clear();
    Click("Brightness", 6);
    EXPECT_EQ(Host.Log.first(), "MenuIcon STAR 0 32 2");
    // A built-in picture is stored unscaled, as wide as the 16-pixel answer.
    EXPECT_EQ(Icons.GetBitmap(6).Width(), 16);

    // No picture to be had: the tile is made all the same, its picture unchanged.
    Host.Icon = QImage();
    const TColor32 before = Icons.GetBitmap(9).Pixel(0, 0);
    Click("ExitIcon", 9);
    EXPECT_EQ(Buttons[9].Path, "Exit");
    // A null answer leaves picture 9 as it was, while the entry still becomes Exit.
    EXPECT_EQ(Icons.GetBitmap(9).Pixel(0, 0), before);

    // The clock face lies on a layer of its own; the gauges are painted by their tiles.
    Click("AnalogClock", 10);
    EXPECT_EQ(Tiles.ClockButton, 10);
    // The clock's picture shrinks to a single pixel, since the face is drawn on its own layer.
    EXPECT_EQ(Icons.GetBitmap(10).Width(), 1);
    Click("GPUTemp", 11);
    EXPECT_EQ(Tiles.GpuButton, 11);
    EXPECT_EQ(Icons.GetBitmap(11).Width(), 32);
    // The gauge's picture stays 32 wide but is cleared to 0 for its tile to paint.
    EXPECT_EQ(Icons.GetBitmap(11).Pixel(5, 5), 0u);
    Click("CountDown", 12);
    EXPECT_EQ(Tiles.CountDownButton, 12);
    Click("BattPower", 13);
    EXPECT_EQ(Tiles.BatteryButton, 13);
}

TEST_F(MenuCommandsTest, OriginalRestoresTheNaturalPictureOrRebuildsTheTile)
{
    // Write returns the full path of the file it made; a file that exists lets the host take that
    // program's own picture.
    const QString file = Desktop.Write(QStringLiteral("program"), "x");
    Buttons[0].BType = QStringLiteral("Exec");
    Buttons[0].Path = file;
    Buttons[1] = Entry("Exec", "Turn off", "now", "Off");
    Buttons[1].WinPos = QStringLiteral("1,2,3,4");
    Buttons[2] = Entry("Popup", "", "\"Text:hi\"");
    Buttons[3] = Entry("Exec", "%NOT_SET_ANYWHERE%/program");
    Buttons[4] = Entry("Exec", "3");
    Buttons[5] = Entry("Exec", "shell:Downloads");

    Click("Original", 0);
    // For an existing file, and for a shell: path as well, the host is asked to set the picture
    // from the path itself.
    EXPECT_EQ(Host.Log.first(), QStringLiteral("SetButtonIcon %1 0").arg(file));
    EXPECT_TRUE(State.Modified);
    Host.Log.clear();
    Click("Original", 5);
    EXPECT_EQ(Host.Log.first(), "SetButtonIcon shell:Downloads 5");

    TButtonEntry off = Entry("Exec", "Turn off");
    off.Flags = QStringLiteral("Protected");
    // "Turn off" is the Exit2 tile, so the entry is rebuilt as that tile: its parameters, hint and
    // window position are dropped and Protected is set.
    Click("Original", 1);
    EXPECT_EQ(Buttons[1], off);

    // A popup keeps its entry and gets the picture of "Send ClipBoard".
    Host.Log.clear();
    Click("Original", 2);
    EXPECT_EQ(Buttons[2], Entry("Popup", "", "\"Text:hi\""));
    // imageres.dll picture 242 is the one used for "Send ClipBoard".
    EXPECT_EQ(Host.Log.first(), "MenuIcon imageres.dll 242 32 1");

    Click("Original", 4);
    // A page number as path is rebuilt as the page tile, with its "Goto Page" hint.
    EXPECT_EQ(Buttons[4], Entry("Exec", "3", "", "Goto Page: 3"));

    // The path is taken as stored: neither an item nor a tile, nothing changes.
    State.Modified = false;
    Host.Log.clear();
    Click("Original", 3);
    Click("Original", 15); // empty
    EXPECT_TRUE(Host.Log.isEmpty());
    EXPECT_FALSE(State.Modified);
    EXPECT_EQ(Buttons[3].Path, "%NOT_SET_ANYWHERE%/program");
}

TEST_F(MenuCommandsTest, SaveAsPngWritesTheButtonsPictureToTheDesktop)
{
    // The file name is the button index plus one, so button 15 is saved as 16.png.
    Click("SavePNG", 15);
    TBitmap32 saved;
    LoadFromFile(Desktop.FilePath(QStringLiteral("16.png")), saved);
    EXPECT_EQ(saved.Width(), 32);
    EXPECT_EQ(saved.Pixel(3, 3), Icons.GetBitmap(15).Pixel(3, 3));
    EXPECT_EQ(Host.Log, QStringList({ "DoClick @CLICK" }));
    // Saving a picture plays the click only and leaves the bar unmodified.
    EXPECT_FALSE(State.Modified);

    // A desktop folder that does not exist yet is made.
    const QString missing = Desktop.FilePath(QStringLiteral("home/Desktop/"));
    // A second TMenuCommands over the same state, whose desktop path lies in a folder that does
    // not exist yet.
    TMenuCommands fresh { TMenuData { Buttons, Icons, Tiles, State, Settings, WeatherData, missing }, Host,
        Menu };
    fresh.MenuClick(QStringLiteral("SavePNG"), 2);
    ASSERT_TRUE(QDir().exists(missing + QStringLiteral("3.png")));
    LoadFromFile(missing + QStringLiteral("3.png"), saved);
    EXPECT_EQ(saved.Pixel(3, 3), Icons.GetBitmap(2).Pixel(3, 3));
}

TEST_F(MenuCommandsTest, BarCommandsGoToTheBar)
{
    // Edit and Help play the click before acting, Save redraws after saving, and an unknown name
    // makes no host call.
    const struct {
        const char* Item;
        QStringList Log;
    } cases[] = {
        { "Config", { "ShowPreferences" } },
        { "ExitQuillbar", { "Close" } },
        { "Save", { "SaveNow", "DrawBank @CLICK" } },
        { "Reload", { "Reload" } },
        { "Edit", { "DoClick @CLICK", "EditButton 6" } },
        { "Help", { "DoClick @CLICK", "SendPopup \"" } },
        { "NoSuchCommand", {} },
    };
    for (const auto& c : cases) {
        Host.Log.clear();
        Click(c.Item, 6);
        EXPECT_EQ(Host.Log, c.Log) << c.Item;
    }
    // The popup text is compared at its start and end; "\\n" is an escaped line break in the text,
    // so it is counted as two characters, 38 times.
    EXPECT_TRUE(
        Host.Popup.startsWith("\"Title:Quillbar - Help\" \"Text:Hold <Ctrl>:  Move Window\\nHold <Shift>"));
    EXPECT_TRUE(Host.Popup.endsWith("no docking)\" \"Icon:user32.dll,2\" \"MaxWidth:340\""));
    EXPECT_EQ(Host.Popup.count(QStringLiteral("\\n")), 38);
    // None of these commands changes button 6's entry.
    EXPECT_EQ(Buttons[6], TButtonEntry());
}

// Every clickable item of the shipped menu does something.
TEST_F(MenuCommandsTest, EveryItemOfTheMenuHasACommand)
{
    for (const TMenuItem& item : Menu.Items) {
        // Only command items are clicked; submenus and separators are skipped.
        if (item.Kind != TMenuItemKind::Command)
            continue;
        SCOPED_TRACE(item.Name.toStdString());
        Host.Log.clear();
        // Button 0 is reset to an occupied Exit tile before each item, since commands such as
        // Delete empty it.
        Buttons[0] = Entry("Exec", "Exit");
        Commands.MenuClick(item.Name, 0);
        // Each command must make at least one host call.
        EXPECT_FALSE(Host.Log.isEmpty());
    }
}

} // namespace
} // namespace qb
