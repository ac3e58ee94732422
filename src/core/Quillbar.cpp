#include "core/Quillbar.h"
#include "core/QuillbarWeb.h"

#include "core/Application.h"
#include "core/Autostart.h"
#include "core/PhoneHost.h"
#include "core/PopupHost.h"
#include "core/QuillbarDrop.h"
#include "notify/Popups.h"
#include "platform/IClock.h"
#include "platform/IDisplay.h"
#include "platform/IHotKeys.h"
#include "platform/IInput.h"
#include "platform/ISensors.h"
#include "platform/ISession.h"
#include "platform/IShell.h"
#include "raster/Round.h"
#include "storage/Language.h"
#include "storage/SettingsAccess.h"
#include "toolbar/Fade.h"
#include "toolbar/HintWindow.h"
#include "toolbar/Markers.h"
#include "toolbar/OverlayWindow.h"
#include "tools/ConfigBox.h"
#include "tools/ToolWindows.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <exception>

namespace qb {

namespace {

constexpr int KFadeInMs = 750;
constexpr int KFadeOutMs = 500;
// Frames of the fades and of other animations run at about 60 per second.
constexpr int KAnimationTickMs = 16;

TColor32 PaletteColour(QPalette::ColorRole role)
{
    return QApplication::palette().color(QPalette::Active, role).rgba();
}

} // namespace

// The program's own icon: a page of buttons.
QIcon ProgramIcon()
{
    QImage picture(32, 32, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x2A, 0x5D, 0x9F));
    painter.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    painter.setBrush(QColor(0xF2, 0xF2, 0xF2));
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col)
            painter.drawRoundedRect(QRectF(6 + col * 11, 6 + row * 11, 9, 9), 2, 2);
    painter.end();
    return QIcon(QPixmap::fromImage(picture));
}

TQuillbar1::TQuillbar1(const TBarServices& services, TProgramFile program)
    : FServices(services)
    , FProgram(std::move(program))
    , FDocking(services.Clock)
{
    FSlideTimer.setInterval(KAnimationTickMs);
    connect(&FSlideTimer, &QTimer::timeout, this, &TQuillbar1::SlideTick);
    connect(&FTimer1, &QTimer::timeout, this, &TQuillbar1::Timer1Timer);
    connect(&FTimer2, &QTimer::timeout, this, &TQuillbar1::Timer2Timer);
    connect(&FTimer3, &QTimer::timeout, this, &TQuillbar1::Timer3Timer);
    connect(&FIconTimer, &QTimer::timeout, this, &TQuillbar1::IconAnimationTick);
    FHintTimer.setInterval(FHintPause);
    connect(&FHintTimer, &QTimer::timeout, this, &TQuillbar1::HintTimerTimer);
    CreateLiveTiles();
    FLabelTimer.setSingleShot(true);
    connect(&FLabelTimer, &QTimer::timeout, this, [this] {
        if (FState.Closing || FSettings.FontSize <= 0 || FTextLater)
            return;
        DrawHintLayer(FLabelLayer, FLayout, PageState());
        ShowPicture();
    });
    connect(&FServices.Session, &ISession::Resumed, this, [this] {
        // Give the display a moment to come back before drawing again.
        QTimer::singleShot(500, this, [this] {
            if (!FState.Closing)
                DrawBank(QString());
        });
    });
    FRubberTimer.setInterval(KAnimationTickMs);
    connect(&FRubberTimer, &QTimer::timeout, this, [this] {
        if (FPointer)
            FPointer->RubberTimer();
    });
    connect(&FServices.HotKeys, &IHotKeys::Activated, this, [this](int id) {
        if (!FState.Closing)
            HotKeyPressed(*this, FSettings, id);
    });
    FFadeTimer.setInterval(KAnimationTickMs);
    connect(&FFadeTimer, &QTimer::timeout, this, &TQuillbar1::FadeTick);
    FPlaceCheck.setSingleShot(true);
    connect(&FPlaceCheck, &QTimer::timeout, this, &TQuillbar1::CheckPlacement);
    FTimer1.setInterval(200);
    FTimer2.setInterval(50);
    FTimer3.setInterval(1000);
    connect(&FServices.Session, &ISession::EndRequested, this, &TQuillbar1::Close);
}

TQuillbar1::~TQuillbar1() = default;

void TQuillbar1::FormCreate()
{
    // Data locations: the program's folder for portable use, otherwise the user's data folder
    // (filled from the program's folder on a first run). It becomes the current folder.
    FLoc = ChooseLocations(FProgram.ExeFile, FProgram.UserDataDir, FProgram.SystemFolders);

    // The window and what handles its input exist whatever the files hold, so that the bar
    // shows and answers even when a later step fails.
    FWindow = std::make_unique<TBarWindow>(*this);
    FWindow->setWindowTitle(FLoc.BareName);
    FWindow->setWindowIcon(ProgramIcon());
    FIni = std::make_unique<TMiniIni>();
    FCues = std::make_unique<TSoundCues>(FServices.Sound, FSettings, FLoc);
    FPointer = std::make_unique<TPointerInput>(
        TInputContext { *this, FLayout, FDocking, FSettings, FServices.Clock });
    FKeys = std::make_unique<TKeyInput>(
        TInputContext { *this, FLayout, FDocking, FSettings, FServices.Clock }, *FPointer);
    FLauncher = std::make_unique<TButtonLauncher>(TLaunchServices { *this, FServices.Shell, FServices.Power,
        FServices.Sound, FServices.Clock, FServices.Windows, FSettings, FLoc.DataDir, FLoc.ExeDir });
    CreatePopups();

    // A failing step ends the start-up sequence, not the program: its message is shown and the
    // bar goes on with what it has.
    try {
        StartUp();
    } catch (const std::exception& error) {
        ShowHandlerError(QString::fromUtf8(error.what()));
    }
    FCreated = true;
}

void TQuillbar1::StartUp()
{
    MigrateFirstRun(FLoc);
    QDir::setCurrent(FLoc.DataDir);
    const bool firstRun = !QFileInfo::exists(FLoc.DataDir + FLoc.IniName)
        && !QFileInfo::exists(FLoc.DataDir + KIconListIni) && !QFileInfo::exists(FLoc.DataDir + KIconListTxt);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        FLayout.SetDpiScale(DpiScaleFromDpi(screen->logicalDotsPerInch()));

    // The settings store.
    try {
        FIni->Parse(FLoc.DataDir + FLoc.IniName);
    } catch (const std::exception& error) {
        qWarning("Settings file unreadable, defaults are used: %s", error.what());
    }

    FAutostartOn = CopyLinkToAutostart(false, false, FProgram.ExeFile, FLoc.BareName);
    BuildMenu();

    LoadAll();
    NewSize();
    if (FSettings.SkinName != QLatin1String("None"))
        LoadSkin();
    LoadLanguage();

    MakeMarkers();
    FState.Modified = false;
    if (firstRun)
        FillFirstPage();
    // Loading the fonts for the first text (the switcher's arrow, the labels) takes longer than
    // drawing the rest of the page: the first picture goes without text, and the first
    // activation, once that picture is on the screen, draws the page whole.
    FTextLater = true;
    DrawBank();

    OpenUdp();
    TryFritzConnect();
    if (FSettings.CheckForUpdates)
        StartUpdateCheck();
    RegisterDropTarget();
}

void TQuillbar1::Show()
{
    MakeTrans(FSettings.FadeIn ? 0 : FSettings.Opacity);
    // The standing goes with the first map: changing the flags of a window being mapped
    // re-creates it under the window manager's hands, which may leave it unmapped for good.
    ApplyStanding();
    FWindow->show();
    WatchScreens();
    // The first activation (fade-in, start sound, timers) follows the first picture on the
    // screen, so that setting up the sound system does not delay it.
}

void TQuillbar1::FormActivate()
{
    if (FActivated || FState.Closing)
        return;
    FActivated = true;
    if (std::exchange(FTextLater, false))
        DrawBank();
    if (FSettings.StartMini) {
        // Start slid out, without the animation.
        const int speed = FSettings.SlideSpeed;
        FSettings.SlideSpeed = 10;
        FDocking.AutoHideArmed = true;
        Timer1Timer();
        FSettings.SlideSpeed = speed;
    }
    if (FSettings.FadeIn) {
        FTimer1.stop();
        FTimer2.stop();
        FFade = TFade::In;
        FFadeEnd = FServices.Clock.TickCount() + KFadeInMs;
        FadeTick();
        FFadeTimer.start();
        FWindow->raise();
    } else {
        MakeTrans(FSettings.Opacity);
    }
    FTimer3.start();
    FState.Modified = false;
    FCues->DoClick(QStringLiteral("LTING"));
    FLayout.FindDockedEdges(FWindow->geometry());
    RestartTimers();
}

void TQuillbar1::FadeTick()
{
    const qint64 remaining = FFadeEnd - FServices.Clock.TickCount();
    if (FFade == TFade::In) {
        MakeTrans(FadeInAlpha(FSettings.Opacity, remaining, KFadeInMs));
    } else if (FFade == TFade::Out) {
        MakeTrans(FadeOutAlpha(FSettings.Opacity, remaining, KFadeOutMs));
    }
    if (remaining > 0)
        return;
    FFadeTimer.stop();
    const TFade ended = FFade;
    FFade = TFade::None;
    if (ended == TFade::In) {
        MakeTrans(FSettings.Opacity);
        RestartTimers();
    } else if (ended == TFade::Out) {
        FWindow->hide();
        CloseToolWindows();
        CloseNetwork();
        for (int id = 0; id < KHotKeyCount; ++id)
            FServices.HotKeys.Unregister(id);
        FServices.Sound.StopAll();
        FFinished = true;
        Q_EMIT Finished();
    }
}

void TQuillbar1::LoadAll()
{
    SettingsAccess(QStringLiteral("Read"));
    const int rows = FSettings.Rows;
    const int cols = FSettings.Cols;
    const int banks = FSettings.Banks;

    FIcons.Clear();
    try {
        FIcons.ReadMaps(FLoc.DataDir + KBitmapsStream);
    } catch (const std::exception& error) {
        // A missing store is normal on a first start; a damaged one keeps what could be read.
        if (QFileInfo::exists(FLoc.DataDir + KBitmapsStream))
            qWarning("Icon store partly unreadable: %s", error.what());
    }

    try {
        MigrateIconListToIni(FLoc.DataDir);
    } catch (const std::exception& error) {
        qWarning("Legacy button list not converted: %s", error.what());
    }
    // The settings are read without bounds; the length of the list is guarded in one place
    // (ButtonListLength), which never drops a button the file holds.
    try {
        FButtons = LoadButtonList(FLoc.DataDir, rows, cols, banks);
        FButtonListUnread = false;
    } catch (const std::exception& error) {
        // The file stays as it is: saving these empty buttons over it would lose it for good.
        qWarning("Button list unreadable, the buttons start empty and are not saved: %s", error.what());
        FButtons = TButtonList(ButtonListLength(rows, cols, banks, 0));
        FButtonListUnread = true;
    }
    // Image i belongs to button i: the store holds at least one image per button (it is never
    // shortened here).
    FIcons.TopUp(int(FButtons.size()));
    FIcons.PrepareForDrawing();
    FIconStoreHash = FIcons.Hash();
    ScanSpecialPositions();
    FCurPage = qBound(0, FCurPage, std::max(1, banks) - 1);
    // At start-up these follow the layout; on a reload they come here, a skin undone to "None"
    // included.
    if (FCreated) {
        LoadSkin();
        LoadLanguage();
    }
}

void TQuillbar1::Reload()
{
    // The settings store is gone once shutdown has begun.
    if (FState.Closing || !FIni)
        return;
    FCurPage = 0;
    const int udpPort = FSettings.UDPPort;
    LoadAll();
    NewSize();
    FState.Modified = false;
    DrawBank();
    MakeTrans(FSettings.Opacity);
    // A port put back is listened on again.
    if (FSettings.UDPPort != udpPort)
        OpenUdp();
    if (FPhone)
        FPhone->Configure(PhoneSettings());
    if (FConfigBox)
        FConfigBox->Refresh();
}

bool TQuillbar1::SaveNow()
{
    if (!FIni)
        return false;
    // A picture dropped on the preferences but not saved as a skin is shown under the name
    // "CustomSkin0", which no start can load: the file keeps the skin it stands in for.
    const QString skinInUse = FSettings.SkinName;
    const QString skinBefore = FConfigBox ? FConfigBox->SkinBeforePending() : QString();
    if (!skinBefore.isEmpty() && skinInUse == QLatin1String("CustomSkin0"))
        FSettings.SkinName = skinBefore;
    SettingsAccess(QStringLiteral("Write"));
    FSettings.SkinName = skinInUse;
    try {
        FIni->Save(FLoc.DataDir + FLoc.IniName);
    } catch (const std::exception& error) {
        qWarning("Settings not saved: %s", error.what());
        FState.Modified = true;
    }
    return !FState.Modified;
}

void TQuillbar1::SettingsAccess(const QString& mode)
{
    if (!FIni)
        return;
    try {
        TSettingsAccess(*FIni, FSettings, *this, FServices.HotKeys).IniAccess(mode);
    } catch (const std::exception& error) {
        qWarning("Settings %s failed: %s", qPrintable(mode), error.what());
    }
    if (mode == QLatin1String("Read"))
        FDocking.CurAlpha = FSettings.Opacity;
}

void TQuillbar1::Close()
{
    if (FState.Closing)
        return;
    FState.Closing = true;
    Finish();
}

void TQuillbar1::Finish()
{
    // What is typed into the open preferences counts as much as what was left there.
    if (FConfigBox)
        FConfigBox->FinishEditing();
    FWindow->setEnabled(false);
    ClosePopups();
    ClosePhone();
    CloseWeb();
    FTimer1.stop();
    FTimer2.stop();
    FTimer3.stop();
    FSlideTimer.stop();
    FRubberTimer.stop();
    FLabelTimer.stop();
    FIconTimer.stop();
    StopHintTimer();
    HideHint();
    if (FTickDuties.KeepAwake)
        FServices.Display.SetKeepAwake(false);

    if (FState.Modified && FSettings.SaveOnExit)
        SaveNow();
    FState.Modified = false;
    FIni.reset();

    FFade = TFade::Out;
    FFadeEnd = FServices.Clock.TickCount() + KFadeOutMs;
    FadeTick();
    FFadeTimer.start();
}

// --- ILaunchHost

void TQuillbar1::DoClick(const QString& cue)
{
    FCues->DoClick(cue);
}

void TQuillbar1::SetCurPage(int page)
{
    FCurPage = page;
}

int TQuillbar1::DoubleClickTime() const
{
    return QApplication::doubleClickInterval();
}

TWindowId TQuillbar1::BarWindow() const
{
    return FWindow ? TWindowId(FWindow->NativeId()) : 0;
}

QList<TMonitorArea> TQuillbar1::Monitors() const
{
    QList<TMonitorArea> areas;
    const QList<TMonitor> monitors = MonitorList();
    for (qsizetype i = 0; i < monitors.size(); ++i)
        areas.append({ monitors[i].Geometry, monitors[i].WorkArea, i == 0 });
    return areas;
}

void TQuillbar1::After(int ms, std::function<void()> step)
{
    QTimer::singleShot(ms, this, std::move(step));
}

void TQuillbar1::DrawBank(const QString& cue)
{
    if (!cue.isEmpty())
        FCues->DoClick(cue);
    const TPageState state = PageState();
    const TBankResult result = qb::DrawBank(FDisplay32, FLayout, state);
    if (result.FormColor)
        FFormColor = *result.FormColor;
    else
        FFormColor = state.Colors.ButtonFace;
    if (result.HideFloatLayer) {
        FFloatLayer.Visible = false;
    } else if (result.FloatCell >= 0
        && (!FFloatLayer.Visible
            || FFloatButton != ButtonIndex(FCurPage, FLayout.CellsPerPage, result.FloatCell))) {
        // The page leaves the hovered cell to the float layer: it must hold that cell's picture
        // now, not once the pointer moves (after a drop, a page flip, a reload).
        MakeHover(result.FloatCell,
            FLayout.WindowToBitmap(FWindow->mapFromGlobal(FServices.Input.PointerPos()), WindowSize()));
    }
    ShowPicture();
    if (FSettings.FontSize > 0)
        FLabelTimer.start(0);
}

TPageState TQuillbar1::PageState() const
{
    TPageState state;
    state.TakeSettings(FSettings);
    state.ShowArrow = state.ShowArrow && !FTextLater;
    state.Buttons = std::span<const TButtonEntry>(FButtons.constData(), FButtons.size());
    state.Icons
        = TIconImages(FIcons.Count(), [this](int i) -> const TBitmap32& { return FIcons.GetBitmap(i); });
    state.BackgroundImage = &FBackgroundImage;
    state.SwitcherImage = &FSwitcherImage;
    state.AdminMarker = &FAdminMarker;
    state.SoundMarker = &FSoundMarker;
    state.Colors.ButtonFace = PaletteColour(QPalette::Button);
    state.Colors.Highlight = PaletteColour(QPalette::Light);
    state.Colors.Shadow = PaletteColour(QPalette::Dark);
    state.Colors.WindowText = PaletteColour(QPalette::WindowText);
    state.CurPage = FCurPage;
    if (FPointer) {
        state.HoverCell = FPointer->HoverCell;
        state.PressedCell = FPointer->PressedCell;
        state.ButtonDown = FPointer->ButtonDown;
        state.Dragging = FPointer->Dragging;
    }
    const QPoint pointer = FServices.Input.PointerPos();
    state.PointerInside = FWindow && FWindow->isVisible() && FWindow->geometry().contains(pointer);
    state.PointerOverBar = state.PointerInside && QApplication::widgetAt(pointer) == FWindow.get();
    state.LeftButtonDown = FServices.Input.State().LeftButton;
    state.SlidOut = FDocking.SlidOut;
    state.Modified = FState.Modified;
    if (FLauncher) {
        state.Mp3Button = FLauncher->Mp3Button();
        state.WavButton = FLauncher->WavButton();
    }
    state.WeatherData = FWeatherData;
    state.BatteryButton = FTiles.BatteryButton;
    state.PaintBattery = [percent = FLive->BatteryPercent, mains = FLive->OnMains](
                             TBitmap32& picture) { PaintBattery(picture, percent, mains, ChargeGlyph()); };
    state.FloatTag = FFloatLayer.Tag;
    return state;
}

void TQuillbar1::MakeMarkers()
{
    FAdminMarker = MakeAdminMarker(FLayout.IconW);
    FSoundMarker = MakeSoundMarker(FLayout.IconW);
}

void TQuillbar1::ShowPicture()
{
    PlaceClockLayer();
    ComposeBar(FComposed, FFormColor, FDisplay32, FSettings.FontSize > 0 ? &FLabelLayer : nullptr,
        { &FClockLayer, &FFloatLayer });
    FWindow->SetPicture(FComposed.ToImage());
    FWindow->SetPictureAlignment(FDocking.SlideAlignment(), FDocking.SlideRect.size());
}

// --- ISettingsHost

void TQuillbar1::ApplyPosition(int, int, int)
{
    FLayout.ReadPosition(FSettings, MonitorList());
}

void TQuillbar1::ApplyOnTop(bool)
{
    ApplyStanding();
}

void TQuillbar1::ApplyTrayIcon(bool visible)
{
    if (!FTrayIcon) {
        if (!visible)
            return;
        FTrayIcon = std::make_unique<QSystemTrayIcon>(ProgramIcon());
        FTrayIcon->setToolTip(FLoc.BareName);
        connect(FTrayIcon.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                    TrayIconClick();
            });
    }
    FTrayIcon->setVisible(visible);
}

void TQuillbar1::TrayIconClick()
{
    if (FState.Closing)
        return;
    BringToFront();
    DoClick(QStringLiteral("GLICK"));
    if (FDocking.SlidOut)
        DoSlide({});
}

void TQuillbar1::ApplyOpacity(int opacity)
{
    if (FActivated)
        MakeTrans(opacity);
}

void TQuillbar1::RequestWeatherRefresh()
{
    FWeatherRefresh = true;
}

void TQuillbar1::ApplySoundNames(const TSoundNames&)
{
}

QString TQuillbar1::AreaCodePlaceholder() const
{
    return LangText(0);
}

void TQuillbar1::SaveButtonList()
{
    if (FButtonListUnread) {
        qWarning("The button list file could not be read at start; it is left as it is");
        return;
    }
    qb::SaveButtonList(FLoc.DataDir, FButtons);
}

void TQuillbar1::SaveIconStoreIfChanged()
{
    WriteMapsIfChanged(FIcons, FIconStoreHash, FLoc.DataDir + KBitmapsStream);
}

TBarPosition TQuillbar1::CurrentPosition() const
{
    return { FLayout.PosTop, FLayout.PosRight };
}

void TQuillbar1::PositionSaved(TBarPosition position)
{
    FLayout.BackupTop = position.Top;
    FLayout.BackupRight = position.Right;
}

int TQuillbar1::NearestMonitor() const
{
    const QList<TMonitor> monitors = MonitorList();
    return std::max(0, qb::NearestMonitor(FWindow ? FWindow->geometry() : QRect(), monitors));
}

void TQuillbar1::ClearModified()
{
    FState.Modified = false;
}

QSize TQuillbar1::WindowSize() const
{
    return FWindow->size();
}

void TQuillbar1::BarCloseRequested()
{
    Close();
}

} // namespace qb
