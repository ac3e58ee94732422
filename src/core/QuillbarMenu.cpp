// The bar's context menu: built once at start-up from its description, opened by a right click
// on a button, set for that button each time it opens; its commands act on the bar's data and
// call back into the bar for the rest.
#include "core/Quillbar.h"

#include "menu/MenuPopup.h"

#include <QDir>
#include <QStandardPaths>

namespace qb {

void TQuillbar1::BuildMenu()
{
    FMenuTree = ParseMenuDescription(BuiltinMenuDescription());
    FMenuHost = std::make_unique<TMenuHostAdapter>(*this);
    QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!desktop.endsWith(u'/'))
        desktop += u'/';
    FMenuCommands = std::make_unique<TMenuCommands>(
        TMenuData { FButtons, FIcons, FTiles, FState, FSettings, FWeatherData, desktop }, *FMenuHost,
        FMenuTree);
    FMenu = std::make_unique<TContextMenu>(
        FMenuTree, [this](const TMenuImage& image, int size) { return FMenuHost->MenuIcon(image, size); },
        FLayout.MenuIconSizePx);
    connect(FMenu.get(), &TContextMenu::Opening, this, &TQuillbar1::LMenuPopup);
    connect(FMenu.get(), &TContextMenu::Closed, this, &TQuillbar1::MenuClosed);
    connect(FMenu.get(), &TContextMenu::Chosen, this, &TQuillbar1::MenuClick);
}

void TQuillbar1::PopupMenu(QPoint screenPos)
{
    if (FMenu && !FState.Closing)
        FMenu->Popup(screenPos);
}

void TQuillbar1::CancelMenu()
{
    if (FMenu)
        FMenu->Close();
}

void TQuillbar1::LMenuPopup()
{
    FMenuOpen = true;
    TMenuPopupInput input;
    input.CurButton = FPointer ? FPointer->CurButton : -1;
    input.Buttons = std::span<const TButtonEntry>(FButtons.constData(), FButtons.size());
    input.Modified = FState.Modified;
    input.Tiles = FTiles;
    input.SlidOut = FDocking.SlidOut;
    const TMenuPopupState state = MenuPopupState(input);
    FMenu->Apply(state);
    if (state.SlideIn)
        DoSlide({});
    // No slide and no fade while the menu is open; its end re-arms them.
    FTimer1.stop();
    FTimer2.stop();
}

void TQuillbar1::MenuClosed()
{
    FMenuOpen = false;
    RestartTimers();
}

void TQuillbar1::MenuClick(const QString& item)
{
    if (FState.Closing || !FMenuCommands)
        return;
    FMenuCommands->MenuClick(item, FPointer ? FPointer->CurButton : -1);
}

// --- what the menu commands ask of the bar

void TMenuHostAdapter::SendPopup(const QString& params, QChar separator)
{
    static_cast<ILaunchHost&>(FBar).SendPopup(params, separator);
}

void TMenuHostAdapter::SaveNow()
{
    if (FBar.SaveNow())
        return;
    QString folder = QDir::toNativeSeparators(FBar.FLoc.DataDir);
    folder.replace(u'"', u'\'');
    FBar.SendPopup(QStringLiteral("\"Title:Not saved\" \"Text:The changes could not be written to ") + folder
            + QStringLiteral("\" \"BGColor:$0000FF\" \"Sound:@GLICK\""),
        u'"');
}

void TMenuHostAdapter::ShowPreferences()
{
    // The bar is brought into view for the preferences, whose changes show on it at once.
    if (FBar.FDocking.SlidOut)
        FBar.DoSlide({});
    FBar.ShowPreferences();
}

void TMenuHostAdapter::EditButton(int button)
{
    FBar.EditButton(button);
}

void TMenuHostAdapter::ButtonDeleted(int button)
{
    FBar.DetachClock(button);
    FBar.ButtonGone(button);
}

QImage TMenuHostAdapter::MenuIcon(const TMenuImage& image, int size)
{
    if (image.Kind == TMenuImage::TKind::Builtin)
        return QImage(QStringLiteral(":/menu/") + image.Builtin + QStringLiteral(".png"));
    if (image.Kind != TMenuImage::TKind::Icon || size <= 0)
        return {};
    return FBar.FServices.Icons.FileIcon(image.File, image.Index, size).Colour;
}

void TMenuHostAdapter::SetButtonIcon(const QString& target, int button)
{
    if (button >= 0 && button < FBar.FIcons.Count())
        qb::SetButtonIcon(FBar.FServices.Icons, target, 0, FBar.IconRequest(), FBar.FIcons.GetBitmap(button));
}

void TMenuHostAdapter::AnimateIcon(const TBitmap32& picture, int button, int direction)
{
    FBar.AnimateIcon(picture, button, direction);
}

} // namespace qb
