// The bar's look and language: the skin pictures and the texts of the language file.

#include "core/Quillbar.h"

#include "platform/IIconSource.h"
#include "platform/IScreenCapture.h"
#include "storage/Language.h"
#include "storage/Skins.h"
#include "tools/IcoPropWindow.h"

#include <QGuiApplication>
#include <QScreen>

namespace qb {

void TQuillbar1::LoadSkin()
{
    if (FSettings.SkinName.isEmpty())
        FSettings.SkinName = QStringLiteral("None");
    if (Glassy()) {
        TakeGlassSnapshot();
        UpdateGlassBackground();
        return;
    }
    FGlassSnapshot = QImage();
    const TSkinFolders folders { FLoc.BesideDir + QStringLiteral("Skins/"),
        FLoc.DataDir + QStringLiteral("Skins/") };
    FSettings.SkinName = LoadSkinPictures(
        FSettings.SkinName, folders,
        [this](const QString& file) { return FServices.Icons.LoadPicture(file); }, FBackgroundImage,
        FSwitcherImage);
}

void TQuillbar1::TakeGlassSnapshot()
{
    // Without a compositor the screen's pixels under a shown bar are the bar's own: once the bar
    // is on the screen, the picture taken before it showed is kept.
    if (!FGlassSnapshot.isNull() && FWindow && FWindow->isVisible())
        return;
    FGlassSnapshot = QImage();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!FServices.Capture || !screen)
        return;
    const QRect desktop = screen->virtualGeometry();
    QImage picture = FServices.Capture->Grab(desktop);
    if (!picture.isNull())
        picture.setOffset(desktop.topLeft());
    FGlassSnapshot = picture;
}

void TQuillbar1::UpdateGlassBackground()
{
    const QRect bar = FPlaceWanted.isValid() || !FWindow ? FPlaceWanted : FWindow->geometry();
    const QRect shot(FGlassSnapshot.offset(), FGlassSnapshot.size());
    const QRect under = bar.intersected(shot);
    if (FGlassSnapshot.isNull() || under.isEmpty() || FLayout.BarW <= 0 || FLayout.BarH <= 0) {
        FBackgroundImage.SetSize(0, 0);
        return;
    }
    const QImage part = FGlassSnapshot.copy(under.translated(-shot.topLeft()));
    FBackgroundImage = TBitmap32::FromImage(part.size() == QSize(FLayout.BarW, FLayout.BarH)
            ? part
            : part.scaled(FLayout.BarW, FLayout.BarH, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

Qt::LayoutDirection TQuillbar1::ReadingDirection() const
{
    return FWindow ? FWindow->layoutDirection() : Qt::LeftToRight;
}

void TQuillbar1::SetReadingDirection(Qt::LayoutDirection direction)
{
    if (FWindow)
        FWindow->setLayoutDirection(direction);
    if (FMenu)
        FMenu->Menu().setLayoutDirection(direction);
    if (FConfigBox)
        FConfigBox->setLayoutDirection(direction);
    if (TIcoProp1* dialog = IcoProp())
        dialog->setLayoutDirection(direction);
}

void TQuillbar1::LoadLanguage()
{
    SetReadingDirection(Qt::LeftToRight);
    // A missing file changes nothing, so going back to the built-in English keeps the texts of
    // the last language until the next start.
    const std::optional<TLanguageFile> file
        = ReadLanguageFile(LanguageFileName(FLoc.BesideDir + QStringLiteral("Lang/"), FSettings.Language));
    if (!file)
        return;
    FLocaleName = file->LocaleName;
    if (file->RightToLeft)
        SetReadingDirection(Qt::RightToLeft);
    LangTexts() = file->Texts;
    if (UsesGermanKeyNames(FSettings.Language) && FMenuCommands)
        FMenuCommands->UseGermanKeyNames();
    if (FMenu)
        FMenu->SetCaptions(&LangText);
    // The call monitor names unknown callers and asks for place names in this language.
    if (FPhone)
        FPhone->Configure(PhoneSettings());
    FState.Modified = true;
}

} // namespace qb
