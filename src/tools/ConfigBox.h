#pragma once

#include "storage/BitmapCollection.h"
#include "storage/ButtonList.h"
#include "storage/Settings.h"
#include "storage/Skins.h"
#include "tools/Preferences.h"

#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QIODevice;
class QLabel;
class QLineEdit;
class QListWidget;
class QMimeData;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QStackedWidget;
class QTabWidget;
class QUrl;
class QVBoxLayout;

namespace qb {

// A picture read for a custom skin: `Why` says in a few words why there is none.
struct TSkinPicture {
    QImage Picture;
    QString Why;
};

// Pictures beyond this many pixels a side are refused as skins: the bar would not read them back.
inline constexpr int KMaxSkinSide = 4096;

// Reads a skin picture from a file's or an answer's bytes, refusing what is not a picture or
// is too large.
TSkinPicture ReadSkinPicture(QIODevice& from);
// The picture of a web server's answer: only a 200 answer with a picture gives one.
TSkinPicture SkinPictureOfAnswer(int status, const QByteArray& body);

using TSkinFetchDone = std::function<void(const TSkinPicture& answer)>;

class IHotKeys;
class TAboutPicture;
class THotKeyEdit;

// What the About tab shows of the program.
struct TAboutInfo {
    QString Version; // the own version, "1.2.3"
    // The update check's answer: empty while there is none, the language's "Unknown" when it failed.
    QString RemoteVersion;
    QString WebSite; // the maker's site; empty when the program knows none
    QIcon Icon;
};

// What the Debug view of the About tab lists, of this machine. Shown there only.
struct TDebugFacts {
    QString Version, RemoteVer, System, LangName;
    QString ProgramPath, DataPath, MediaPath, SoundPath, VirtualPath;
    bool IsWow64 = false;
    double PixelPerInch = 0, MonitorPpi = 0, PixelRatio = 1;
    int MenuFontSize = 0, TilSize = 0;
    QString FritzBox;
    QSize Screen;
    QRect WorkArea;
    QPoint Pointer;
};

// What the preferences change on the bar; implemented by the bar's controller. UI thread.
class IConfigHost {
public:
    virtual ~IConfigHost() = default;
    virtual TSettings& Settings() = 0;
    virtual TButtonList& Buttons() = 0;
    virtual TBitmapCollection& Icons() = 0;
    virtual void DoClick(const QString& cue) = 0;
    virtual void SetModified() = 0;
    // A setting changed: the bar takes it on at once.
    virtual void Apply(TApply what) = 0;
    // Columns, rows or pages changed: the bar is laid out and drawn anew, its live tiles found
    // again, and a page that is gone is left.
    virtual void GridChanged() = 0;
    // The dialog closed: what it leaves to its end ("Always on Top", a redraw).
    virtual void PreferencesClosed(bool modified) = 0;
    virtual int CurPage() const = 0;
    // The folder of the language files, ending with '/'.
    virtual QString LangDir() const = 0;
    virtual TSkinFolders SkinFolders() const = 0;
    // Language: the texts are read again. SkinName: the skin is loaded and the page drawn.
    virtual void LanguageChanged() = 0;
    virtual void SkinChanged() = 0;
    // Skin upload: the bar shows `picture` as its background at once under the temporary name
    // "CustomSkin0"; an image address is fetched off the UI thread, `done` getting the answer
    // later on the UI thread unless `receiver` is gone by then.
    virtual void UseSkinPicture(const QImage& picture) = 0;
    virtual void FetchSkinPicture(const QUrl& address, QObject* receiver, TSkinFetchDone done) = 0;
    // The autostart entry of the desktop session.
    virtual bool AutostartOn() const = 0;
    virtual void SetAutostart(bool on) = 0;
    // Sounds, hot keys, the data folder, the About tab: folders end with '/'.
    virtual QString SoundsDir() const = 0;
    virtual QString MediaDir() const = 0;
    virtual IHotKeys& HotKeys() = 0;
    virtual void OpenDataFolder() = 0;
    virtual TAboutInfo AboutInfo() const = 0;
    virtual void OpenWebSite() = 0;
    virtual TDebugFacts DebugFacts() const = 0;
    // UDPPort: the socket is opened anew on it.
    virtual void UdpPortChanged() = 0;
    virtual void SendPopup(const QString& params) = 0;
    // The call monitor: its connection is closed (FritzIP, FritzPort changing) and tried anew,
    // its state, the router's model ("" while unknown), the other settings of section "FritzBox"
    // taken on; the language's locale code; the time signal's popup shown now.
    virtual void CloseFritz() = 0;
    virtual void TryFritzConnect() = 0;
    virtual bool FritzConnected() const = 0;
    virtual bool FritzActive() const = 0;
    virtual QString FritzModel() const = 0;
    virtual void PhoneSettingsChanged() = 0;
    virtual QString LocaleName() const = 0;
    virtual void TimeSignalTest() = 0;
};

// The preferences: one tab per group of settings, every control changing its setting at once.
// The tabs of features the bar does not have are shown disabled.
class TConfigBox1 final : public QWidget {
public:
    explicit TConfigBox1(IConfigHost& host, QWidget* parent = nullptr);
    ~TConfigBox1() override;

    // Loads every control from the settings and shows the dialog in `workArea`.
    void ShowBox(const QRect& workArea);
    // The edit that has the focus hands its text over as if it were left: the bar is about to
    // end and save while the dialog is still open.
    void FinishEditing();
    // The settings were read anew from the file: an open dialog shows them.
    void Refresh();

    QTabWidget* Tabs() const { return FTabs; }
    // The slider of a setting by its object name ("ColsSlider", "AutoHideSlider", ...).
    QSlider* Slider(const QString& name) const;
    QGroupBox* SliderBox(const QString& name) const;
    QListWidget* LanguageList() const { return FLanguages; }
    QListWidget* SkinList() const { return FSkins; }
    // The upload panel: the preview that takes dropped pictures, its buttons and its message.
    QWidget* SkinPreview() const;
    QPushButton* SkinSaveButton() const { return FSkinSave; }
    QPushButton* SkinDeleteButton() const { return FSkinDelete; }
    QCheckBox* SkinGrayBox() const { return FSkinGray; }
    QLabel* SkinMessage() const { return FSkinMessage; }
    // The dropped picture not saved yet, as the bar shows it; null when there is none.
    const QImage& SkinPending() const { return FSkinPending; }
    // The skin a pending picture stands in for, which the settings file keeps: the picture is
    // no skin until it is saved. Empty while no picture is pending.
    QString SkinBeforePending() const { return FSkinPending.isNull() ? QString() : FSkinOldName; }
    // "TextBelowBox", "ColorFramesBox", "AutostartBox", "OnTopBox", "SaveOnExitBox", "TrayIconBox".
    QCheckBox* Box(const QString& name) const;
    QLineEdit* HideWndEdit() const { return FHideWnd; }
    QLineEdit* UdpPortEdit() const { return FUdpPort; }
    QLineEdit* GenParamsEdit() const { return FGenParams; }
    // The update check has its answer: the About picture shows it.
    void UpdateCheckEnded();

    // The bar tells: the call monitor's connection came up or went; the router's model is known.
    void FritzStatusChanged(bool connected);
    void FritzModelChanged();
    // The one-shot retry after the router's address changed (Timer1).
    const QTimer& RetryTimer() const { return FTimer1; }
    QLabel* StatusPanel() const { return FStatus; }
    QListWidget* ParamList() const { return FParamList; }

protected:
    void hideEvent(QHideEvent* event) override;
    // Enter and Escape leave a line edit; the parameter edits take keys dropped from the list.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TSliderRow {
        const TSliderSetting* Setting = nullptr; // null for the grid's sliders
        TGridAxis Axis = TGridAxis::Cols;
        int Caption = 0;
        QGroupBox* Box = nullptr;
        QSlider* Slider = nullptr;
    };

    QWidget* AddTab(const QString& name, int caption);
    void AddSlider(QWidget* tab, TSliderRow row, const char* name, int min, int max);
    void SliderMoved(TSliderRow& row, int position);
    void GridMoved(TSliderRow& row, int position);
    void LoadControls();
    // The captions with the current values.
    void DrawPanels();
    void EnableDependents();
    QVBoxLayout* TabLayout(QWidget* tab) const;
    QCheckBox* AddBox(QWidget* parent, const char* name, int caption, bool TSettings::*setting, TApply apply);
    void FillLanguages();
    // Background: the skin list with its previews and the picture upload (ConfigSkins.cpp).
    void BuildSkins(QWidget* background);
    void FillSkins();
    void SkinChosen(int row);
    void SkinDropped(const QMimeData& data);
    void SkinArrived(const TSkinPicture& arrived);
    void ShowSkinPending();
    void SaveSkin();
    void DeleteSkin();
    // An unsaved picture is dropped and the skin before it is back.
    void DiscardSkin();
    void EnableSkinButtons();
    // Every caption in the language in use.
    void Retranslate();
    // The Sounds tab, the hot keys and "»" of the Options tab, the About tab (ConfigSoundsAbout.cpp).
    void AddSoundsTab();
    void AddHotKeys(QWidget* options, QWidget* general);
    void AddAboutTab();
    void LoadSoundsAbout();
    void RetranslateSoundsAbout();
    void SoundChosen(int list, int row);
    void ShowHotKey(int id);
    void CommitHotKey();
    void ShowDebug(bool on);
    // The Popup tab (ConfigPopupTab.cpp): built, loaded, its captions and texts.
    void AddPopupTab();
    void LoadPopupControls();
    void DrawPopupPanels();
    void RetranslatePopupTab();
    void FritzAddressLeft();
    void RetryTimerFired();
    void DrawStatus(bool connected);
    void AddParamKey(QLineEdit* edit, const QString& key);
    QLineEdit* AddEdit(QWidget* parent, const char* name);
    // A group of a value edit with a "Test" button beside it and a parameter edit below.
    struct TTestGroup {
        QGroupBox* Group;
        QLineEdit* Value;
        QLineEdit* Params;
        QPushButton* Test;
    };
    TTestGroup AddTestGroup(
        QWidget* tab, int caption, const char* valueName, const char* paramsName, const char* testName);

    IConfigHost& FHost;
    QTabWidget* FTabs;
    std::vector<TSliderRow> FRows;
    struct TBoxRow {
        QCheckBox* Box;
        int Caption;
        bool TSettings::*Setting; // null: the autostart entry
    };
    std::vector<TBoxRow> FBoxes;
    std::vector<std::pair<QGroupBox*, int>> FGroups;
    QListWidget* FLanguages = nullptr;
    QListWidget* FSkins = nullptr;
    QImage FSkinPending; // as the bar shows it: in grey when "Grayscale" is checked
    QImage FColorSkin; // the picture in colour
    QString FSkinOldName;
    QWidget* FSkinDropTarget = nullptr;
    QGroupBox* FSkinUpload = nullptr;
    QPushButton* FSkinSave = nullptr;
    QPushButton* FSkinDelete = nullptr;
    QCheckBox* FSkinGray = nullptr;
    QLabel* FSkinMessage = nullptr;
    quint64 FSkinFetches = 0; // only the answer to the last address counts
    // An edit of one setting: the text it shows of the settings; the typed text made right,
    // which the edit then shows; the storing, true when the setting changed; and what the bar
    // does on a change (may be empty).
    struct TEditRow {
        QLineEdit* Edit;
        std::function<QString(const TSettings&)> Shown;
        std::function<QString(const QString& typed, const TSettings&)> Cleaned;
        std::function<bool(TSettings&, const QString& cleaned)> Store;
        std::function<void()> Changed;
    };
    void AddEditRow(TEditRow row);
    std::vector<TEditRow> FEdits;
    QLineEdit* FHideWnd = nullptr;
    QLineEdit* FUdpPort = nullptr;
    QLineEdit* FGenParams = nullptr;
    std::vector<std::pair<QPushButton*, int>> FButtonCaptions;
    // The texts under some sliders: what the ends (or each position) stand for.
    std::vector<std::pair<QLabel*, int>> FSliderLabels;
    int FTestTurn = 0;
    std::array<QComboBox*, 7> FSounds {};
    std::vector<QLabel*> FSoundLabels;
    QGroupBox* FHotKeyBox = nullptr;
    QListWidget* FHotKeyList = nullptr;
    THotKeyEdit* FHotKeyEdit = nullptr;
    QLabel* FHotKeyMessage = nullptr;
    QPushButton* FDataFolder = nullptr;
    QWidget* FAboutTab = nullptr;
    QStackedWidget* FAboutPages = nullptr;
    TAboutPicture* FAboutPicture = nullptr;
    QPlainTextEdit* FDebugText = nullptr;
    QGroupBox* FFritzGroup = nullptr;
    QLineEdit* FFritzIP = nullptr;
    QLineEdit* FFritzPort = nullptr;
    QLineEdit* FTelParams = nullptr;
    QLineEdit* FAreaCode = nullptr;
    QLineEdit* FShowTime = nullptr;
    QLineEdit* FTimeParams = nullptr;
    QLabel* FStatus = nullptr;
    QListWidget* FParamList = nullptr;
    // The parameter edit a key chosen from the list by keyboard goes to.
    QPointer<QLineEdit> FLastParamEdit;
    QTimer FTimer1;
    bool FLoading = false;
    bool FModified = false;
};

} // namespace qb
