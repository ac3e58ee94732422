#pragma once

#include "core/AppState.h"
#include "core/DataLocations.h"
#include "core/SoundCues.h"
#include "core/UdpSockUtil.h"
#include "menu/ContextMenu.h"
#include "menu/MenuCommands.h"
#include "menu/MenuDescription.h"
#include "notify/NetMessage.h"
#include "raster/Bitmap32.h"
#include "shell/IconResolver.h"
#include "shell/Launcher.h"
#include "storage/BitmapCollection.h"
#include "storage/ButtonList.h"
#include "storage/ISettingsHost.h"
#include "storage/MiniIni.h"
#include "storage/Settings.h"
#include "telephony/Phone.h"
#include "toolbar/BarLayers.h"
#include "toolbar/BarWindow.h"
#include "toolbar/Docking.h"
#include "toolbar/Hints.h"
#include "toolbar/HotKeys.h"
#include "toolbar/KeyInput.h"
#include "toolbar/Layout.h"
#include "toolbar/LiveTiles.h"
#include "toolbar/PageRender.h"
#include "toolbar/PointerInput.h"
#include "toolbar/SpecialTiles.h"
#include "toolbar/TickDuties.h"
#include "toolbar/TilePainters.h"
#include "tools/ConfigBox.h"
#include "weather/Weather.h"

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSystemTrayIcon>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace qb {

class IBrightness;
class IClock;
class IDesktopWindows;
class IDisplay;
class IHotKeys;
class IIconSource;
class IPictureFetch;
class IInput;
class IPower;
class IScreenCapture;
class ISensors;
class ISession;
class IShell;
class ISound;

// The desktop services the bar acts through; all outlive it.
struct TBarServices {
    IClock& Clock;
    ISound& Sound;
    IHotKeys& HotKeys;
    ISession& Session;
    IShell& Shell;
    IPower& Power;
    IDisplay& Display;
    IDesktopWindows& Windows;
    IInput& Input;
    IIconSource& Icons;
    IPictureFetch& Pictures;
    // Null: no monitor's brightness can be changed.
    IBrightness* Brightness = nullptr;
    // Null: the screen cannot be read.
    IScreenCapture* Capture = nullptr;
    // Null: no battery and no GPU temperature.
    ISensors* Sensors = nullptr;
    // The space of a drive mounted at a folder, for the hints; null: none shown.
    std::function<std::optional<TDriveSpace>(const QString&)> DriveSpace = nullptr;
};

// Where the program file lies and where a non-portable copy keeps its data.
struct TProgramFile {
    QString ExeFile;
    QString UserDataDir = qb::UserDataDir();
    QStringList SystemFolders = qb::SystemFolders();
};

// The program's own icon.
QIcon ProgramIcon();

class TPopups;
class TBarPopupHost;
class TBarPhoneHost;
struct TBarWeb;

// The bar: owns the settings, the buttons, the icon images and the window, and runs the life
// cycle from start-up (FormCreate, the first activation) to the orderly shutdown (Finish).
class TOverlay1;
class TBarDrop;
class TMenuHostAdapter;
class TToolWindows;
class TQuillbarHintWindow;
class TIcoProp1;
class TConfigHostAdapter;

class TQuillbar1 final : public QObject,
                         public ISettingsHost,
                         public IBarWindowEvents,
                         public ILaunchHost,
                         public IPointerHost,
                         public IHotKeyHost,
                         public ILiveTileHost {
    Q_OBJECT
public:
    TQuillbar1(const TBarServices& services, TProgramFile program);
    ~TQuillbar1() override;

    // The start-up sequence; then Show() puts the bar on the screen.
    void FormCreate();
    void Show();

    // (Re)loads settings, icon images and buttons.
    void LoadAll();
    // "Reload": back to the first page with everything as the files hold it.
    void Reload();
    // "Save": the write pass and the settings file, failures ignored.
    // Writes the settings, the button list and the icon store; false when some of it could not
    // be written (the changes then stay unsaved).
    bool SaveNow();
    // Closes the bar: Finish, then Finished once the window has faded out.
    void Close() override;

    // Redraws the current page, playing `cue` first when given.
    void DrawBank(const QString& cue) override;
    void NewSize();

    // Slides the bar out at SlideEdge when it is in, back in when it is out; the slide runs
    // from the event loop, `done` follows its end, or comes at once when nothing slides.
    bool DoSlide(std::function<void()> done) override;
    // The switcher's click: the next page, closing, or a slide.
    void SwitcherClick() override;
    // The re-arm of the auto-hide and auto-opacity timers.
    void RestartTimers();
    // Sets the window's opacity (0..255).
    void MakeTrans(int alpha);

    // Timer handlers: a slide frame, the auto-hide check (200 ms), the auto-opacity step (50 ms).
    void SlideTick();
    void Timer1Timer();
    void Timer2Timer();
    // The one-second tick: visibility duties (and, later, the live tiles).
    void Timer3Timer();
    // Pops `picture` in (direction +1) or out (-1) over `button`'s cell, one frame per tick of
    // its timer, the direction held in the float layer's Tag; the page takes input as usual
    // meanwhile. Without a picture or a cell the page is simply drawn anew.
    void AnimateIcon(const TBitmap32& picture, int button, int direction);
    // What a button's picture is asked for now: the icon sizes, Caps Lock and Shift.
    TIconRequest IconRequest() const;
    void IconAnimationTick();
    bool IconAnimationRunning() const { return FIconTimer.isActive(); }
    const TBitmapLayer& FloatLayer() const { return FFloatLayer; }
    // The monitors changed; the work area of one changed.
    void DisplayChanged();
    void WorkAreaChanged();

    const TDataLocations& Locations() const { return FLoc; }
    const TSettings& Settings() const { return FSettings; }
    TSettings& Settings() { return FSettings; }
    TAppState& State() { return FState; }
    const TLayout& Layout() const { return FLayout; }
    const TButtonList& Buttons() const { return FButtons; }
    const TBitmapCollection& Icons() const { return FIcons; }
    TBarWindow* Window() const { return FWindow.get(); }
    int CurPage() const override { return FCurPage; }
    const TBitmap32& Display32() const { return FDisplay32; }
    const TDocking& Docking() const { return FDocking; }
    TDocking& Docking() { return FDocking; }
    bool AutoHideRunning() const { return FTimer1.isActive(); }
    bool AutoOpacityRunning() const { return FTimer2.isActive(); }
    bool AutostartOn() const { return FAutostartOn; }
    // The context menu; null before start-up built it.
    TContextMenu* ContextMenu() const { return FMenu.get(); }
    const TMenuTree& MenuTree() const { return FMenuTree; }
    // Opens the context menu for CurButton at `screenPos` (a right click's release).
    void PopupMenu(QPoint screenPos);
    // The skin and the language (QuillbarLook.cpp): SkinName into the background and switcher
    // pictures, Language into the texts of the bar and its menu.
    void LoadSkin();
    void LoadLanguage();
    const TBitmap32& BackgroundImage() const { return FBackgroundImage; }
    const TBitmap32& SwitcherImage() const { return FSwitcherImage; }
    const QString& LocaleName() const { return FLocaleName; }
    Qt::LayoutDirection ReadingDirection() const;

    // The newest version named by the maker's site, "Unknown" when the check found none; empty
    // before it ended or when it is off.
    QString RemoteVersion() const;
    // The notification-area icon; null until it was first asked for.
    QSystemTrayIcon* TrayIcon() const { return FTrayIcon.get(); }

    // ISettingsHost
    void ApplyPosition(int top, int right, int monitor) override;
    void ApplyOnTop(bool onTop) override;
    void ApplyTrayIcon(bool visible) override;
    void ApplyOpacity(int opacity) override;
    void RequestWeatherRefresh() override;
    void ApplySoundNames(const TSoundNames& names) override;
    QString AreaCodePlaceholder() const override;
    void SaveButtonList() override;
    void SaveIconStoreIfChanged() override;
    TBarPosition CurrentPosition() const override;
    void PositionSaved(TBarPosition position) override;
    int NearestMonitor() const override;
    void ClearModified() override;

    // ILaunchHost
    void DoClick(const QString& cue) override;
    void DrawBank() override { DrawBank(QString()); }
    void SetCurPage(int page) override;
    void SuppressMenuAutoPopup() override { FMenuAutoPopup = false; }
    int DoubleClickTime() const override;
    TWindowId BarWindow() const override;
    bool Closing() const override { return FState.Closing; }
    QList<TMonitorArea> Monitors() const override;
    void After(int ms, std::function<void()> step) override;
    void ShowBox(TToolBox box) override;
    bool WeatherRunning() const override;
    void WeatherRefresh() override { RequestWeatherRefresh(); }
    void PushClipboard(const QString& params) override;
    // Shows a popup from a popup parameter string (every feature's notifications come here).
    void SendPopup(const QString& params, QChar separator) override;
    // The "CallHistory" button: today's calls, or yesterday's, as popups.
    void ShowCallHistory(bool yesterday) override;
    // The router's model name once it told it.
    QString FritzModel() const { return FFritzModel; }
    // The telephone side; null until the call monitor or the call history was first used.
    const TPhone* PhoneSide() const { return FPhone.get(); }
    // The popups; null before the start-up sequence.
    TPopups* Popups() const { return FPopups.get(); }
    // The start-up sequence has run.
    bool StartedUp() const { return FCreated; }

    TButtonLauncher& Launcher() { return *FLauncher; }
    TPointerInput& Pointer() { return *FPointer; }

    // IPointerHost
    QSize ClientSize() const override { return WindowSize(); }
    bool PointerInForm() const override;
    TDragKeys DragKeys() const override;
    bool PrefsVisible() const override;
    bool AutoHideTimerActive() const override { return FTimer1.isActive(); }
    bool FloatLayerVisible() const override { return FFloatLayer.Visible; }
    bool OverlayVisible() const override;
    bool HasCapture() const override { return FCaptured || FButtonHeld; }
    TButtonList& Buttons() override { return FButtons; }
    TBitmap32& ButtonImage(int index) override { return FIcons.GetBitmap(index); }
    void LaunchButton(int cell, const TShiftState& keys) override;
    // A command of the context menu by item name, for CurButton.
    void MenuClick(const QString& item) override;
    void CancelMenu() override;
    void SetMenuAutoPopup(bool allowed) override { FMenuAutoPopup = allowed; }
    void SetModified() override { FState.Modified = true; }
    void HideHint() override;
    void StopHintTimer() override;
    void RestartHintTimer(bool run) override;
    void ResetHintColour() override { }
    void SetHintPause(int ms) override;
    void HideFloatLayer() override;
    void ShowFloatLayer() override { FFloatLayer.Visible = true; }
    void ShowHoverLayer(int cell, QPoint bitmapPoint) override;
    void SetDragLayer(const TBitmap32& bitmap, QPointF pivot) override;
    void PlaceDragLayer(QPointF position, double angleDeg) override;
    void ResetFloatLayer() override;
    void ShowOverlay(const TBitmap32& image, double dragRatio, double scale, double angleDeg,
        QPointF layerPosition) override;
    void HideOverlay() override;
    void CapturePointer() override;
    void ReleaseCapture() override;
    void SetCursor(TCursorKind kind) override;
    void SetControlEnabled(bool enabled) override { FControlEnabled = enabled; }
    void RepaintControl() override { ShowPicture(); }
    void NudgePointer() override;
    void PlaceWindow() override;
    QRect PrimaryWorkArea() const override;
    TColor32 ColourUnderPointer() const override;
    void StopDockTimers() override;
    void RestartDockTimers() override { RestartTimers(); }
    void StartRubberTimer() override { FRubberTimer.start(); }
    void StopRubberTimer() override { FRubberTimer.stop(); }
    void SetDragPriority(bool high) override;
    void StartWindowMove(QPoint downPoint) override;
    void StartResize(int corner) override;
    void FollowPointer(QPoint screenPos, const TShiftState& keys) override;
    void EndMoveLoop() override;
    void DetachClock(int button) override;
    void ScanSpecialPositions() override;
    const TSpecialTiles& Tiles() const { return FTiles; }
    const TLiveTiles& LiveTiles() const { return *FLive; }
    // The hint window; null until a hint was first shown.
    TQuillbarHintWindow* HintWindow() const { return FHintWindow.get(); }
    // The hint timer's tick: shows the hint of the button under the pointer, or hides it.
    void HintTimerTimer();
    bool HintTimerRunning() const { return FHintTimer.isActive(); }

    // ILiveTileHost
    void PaintClockLayer() override;
    void PaintCountDownTile() override;
    void PaintGpuTile(int celsius) override;
    void Redraw() override { DrawBank(QString()); }
    void PlayTimeIsUp() override;
    // ILaunchHost: a click on the countdown.
    void CountDownClick() override;
    void SoundButtonsSwapped(int a, int b) override;
    void StopButtonSounds() override;

    // IHotKeyHost
    bool IsForeground() const override;
    void BringToFront() override;
    void DisplayOff() override;
    void StartScreenSaver() override;
    void ToggleWindowsByTitle(const QString& text) override;
    void ShowClippings() override;
    // The button properties dialog for `button` (QuillbarTools.cpp); its save replaces the
    // button's entry. The dialog is null until first opened.
    void EditButton(int button);
    TIcoProp1* IcoProp() const;
    // The preferences (QuillbarTools.cpp), made on first use; null until then.
    void ShowPreferences();
    TConfigBox1* ConfigBox() const { return FConfigBox.get(); }
    // `button` is gone: a properties dialog open for it closes.
    void ButtonGone(int button);
    void SetDisplayOrientation(TOrientation orientation) override;

Q_SIGNALS:
    // Shutdown is complete; the event loop may end.
    void Finished();

private:
    // IBarWindowEvents
    void BarMousePress(QMouseEvent& event) override;
    void BarMouseMove(QMouseEvent& event) override;
    void BarMouseRelease(QMouseEvent& event) override;
    void BarDoubleClick(QMouseEvent& event) override;
    void BarEnter() override;
    void BarLeave() override;
    void BarWheel(QWheelEvent& event) override;
    void BarKeyPress(QKeyEvent& event) override;
    void BarKeyRelease(QKeyEvent& event) override;
    void BarFirstPainted() override;
    void BarActivated() override;
    void BarDeactivated() override;
    void BarCloseRequested() override;

    // Puts the window where it is to rest and holds it there against the window manager.
    void PlaceBar(const QRect& rect);
    void CheckPlacement();
    void EndSlide();
    // The tool windows (QuillbarTools.cpp): made on first use, hidden and freed at shutdown.
    TToolWindows& Tools();
    void CloseToolWindows();
    void IcoPropSaved(int button, const TButtonEntry& entry);

    // The start-up sequence after the window exists.
    void StartUp();
    void FormActivate();
    void TrayIconClick();
    void Finish();
    void FadeTick();
    void SettingsAccess(const QString& mode);
    void ShowPicture();
    // The hover picture of `cell` into the float layer, without showing it yet.
    void MakeHover(int cell, QPoint bitmapPoint);
    void ApplyStanding();
    void WatchScreens();
    TShiftState Keys() const;
    // The page's state as the renderer reads it.
    TPageState PageState() const;
    void MakeMarkers();
    QList<TMonitor> MonitorList() const;
    QSize WindowSize() const;

    // The context menu (QuillbarMenu.cpp): built once at start-up, its items set for the button
    // under the pointer each time it opens, the dock timers re-armed when it closes.
    void BuildMenu();
    void LMenuPopup();
    void MenuClosed();

    // The router's call monitor, the caller look-up and the call history (QuillbarPhone.cpp):
    // connected at start-up when FritzBox's address is set, told of new settings on Reload,
    // closed at shutdown.
    void TryFritzConnect();
    TPhone& Phone();
    TPhoneSettings PhoneSettings() const;
    void ClosePhone();
    friend class TBarPhoneHost;
    // The web side (QuillbarWeb.cpp): the weather worker and the time signal from the
    // one-second tick, push forwarding, the update check.
    void StartUpdateCheck();
    TBarWeb& Web();
    void WebTick();
    void StartWeather(const QDateTime& now);
    void WeatherDone(const TWeatherOutcome& outcome);
    void CloseWeb();
    // Popups and clipboard texts over the network (QuillbarNetwork.cpp): the socket opens on
    // the UDPPort setting at start-up and closes at shutdown.
    void OpenUdp();
    void CloseNetwork();
    void UdpSockUtil1Receive(const QByteArray& datagram, const QHostAddress& sender, quint16 senderPort);
    friend class TBarPopupHost;
    // Takes drops from other programs on the bar window (QuillbarDrop.cpp).
    void RegisterDropTarget();
    // A new user's first page: the desktop's own choices, the trash and the home folder.
    void FillFirstPage();
    friend class TBarDrop;

    TBarServices FServices;
    TProgramFile FProgram;
    TDataLocations FLoc;
    TAppState FState;
    TSettings FSettings;
    std::unique_ptr<TMiniIni> FIni;
    TButtonList FButtons;
    TBitmapCollection FIcons;
    quint32 FIconStoreHash = 0;
    TLayout FLayout;
    TDocking FDocking;
    QTimer FSlideTimer;
    std::function<void()> FSlideDone;
    std::unique_ptr<TSoundCues> FCues;
    std::unique_ptr<TButtonLauncher> FLauncher;
    std::unique_ptr<TBarWindow> FWindow;
    std::unique_ptr<TPointerInput> FPointer;
    std::unique_ptr<TKeyInput> FKeys;
    std::unique_ptr<TOverlay1> FOverlay;
    std::unique_ptr<TToolWindows> FTools;
    std::unique_ptr<QSystemTrayIcon> FTrayIcon;
    std::unique_ptr<TBarDrop> FDrop; // after FWindow: goes first
    QTimer FRubberTimer; // the drag animation
    bool FCaptured = false;
    bool FButtonHeld = false;
    bool FControlEnabled = true;
    QSet<int> FHeldKeys;
    TBitmap32 FDragSource;
    QPointF FDragPivot;

    TTickDuties FTickDuties;
    TSpecialTiles FTiles;
    std::unique_ptr<ISensors> FNoSensors; // stands in when the desktop has no sensors
    std::unique_ptr<TLiveTiles> FLive;
    TClockFaceCache FClockFace;
    TBitmapLayer FClockLayer; // the clock over its cell while its page is shown
    int FClockDetached = -1; // the clock's button while it is dragged: its layer stays hidden
    // Places the clock layer over its cell and shows it while its page is shown.
    void PlaceClockLayer();
    // The live tiles (QuillbarTiles.cpp): made with the bar; the one-second tick's part.
    void CreateLiveTiles();
    void LiveTilesTick();
    // Shows `text` in the hint window with its top-left corner at `topLeft` (screen pixels).
    void ShowHintAt(QPoint topLeft, const QString& text, TColor32 colour);
    TColor32 HintTextColour() const;
    std::unique_ptr<TQuillbarHintWindow> FHintWindow;
    QTimer FHintTimer;
    int FHintPause = 750;
    QTimer FLabelTimer; // repaints the label layer once the page has been drawn
    TBitmap32 FDisplay32; // the page
    TBitmap32 FLabelLayer; // button labels, below the float layer
    TBitmapLayer FFloatLayer; // the hovered or dragged icon
    int FFloatButton = -1; // the button whose hover picture the float layer holds
    TBitmap32 FComposed; // what the window shows
    TBitmap32 FAdminMarker;
    TBitmap32 FSoundMarker;
    TBitmap32 FBackgroundImage;
    TBitmap32 FSwitcherImage;
    // The screen as it was before the bar covered it, for the skin "Glassy"; the background is
    // cut from it wherever the bar goes.
    QImage FGlassSnapshot;
    void TakeGlassSnapshot();
    void UpdateGlassBackground();
    bool Glassy() const { return FSettings.SkinName == QLatin1String("Glassy"); }
    void SetReadingDirection(Qt::LayoutDirection direction);
    QString FLocaleName = QStringLiteral("en-EN");
    TColor32 FFormColor = 0;
    QStringList FWeatherData = QStringList(KWeatherSlots, QString());
    std::unique_ptr<TBarWeb> FWeb;
    int FCurPage = 0;
    bool FAutostartOn = false;
    bool FWeatherRefresh = false;
    bool FCreated = false; // the start-up sequence has run
    bool FButtonListUnread = false; // the button list file exists but could not be read
    bool FActivated = false;
    bool FTextLater = false; // the page's text waits for the first activation
    bool FFinished = false;

    // Move and resize from the bar's own pointer events.
    enum class TDragKind { None, Move, Resize };
    TDragKind FDragKind = TDragKind::None;
    int FResizeCorner = 0;
    QPoint FGrabOffset;
    QPoint FPressScreen;
    QRect FPressGeometry;
    void FollowMove(QPoint pointer, bool shift);
    void FollowResize(QPoint pointer, bool alt);

    // Fade-in at the first activation and fade-out at shutdown, stepped by a timer from the clock.
    enum class TFade { None, In, Out };
    TFade FFade = TFade::None;
    qint64 FFadeEnd = 0;
    QTimer FFadeTimer;

    // Where the window is to rest, what was last asked of the server for it, and how often.
    QRect FPlaceWanted;
    QRect FPlaceAsked;
    int FPlaceTries = 0;
    int FPlaceRound = 0;
    QTimer FPlaceCheck;
    std::optional<qint64> FDisplayChangeTick; // when the monitors last changed

    friend class TMenuHostAdapter;
    friend class TConfigHostAdapter;
    std::unique_ptr<TConfigHostAdapter> FConfigHost;
    std::unique_ptr<TConfigBox1> FConfigBox;
    TMenuTree FMenuTree;
    std::unique_ptr<TContextMenu> FMenu;
    std::unique_ptr<TMenuHostAdapter> FMenuHost;
    std::unique_ptr<TMenuCommands> FMenuCommands;
    bool FMenuAutoPopup = false; // the right button's release may open the menu
    bool FMenuOpen = false;
    std::unique_ptr<TBarPopupHost> FPopupHost;
    std::unique_ptr<TPopups> FPopups;
    std::unique_ptr<TUdpSockUtil> FUdp;
    std::unique_ptr<TBarPhoneHost> FPhoneHost;
    std::unique_ptr<TPhone> FPhone;
    QString FFritzModel;
    TNetInbox FUdpInbox;
    bool FNetDropTold = false; // the dropping of network popups was told since room was last free
    void CreatePopups();
    void ClosePopups();

    QTimer FTimer1; // auto-hide check
    QTimer FTimer2; // auto-opacity
    QTimer FTimer3; // the one-second tick
    QTimer FIconTimer; // the icon pop
    TBitmap32 FIconPicture;
    QPointF FIconCentre;
    int FIconStep = 0;
};

// What the menu commands ask of the bar, carried out by it (QuillbarMenu.cpp).
class TMenuHostAdapter final : public IMenuHost {
public:
    explicit TMenuHostAdapter(TQuillbar1& bar)
        : FBar(bar)
    {
    }
    void DrawBank(const QString& cue) override { FBar.DrawBank(cue); }
    void DoClick(const QString& cue) override { FBar.DoClick(cue); }
    void SendPopup(const QString& params, QChar separator) override;
    void SaveNow() override;
    void Reload() override { FBar.Reload(); }
    void Close() override { FBar.Close(); }
    void ShowPreferences() override;
    void EditButton(int button) override;
    void ButtonDeleted(int button) override;
    QImage MenuIcon(const TMenuImage& image, int size) override;
    void SetButtonIcon(const QString& target, int button) override;
    void AnimateIcon(const TBitmap32& picture, int button, int direction) override;
    void BringToFront() override { FBar.BringToFront(); }
    void RequestWeatherRefresh() override { FBar.RequestWeatherRefresh(); }

private:
    TQuillbar1& FBar;
};

// What the preferences change on the bar (QuillbarTools.cpp).
class TConfigHostAdapter final : public IConfigHost {
public:
    explicit TConfigHostAdapter(TQuillbar1& bar)
        : FBar(bar)
    {
    }
    TSettings& Settings() override { return FBar.FSettings; }
    TButtonList& Buttons() override { return FBar.FButtons; }
    TBitmapCollection& Icons() override { return FBar.FIcons; }
    void DoClick(const QString& cue) override { FBar.DoClick(cue); }
    void SetModified() override { FBar.FState.Modified = true; }
    void Apply(TApply what) override;
    void GridChanged() override;
    void PreferencesClosed(bool modified) override;
    int CurPage() const override { return FBar.FCurPage; }
    QString LangDir() const override { return FBar.FLoc.BesideDir + QStringLiteral("Lang/"); }
    TSkinFolders SkinFolders() const override;
    void LanguageChanged() override;
    void SkinChanged() override;
    void UseSkinPicture(const QImage& picture) override;
    void FetchSkinPicture(const QUrl& address, QObject* receiver, TSkinFetchDone done) override;
    bool AutostartOn() const override { return FBar.FAutostartOn; }
    void SetAutostart(bool on) override;
    // Sounds, hot keys, the data folder, the About tab.
    QString SoundsDir() const override { return FBar.FLoc.SoundsDir; }
    QString MediaDir() const override { return FBar.FLoc.MediaDir; }
    IHotKeys& HotKeys() override { return FBar.FServices.HotKeys; }
    void OpenDataFolder() override;
    TAboutInfo AboutInfo() const override;
    void OpenWebSite() override;
    TDebugFacts DebugFacts() const override;
    void UdpPortChanged() override { FBar.OpenUdp(); }
    void SendPopup(const QString& params) override { FBar.SendPopup(params, u'"'); }
    // The call monitor (QuillbarPhone.cpp).
    void CloseFritz() override;
    void TryFritzConnect() override;
    bool FritzConnected() const override;
    bool FritzActive() const override;
    QString FritzModel() const override { return FBar.FFritzModel; }
    void PhoneSettingsChanged() override;
    QString LocaleName() const override { return FBar.FLocaleName; }
    void TimeSignalTest() override;

private:
    TQuillbar1& FBar;
};

} // namespace qb
