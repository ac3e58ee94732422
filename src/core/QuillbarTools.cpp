// The bar's side of its tool windows.
#include "core/Quillbar.h"

#include "core/Autostart.h"
#include "core/QuillbarWeb.h"
#include "platform/IShell.h"
#include "storage/Language.h"
#include "tools/ConfigBox.h"
#include "tools/ToolWindows.h"
#include "web/Fetch.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QPointer>
#include <QScreen>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUrl>

#include <algorithm>

namespace qb {

namespace {

// A picture address dropped on the preferences' skin preview: for the connect and each wait.
constexpr int KSkinFetchTimeoutMs = 8000;

} // namespace

// The first call creates the tool windows, and later calls return the same object. Its click and
// bar-window callbacks capture this, so they reach back into the bar.
TToolWindows& TQuillbar1::Tools()
{
    if (!FTools)
        FTools = std::make_unique<TToolWindows>(
            FServices.Windows, FServices.Input, FServices.Brightness, FServices.Capture,
            [this](const QString& cue) { DoClick(cue); }, [this] { return BarWindow(); }, FLoc.DataDir);
    return *FTools;
}

// Does nothing while the bar closes. Otherwise each box kind maps to the matching tool kind.
void TQuillbar1::ShowBox(TToolBox box)
{
    if (FState.Closing)
        return;
    switch (box) {
    case TToolBox::Clippings:
        Tools().Show(TToolKind::Clippings);
        break;
    case TToolBox::Brightness:
        Tools().Show(TToolKind::Brightness);
        break;
    case TToolBox::Magnifier:
        Tools().Show(TToolKind::Magnifier);
        break;
    }
}

void TQuillbar1::ShowClippings()
{
    ShowBox(TToolBox::Clippings);
}

void TQuillbar1::EditButton(int button)
{
    if (FState.Closing)
        return;
    DoClick(QStringLiteral("@CLICK"));
    QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!desktop.endsWith(u'/'))
        desktop += u'/';
    // The desktop path passed here ends in '/', just as BuildMenu prepares it for the menu
    // commands.
    TIcoProp1& dialog = Tools().IcoProp(
        desktop, [this](int saved, const TButtonEntry& entry) { IcoPropSaved(saved, entry); });
    dialog.setLayoutDirection(ReadingDirection());
    const bool valid = button >= 0 && button < FButtons.size();
    QImage picture;
    if (valid && button < FIcons.Count())
        picture = FIcons.GetBitmap(button).AsImage().copy();
    const QList<TMonitorArea> monitors = Monitors();
    const int monitor = NearestMonitor();
    // NearestMonitor gives an index into Monitors(). An index past the list gives an empty
    // rectangle.
    const QRect workArea = monitor < monitors.size() ? monitors[monitor].WorkArea : QRect();
    // An index outside the buttons opens the dialog with no entry and no picture.
    dialog.Open(button, valid ? &FButtons[button] : nullptr, picture, workArea);
}

TIcoProp1* TQuillbar1::IcoProp() const
{
    return FTools ? FTools->IcoPropBox() : nullptr;
}

void TQuillbar1::ButtonGone(int button)
{
    // The dialog is hidden only when it is open on the button that went. Edits to other buttons
    // stay open.
    if (TIcoProp1* dialog = IcoProp(); dialog && dialog->isVisible() && dialog->Button() == button)
        dialog->hide();
}

// Runs when the dialog saves. The entry is replaced whole, and the special tiles are scanned again
// because the new path may turn the button into a tile or stop it being one.
void TQuillbar1::IcoPropSaved(int button, const TButtonEntry& entry)
{
    if (FState.Closing || button < 0 || button >= FButtons.size())
        return;
    FButtons[button] = entry;
    if (entry.Path.startsWith(QLatin1String("Weather")))
        RequestWeatherRefresh();
    // A countdown that ran down stands paused at its (perhaps new) full time again.
    if (entry.Path.startsWith(QLatin1String("CountDown")) && FLive->CountDownValue == -1)
        FLive->CountDownValue = 0;
    ScanSpecialPositions();
    FState.Modified = true;
    DrawBank(QString());
}

// Each kind does only what it needs. A resize recomputes the size before redrawing, and an opacity
// change also restarts the timers.
void TConfigHostAdapter::Apply(TApply what)
{
    switch (what) {
    case TApply::Resize:
        FBar.NewSize();
        FBar.DrawBank(QString());
        break;
    case TApply::Redraw:
        FBar.DrawBank(QString());
        break;
    case TApply::Opacity:
        FBar.ApplyOpacity(FBar.FSettings.Opacity);
        FBar.RestartTimers();
        break;
    case TApply::Timers:
        FBar.RestartTimers();
        break;
    case TApply::TrayIcon:
        FBar.ApplyTrayIcon(FBar.FSettings.ShowTrayIcon);
        break;
    case TApply::None:
        break;
    }
}

TSkinFolders TConfigHostAdapter::SkinFolders() const
{
    // These are the same two folders LoadSkin searches, the one beside the program first.
    return { FBar.FLoc.BesideDir + QStringLiteral("Skins/"), FBar.FLoc.DataDir + QStringLiteral("Skins/") };
}

// LoadLanguage leaves the texts alone when no file exists, so the built-in English texts and menu
// captions are put back here first.
void TConfigHostAdapter::LanguageChanged()
{
    // A language without a file is the built-in English: back to its texts.
    if (!QFileInfo::exists(LanguageFileName(LangDir(), FBar.FSettings.Language))) {
        LangTexts() = EnglishTexts();
        if (FBar.FMenu)
            FBar.FMenu->SetCaptions(&LangText);
    }
    FBar.LoadLanguage();
    FBar.DrawBank(QString());
}

void TConfigHostAdapter::SkinChanged()
{
    // A picture not saved is given up when the dialog goes with the bar: the name is back, the
    // bar is not drawn again.
    if (FBar.FState.Closing)
        return;
    FBar.LoadSkin();
    FBar.DrawBank(QString());
}

// The dropped picture becomes the background directly under the name CustomSkin0. The glass
// snapshot is dropped so LoadSkin's glass path no longer applies.
void TConfigHostAdapter::UseSkinPicture(const QImage& picture)
{
    if (FBar.FState.Closing)
        return;
    FBar.FSettings.SkinName = QStringLiteral("CustomSkin0");
    FBar.FGlassSnapshot = QImage();
    FBar.FBackgroundImage = TBitmap32::FromImage(picture);
    FBar.DrawBank(QString());
}

// The fetch runs through the bar's web tasks. The QPointer becomes null once the receiver is
// destroyed, so an answer that arrives after the dialog is gone is dropped.
void TConfigHostAdapter::FetchSkinPicture(const QUrl& address, QObject* receiver, TSkinFetchDone done)
{
    const QString url = address.toString();
    FBar.Web().Tasks.Run<TSkinPicture>(
        [url] {
            int status = 0;
            // One byte beyond the largest picture tells a too large one from one that fits.
            const QByteArray body
                = FetchBytes(url, KSkinFetchTimeoutMs, ProgramAgent(), KMaxSkinFileBytes + 1, &status);
            return SkinPictureOfAnswer(status, body);
        },
        [receiver = QPointer<QObject>(receiver), done = std::move(done)](TSkinPicture answer) {
            if (receiver)
                done(answer);
        });
}

// FAutostartOn keeps whatever CopyLinkToAutostart reports, so a failed change leaves the old state
// recorded.
void TConfigHostAdapter::SetAutostart(bool on)
{
    // The entry is made when it is not there and removed when it is.
    if (on != FBar.FAutostartOn)
        FBar.FAutostartOn
            = CopyLinkToAutostart(true, FBar.FAutostartOn, FBar.FProgram.ExeFile, FBar.FLoc.BareName);
}

void TConfigHostAdapter::OpenDataFolder()
{
    FBar.FServices.Shell.Open(FBar.FLoc.DataDir, QString(), QString(), QString(), TShowState::Normal);
}

// The site keeps only the scheme, host and port of the version file's address, plus a trailing
// '/'. A non-http address, or one without a host, gives an empty site, and OpenWebSite then opens
// nothing.
TAboutInfo TConfigHostAdapter::AboutInfo() const
{
    // The site is the one whose root holds the version file.
    QString site;
    const QUrl versionFile(VersionFileUrl());
    if (versionFile.isValid() && !versionFile.host().isEmpty()
        && (versionFile.scheme() == QLatin1String("https") || versionFile.scheme() == QLatin1String("http")))
        site = versionFile
                   .adjusted(
                       QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
                   .toString()
            + u'/';
    return { QCoreApplication::applicationVersion(), FBar.RemoteVersion(), site, ProgramIcon() };
}

void TConfigHostAdapter::OpenWebSite()
{
    const QString site = AboutInfo().WebSite;
    if (!site.isEmpty())
        FBar.FServices.Shell.Open(site, QString(), QString(), QString(), TShowState::Normal);
}

TDebugFacts TConfigHostAdapter::DebugFacts() const
{
    TDebugFacts f;
    f.Version = QCoreApplication::applicationVersion();
    f.RemoteVer = FBar.RemoteVersion();
    f.System = QSysInfo::prettyProductName() + QStringLiteral(" (") + QSysInfo::kernelType() + u' '
        + QSysInfo::kernelVersion() + u')';
    f.LangName = FBar.FSettings.Language;
    f.ProgramPath = FBar.FLoc.ExeDir;
    f.DataPath = FBar.FLoc.DataDir;
    f.MediaPath = FBar.FLoc.MediaDir;
    f.SoundPath = FBar.FLoc.SoundsDir;
    f.FritzBox = FBar.FritzModel();
    f.TilSize = FBar.FLayout.MenuIconSizePx;
    f.MenuFontSize = QApplication::font("QMenu").pointSize();
    // Without a primary screen, the screen facts keep their defaults.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        f.PixelPerInch = screen->logicalDotsPerInch();
        f.MonitorPpi = screen->physicalDotsPerInch();
        f.PixelRatio = screen->devicePixelRatio();
        f.Screen = screen->geometry().size();
        f.WorkArea = screen->availableGeometry();
    }
    f.Pointer = QCursor::pos();
    return f;
}

void TConfigHostAdapter::GridChanged()
{
    // Keeps the page inside the new bank count: with Banks 3, page 5 becomes 2. With Banks 0, the
    // upper bound max(0, -1) makes it page 0.
    FBar.FCurPage = std::clamp(FBar.FCurPage, 0, std::max(0, FBar.FSettings.Banks - 1));
    FBar.ScanSpecialPositions();
    FBar.NewSize();
    FBar.DrawBank(QString());
}

void TConfigHostAdapter::PreferencesClosed(bool modified)
{
    if (FBar.FState.Closing)
        return;
    if (modified)
        FBar.DrawBank(QString());
    FBar.ApplyStanding();
}

// The host adapter and box are made once and kept. The adapter comes first because the box is
// built on it.
void TQuillbar1::ShowPreferences()
{
    if (FState.Closing)
        return;
    if (!FConfigBox) {
        FConfigHost = std::make_unique<TConfigHostAdapter>(*this);
        FConfigBox = std::make_unique<TConfigBox1>(*FConfigHost);
        FConfigBox->setLayoutDirection(ReadingDirection());
    }
    const QList<TMonitorArea> monitors = Monitors();
    const int monitor = NearestMonitor();
    FConfigBox->ShowBox(monitor < monitors.size() ? monitors[monitor].WorkArea : QRect());
}

bool TQuillbar1::PrefsVisible() const
{
    return FConfigBox && FConfigBox->isVisible();
}

// The box is hidden before it is destroyed, while the bar is closing.
void TQuillbar1::CloseToolWindows()
{
    if (FConfigBox) {
        // Its end redraws nothing while the bar closes.
        FConfigBox->hide();
        FConfigBox.reset();
    }
    if (FTools)
        FTools->CloseAll();
}

} // namespace qb
