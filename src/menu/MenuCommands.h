#pragma once

#include "core/AppState.h"
#include "menu/MenuDescription.h"
#include "raster/Bitmap32.h"
#include "storage/BitmapCollection.h"
#include "storage/ButtonList.h"
#include "storage/Settings.h"
#include "toolbar/SpecialTiles.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

namespace qb {

// What the menu commands ask of the bar beyond its data. Implemented by the bar's controller;
// UI thread. Where a subsystem is missing the call does nothing.
class IMenuHost {
public:
    virtual ~IMenuHost() = default;
    virtual void DrawBank(const QString& cue) = 0;
    virtual void DoClick(const QString& cue) = 0;
    virtual void SendPopup(const QString& params, QChar separator) = 0;
    // "Save": the settings' write pass and the settings file, failures ignored.
    virtual void SaveNow() = 0;
    // "Undo last changes": everything as the files hold it, from the first page.
    virtual void Reload() = 0;
    virtual void Close() = 0;
    // The preferences, with the bar in view and out of the top-most band.
    virtual void ShowPreferences() = 0;
    // The properties dialog for `button`, prefilled from it.
    virtual void EditButton(int button) = 0;
    // `button` was emptied: its clock layer, its properties dialog go.
    virtual void ButtonDeleted(int button) = 0;
    // The icon an icon reference names, at `size` pixels; null when there is none.
    virtual QImage MenuIcon(const TMenuImage& image, int size) = 0;
    // The natural image of an existing target (file, folder, shell location) onto `button`.
    virtual void SetButtonIcon(const QString& target, int button) = 0;
    // The pop of a button's new (direction +1) or removed (-1) picture.
    virtual void AnimateIcon(const TBitmap32& picture, int button, int direction) = 0;
    virtual void BringToFront() = 0;
    virtual void RequestWeatherRefresh() = 0;
};

// The data the commands change, owned by the bar.
struct TMenuData {
    TButtonList& Buttons;
    TBitmapCollection& Icons;
    TSpecialTiles& Tiles;
    TAppState& State;
    const TSettings& Settings;
    QStringList& WeatherData; // one line per weather tile, 1..7 in use
    QString DesktopDir; // where "Save as PNG" writes, ending with '/'
};

// The entry a tile command makes of a button (all fields set), the button's entry so far given:
// "SendClip" on an occupied button keeps it. None for names that are no tile command.
std::optional<TButtonEntry> TileEntry(
    const QString& name, const TButtonEntry& before, const TButtonList& buttons, const TSettings& settings);

// The tile command that rebuilds a button whose target is no existing item ("Original"); empty
// when the target names no tile.
QString TileCommandForTarget(const QString& target);

// The lines of the help popup, joined by the popup's line-break escape.
QString HelpText();

// The context menu's commands by item name; each acts on `curButton` where it needs a button.
// UI thread.
class TMenuCommands {
public:
    TMenuCommands(const TMenuData& data, IMenuHost& host, const TMenuTree& menu);

    void MenuClick(const QString& item, int curButton);
    // The help popup's text names the keys as German keyboards label them from now on.
    void UseGermanKeyNames();

private:
    void Delete(int button);
    void SavePng(int button);
    void Original(int button);
    void InsertTile(const QString& name, int button);
    void Completed(int button, const QString& name);
    bool IsButton(int button) const { return button >= 0 && button < FData.Buttons.size(); }
    int IconSize() const;

    TMenuData FData;
    IMenuHost& FHost;
    const TMenuTree& FMenu;
    QString FHelpText = HelpText();
};

} // namespace qb
