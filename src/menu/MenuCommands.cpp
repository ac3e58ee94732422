/*
 * Carries out the context menu's commands on the bar's buttons. MenuClick passes known item names
 * to host actions or to Delete, SavePng and Original, and sends every other name to InsertTile.
 * TileEntry builds the button entry for a tile name, and TileCommandForTarget maps an entry's
 * target back to a tile name, so Original can rebuild a tile from its stored entry. InsertTile and
 * Delete keep FData's button entries, icon bitmaps and special-tile indexes in step. Completed
 * then animates the icon, marks the data modified, redraws and raises the window.
 */
#include "menu/MenuCommands.h"

#include "raster/ImageIo.h"
#include "storage/Language.h"
#include "toolbar/Layout.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <array>

namespace qb {

namespace {

// Page tiles are numbered 1 to 8; weather tiles use the paths "Weather1" to "Weather8".
constexpr int KPageItems = 8;
constexpr int KWeatherTiles = 8;

const std::array<QString, 5>& PowerWords()
{
    // The order is shared by TileEntry and TileCommandForTarget: "Exit1" is "Restart", up to
    // "Exit5", which is "Standby".
    static const std::array<QString, 5> words = { QStringLiteral("Restart"), QStringLiteral("Turn off"),
        QStringLiteral("Hibernate"), QStringLiteral("Logoff"), QStringLiteral("Standby") };
    return words;
}

// n from "<prefix>n" with n from 1 to `last`; 0 otherwise.
int NumberAfter(const QString& name, QLatin1String prefix, int last)
{
    if (!name.startsWith(prefix))
        return 0;
    bool ok = false;
    // For example, "Exit3" gives 3, while "Exit0", "Exit6" and "ExitIcon" give 0 because the
    // number is out of range or does not parse.
    const int n = name.mid(prefix.size()).toInt(&ok);
    return ok && n >= 1 && n <= last ? n : 0;
}

QString WeatherPath(const TButtonList& buttons)
{
    // Returns the first "WeatherN" that no button's path uses, compared case-insensitively. When
    // all eight are taken, "Weather8" is returned and shared.
    for (int i = 1; i <= KWeatherTiles; ++i) {
        const QString path = QStringLiteral("Weather") + QString::number(i);
        const bool taken = std::any_of(buttons.begin(), buttons.end(),
            [&](const TButtonEntry& b) { return b.Path.compare(path, Qt::CaseInsensitive) == 0; });
        if (!taken)
            return path;
    }
    return QStringLiteral("Weather") + QString::number(KWeatherTiles);
}

// Tiles whose picture is one of the program's own.
QString BuiltinPictureOf(const QString& name)
{
    // Any other name gets an empty string, and InsertTile then takes its picture from the menu
    // item's hint.
    if (name == QLatin1String("Brightness"))
        return QStringLiteral("STAR");
    if (name == QLatin1String("ClipProwl"))
        return QStringLiteral("PCAT");
    if (name == QLatin1String("BattPower"))
        return QStringLiteral("BATT");
    return {};
}

} // namespace

std::optional<TButtonEntry> TileEntry(
    const QString& name, const TButtonEntry& before, const TButtonList& buttons, const TSettings& settings)
{
    TButtonEntry e;
    // Every tile is an "Exec" entry except SendClip on an empty button, which becomes a "Popup".
    e.BType = QStringLiteral("Exec");
    if (name == QLatin1String("AnalogClock") || name == QLatin1String("CountDown")) {
        e.Path = name;
        if (name == QLatin1String("CountDown"))
            e.Params = QStringLiteral("0:07");
    } else if (name == QLatin1String("GPUTemp")) {
        e.Path = name;
        e.Hint = MenuText(143);
    } else if (name == QLatin1String("Magnifier")) {
        e.Path = name;
        e.Hint = MenuText(120);
    } else if (name == QLatin1String("Weather")) {
        e.Path = WeatherPath(buttons);
        // The weather city from the settings becomes the tile's parameter.
        e.Params = settings.WxCity;
    } else if (name == QLatin1String("Brightness")) {
        e.Path = name;
        e.Hint = MenuText(36);
    } else if (name == QLatin1String("ClipProwl")) {
        e.Path = name;
        e.Hint = QStringLiteral("ClipBoard > Prowl");
    } else if (name == QLatin1String("BattPower")) {
        e.Path = name;
        e.Hint = MenuText(121);
    } else if (name == QLatin1String("SendClip")) {
        // A button that is not empty keeps its entry unchanged; InsertTile writes it back and
        // still sets the icon.
        if (before.BType != QLatin1String("Empty"))
            return before;
        e.BType = QStringLiteral("Popup");
        e.Params = QStringLiteral("\"Action:ClipBoard\"");
        e.Hint = MenuText(115);
    } else if (name == QLatin1String("ExitIcon")) {
        e.Path = QStringLiteral("Exit");
        e.Hint = MenuText(12);
    } else if (const int power = NumberAfter(name, QLatin1String("Exit"), int(PowerWords().size()))) {
        e.Path = PowerWords()[size_t(power - 1)];
        e.Flags = QStringLiteral("Protected");
    } else if (const int page = NumberAfter(name, QLatin1String("Page"), KPageItems)) {
        e.Path = QString::number(page);
        e.Hint = MenuText(14) + QStringLiteral(": ") + QString::number(page);
    } else {
        // Unknown names give nullopt, and InsertTile then leaves the button untouched.
        return std::nullopt;
    }
    return e;
}

QString TileCommandForTarget(const QString& target)
{
    if (target == QLatin1String("Exit"))
        return QStringLiteral("ExitIcon");
    if (target == QLatin1String("Popup"))
        return QStringLiteral("SendClip");
    static const QStringList tiles = { QStringLiteral("Brightness"), QStringLiteral("ClipProwl"),
        QStringLiteral("Magnifier"), QStringLiteral("AnalogClock"), QStringLiteral("CountDown"),
        QStringLiteral("BattPower"), QStringLiteral("GPUTemp") };
    if (tiles.contains(target))
        return target;
    // Any target starting with "Weather" maps back to "Weather". TileEntry then picks the path
    // anew with WeatherPath, which counts this button's current path as taken.
    if (target.startsWith(QLatin1String("Weather")))
        return QStringLiteral("Weather");
    for (size_t i = 0; i < PowerWords().size(); ++i)
        if (target == PowerWords()[i])
            return QStringLiteral("Exit") + QString::number(i + 1);
    bool ok = false;
    const int page = target.toInt(&ok);
    // The round-trip check rejects forms such as "03" or "+3"; "3" becomes "Page3".
    if (ok && page >= 1 && page <= KPageItems && target == QString::number(page))
        return QStringLiteral("Page") + target;
    return {};
}

QString HelpText()
{
    static const char* const lines[] = {
        "Hold <Ctrl>:  Move Window",
        "Hold <Shift>: Start Minimized",
        "Hold <Pause>: Bring to Front",
        "<Caps Lock>:  Start as Admin",
        "",
        "Default Hotkeys: (adjustable)",
        "<Ctrl>+F1:  Flip Pages",
        "<Ctrl>+F8:  Hide / Show Window",
        "<Ctrl>+F11: Turn off Display",
        "<Ctrl>+F12: Start Screensaver",
        "<Ctrl>+P:   Quillbar Settings",
        "<Ctrl>+CIRCUMFLEX: Clippings",
        "",
        "Default Hotkeys: (hard-wired)",
        "<Ctrl>+1 to 8: Select a Page",
        "<Shift>+<Ctrl>+<Alt>+Arrowkeys:",
        "Change Display Orientation (!)",
        "",
        "Hold Right Mouse Button: (RMB)",
        "Execute a protected Command or",
        "Program (Reboot, ShutDown ...)",
        "",
        "Drag & Drop: (extern)",
        "Drop on Program: Open with ...",
        "Hold <Ctrl>: Replace Icon only",
        "",
        "Swap Buttons: (intern)",
        "Hold <Shift>: Copy Icon only",
        "",
        "Icon over Switcher: Flip Pages",
        "",
        "Left Mouse Button on Border when",
        "Quillbar is docked: Slide In/Out",
        "",
        "Drag Switcher inside:",
        "Slide window (Switcher visible)",
        "",
        "Drag Switcher outside:",
        "Move Window (<Shift> no docking)",
    };
    QStringList text;
    for (const char* line : lines)
        text.append(QLatin1String(line));
    // Lines are joined by the two characters backslash and n, not by a line break.
    return text.join(QStringLiteral("\\n"));
}

TMenuCommands::TMenuCommands(const TMenuData& data, IMenuHost& host, const TMenuTree& menu)
    : FData(data)
    , FHost(host)
    , FMenu(menu)
{
}

int TMenuCommands::IconSize() const
{
    // The setting is clamped to 1 through the table size and used as a 1-based index: 0 gives the
    // first size, and a too-large value gives the last.
    return IconSizes[size_t(std::clamp(FData.Settings.IconSize, 1, int(IconSizes.size())) - 1)];
}

void TMenuCommands::MenuClick(const QString& item, int curButton)
{
    if (item == QLatin1String("Config")) {
        FHost.ShowPreferences();
    } else if (item == QLatin1String("ExitQuillbar")) {
        FHost.Close();
    } else if (item == QLatin1String("Save")) {
        FHost.SaveNow();
        FHost.DrawBank(QStringLiteral("@CLICK"));
    } else if (item == QLatin1String("Delete")) {
        Delete(curButton);
    } else if (item == QLatin1String("Reload")) {
        FHost.Reload();
    } else if (item == QLatin1String("SavePNG")) {
        SavePng(curButton);
    } else if (item == QLatin1String("Edit")) {
        FHost.DoClick(QStringLiteral("@CLICK"));
        FHost.EditButton(curButton);
    } else if (item == QLatin1String("Help")) {
        FHost.DoClick(QStringLiteral("@CLICK"));
        // Builds quoted "Key:value" fields (Title, Text, Icon, MaxWidth) that SendPopup splits on
        // the '"' character.
        const QString params = u'"' + QStringLiteral("Title:") + MenuText(49) + QStringLiteral(" - ")
            + MenuText(13) + QStringLiteral("\" \"Text:") + FHelpText
            + QStringLiteral("\" \"Icon:user32.dll,2\" \"MaxWidth:340\"");
        FHost.SendPopup(params, u'"');
    } else if (item == QLatin1String("Original")) {
        Original(curButton);
    } else {
        InsertTile(item, curButton);
    }
}

void TMenuCommands::UseGermanKeyNames()
{
    FHelpText = GermanKeyNames(FHelpText);
}

void TMenuCommands::Delete(int button)
{
    if (!IsButton(button))
        return;
    TBitmap32& image = FData.Icons.GetBitmap(button);
    // ButtonDeleted is called while the bitmap still holds the old picture, and a copy is kept for
    // the removal animation.
    FHost.ButtonDeleted(button);
    const TBitmap32 picture = image;
    // A cleared 1x1 bitmap is how an emptied button's image is left here.
    image.SetSize(1, 1);
    image.Clear(0);
    FData.State.Modified = true;

    TButtonEntry& entry = FData.Buttons[button];
    // Only the single digit after "Weather" is read: "Weather3" clears WeatherData[3], but only
    // when 0 < n < WeatherData.size().
    if (entry.Path.size() > 7 && entry.Path.startsWith(QLatin1String("Weather")) && entry.Path[7].isDigit()) {
        const int n = entry.Path[7].digitValue();
        if (n > 0 && n < FData.WeatherData.size())
            FData.WeatherData[n].clear();
    }
    // The entry is reset to a default entry before the redraw and the animation.
    entry = TButtonEntry();
    FHost.DrawBank(QStringLiteral("UP"));
    FHost.AnimateIcon(picture, button, -1);

    TSpecialTiles& tiles = FData.Tiles;
    // Each special-tile index that pointed at this button is reset to -1, so live tiles stop
    // painting into it.
    for (int* tile : { &tiles.GpuButton, &tiles.BatteryButton, &tiles.ClockButton, &tiles.CountDownButton })
        if (*tile == button)
            *tile = -1;
}

void TMenuCommands::SavePng(int button)
{
    FHost.DoClick(QStringLiteral("@CLICK"));
    // The click sounds even when the button is invalid or has no bitmap.
    if (!IsButton(button) || button >= FData.Icons.Count())
        return;
    // The desktop folder is made where the desktop has not made it yet (it is the home
    // folder's "Desktop" then). A failing write raises; the event loop's barrier shows it.
    QDir().mkpath(FData.DesktopDir);
    // Files are named by the 1-based button number, for example button 0 gives "1.png". DesktopDir
    // is concatenated directly, so it must end with a separator.
    SaveToPng(FData.Icons.GetBitmap(button),
        FData.DesktopDir + QString::number(button + 1) + QStringLiteral(".png"));
}

void TMenuCommands::Original(int button)
{
    if (!IsButton(button))
        return;
    const TButtonEntry& entry = FData.Buttons[button];
    QString target = entry.Path;
    // For Popup, Timer and Events entries the type (case-insensitive) is the target instead of the
    // path.
    for (const char* type : { "Popup", "Timer", "Events" })
        if (entry.BType.compare(QLatin1String(type), Qt::CaseInsensitive) == 0)
            target = entry.BType;
    // A path starting with "../" is made absolute against the current directory.
    if (target.startsWith(QLatin1String("../")))
        target = QDir::current().absoluteFilePath(target);
    if (target.isEmpty())
        return;
    // Shell namespace targets ("::", "shell:") and existing files get their icon from the host;
    // anything else is tried as a tile.
    if (target.startsWith(QLatin1String("::"))
        || target.startsWith(QLatin1String("shell:"), Qt::CaseInsensitive) || QFileInfo::exists(target)) {
        FHost.SetButtonIcon(target, button);
        Completed(button, QStringLiteral("Original"));
        return;
    }
    const QString tile = TileCommandForTarget(target);
    if (tile.isEmpty())
        return;
    // Modified is set before InsertTile, so it stays set even if InsertTile stops early.
    FData.State.Modified = true;
    InsertTile(tile, button);
}

void TMenuCommands::InsertTile(const QString& name, int button)
{
    if (!IsButton(button))
        return;
    TButtonEntry& entry = FData.Buttons[button];
    // TileEntry sees the button's current entry, which SendClip may keep.
    const std::optional<TButtonEntry> tile = TileEntry(name, entry, FData.Buttons, FData.Settings);
    if (!tile)
        return;
    // The entry is replaced before the bitmap is touched.
    entry = *tile;

    TBitmap32& image = FData.Icons.GetBitmap(button);
    const int size = IconSize();
    TSpecialTiles& tiles = FData.Tiles;
    if (name == QLatin1String("AnalogClock")) {
        // The face is painted on the clock layer, not into the button.
        image.SetSize(1, 1);
        image.Clear(0);
        tiles.ClockButton = button;
    } else if (name == QLatin1String("GPUTemp") || name == QLatin1String("CountDown")) {
        // The live tile paints its face at the next tick.
        image.SetSize(size, size);
        image.Clear(0);
        if (name == QLatin1String("GPUTemp"))
            tiles.GpuButton = button;
        else
            tiles.CountDownButton = button;
    } else {
        const QString builtin = BuiltinPictureOf(name);
        TMenuImage source;
        if (!builtin.isEmpty()) {
            source.Kind = TMenuImage::TKind::Builtin;
            source.Builtin = builtin;
        } else {
            // Other tiles take their picture from their menu item's Hint. Without a matching item,
            // the hint is empty.
            const TMenuItem* item = FMenu.Find(name);
            source = MenuIconReference(item ? item->Hint : QString());
        }
        // A null icon leaves the bitmap as it was, so the old picture stays on the button.
        const QImage icon = source.Kind == TMenuImage::TKind::None ? QImage() : FHost.MenuIcon(source, size);
        if (!icon.isNull()) {
            // Built-in pictures keep their own size; icons come at the bar's icon size.
            image.Assign(builtin.isEmpty()
                    ? icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    : icon);
        }
        if (name == QLatin1String("BattPower"))
            tiles.BatteryButton = button;
        // A new weather tile asks the host to fetch its data at once.
        if (name == QLatin1String("Weather"))
            FHost.RequestWeatherRefresh();
    }
    Completed(button, name);
}

void TMenuCommands::Completed(int button, const QString&)
{
    // +1 plays the arrival animation, opposite to the -1 used in Delete.
    FHost.AnimateIcon(FData.Icons.GetBitmap(button), button, +1);
    FData.State.Modified = true;
    FHost.DrawBank(QString());
    FHost.BringToFront();
}

} // namespace qb
