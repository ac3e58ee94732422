// The preferences' Sounds tab, the hot keys and the data folder button of the Options tab, and
// the About tab with its Debug view.
#include "tools/ConfigBox.h"

#include "platform/IHotKeys.h"
#include "storage/Language.h"
#include "storage/SettingsAccess.h"
#include "storage/ShortCut.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>
#include <optional>

namespace qb {

namespace {

// The first entry of each sound list. Choosing it stores the name but plays nothing.
const QString KNone = QStringLiteral("<NONE>");
// The row between the sounds folder's files and the theme folder's files. LoadSoundsAbout disables
// it, and SoundChosen ignores it if it is chosen anyway.
const QString KSeparator = QStringLiteral("----------");
// Listed right after KNone; SoundChosen plays these with an '@' in front.
const QStringList KBuiltinSounds
    = { QStringLiteral("LTING"), QStringLiteral("CLICK"), QStringLiteral("GLICK") };

// The seven lists of the Sounds tab: label, its language text (0: none) and the setting.
struct TSoundRow {
    const char* Label;
    int Caption;
    // A pointer to member, so SoundChosen and LoadSoundsAbout read and write the field as
    // s.*Setting.
    QString TSettings::*Setting;
};
// The row order is the index into FSounds and FSoundLabels, and into the object names SoundList0
// to SoundList6.
const TSoundRow KSoundRows[] = {
    { "Chevron Click", 0, &TSettings::Chevron },
    { "Button Down", 0, &TSettings::BtnDown },
    { "Drag Icon", 0, &TSettings::DragIcon },
    { "Slide Out", 0, &TSettings::SlideOut },
    { "Slide In", 0, &TSettings::SlideIn },
    { "Button Up", 0, &TSettings::BtnUp },
    { "CountDown", 150, &TSettings::TimeIsUp },
};

// Names only, of readable .wav files directly in dir, sorted by name. An empty dir returns nothing
// instead of listing the current directory, which is what QDir with an empty path would do.
QStringList WaveFiles(const QString& dir)
{
    if (dir.isEmpty())
        return {};
    return QDir(dir).entryList({ QStringLiteral("*.wav") }, QDir::Files | QDir::Readable, QDir::Name);
}

// The sound theme folder holds its sounds in a folder per theme: those beside it first, then
// the ones below by their path from it ("alsa/Noise.wav"), which the bar's cues find there.
QStringList ThemeWaveFiles(const QString& dir)
{
    QStringList names = WaveFiles(dir);
    if (dir.isEmpty())
        return names;
    const QDir top(dir);
    QStringList below;
    // The iterator also yields the top-level files; their relative names have no '/', so only the
    // files below are added and none is listed twice.
    QDirIterator it(
        dir, { QStringLiteral("*.wav") }, QDir::Files | QDir::Readable, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = top.relativeFilePath(it.next());
        if (name.contains(u'/'))
            below << name;
    }
    // Only the files below are sorted case-insensitively; the top-level files keep the order from
    // WaveFiles.
    below.sort(Qt::CaseInsensitive);
    return names << below;
}

// "↓ Update available ↓" and "(Current Version)".
const QColor KUpdateColour(0x8B, 0x00, 0x00);
const QColor KCurrentColour(0x00, 0x80, 0x00);
const QColor KLinkColour(0x00, 0x00, 0xFF);

} // namespace

// A field that takes one key combination as it is pressed: with Ctrl or Alt, or a function key.
// Tab, Shift+Tab and Enter move on; Backspace, Delete and Escape bring back what the slot has.
class THotKeyEdit final : public QLineEdit {
public:
    explicit THotKeyEdit(QWidget* parent)
        : QLineEdit(parent)
    {
        // Read-only so typing inserts no characters; every key is handled in keyPressEvent.
        setReadOnly(true);
        setFocusPolicy(Qt::StrongFocus);
    }

    // Shows the slot's combination (none: empty) and forgets what was typed.
    void Show(std::optional<QKeyCombination> keys)
    {
        FShown = keys;
        FTyped.reset();
        setText(keys ? QKeySequence(*keys).toString(QKeySequence::NativeText) : QString());
    }
    // What was pressed since Show; none when nothing was.
    std::optional<QKeyCombination> Typed() const { return FTyped; }

    // Called on focus out; AddHotKeys sets it to CommitHotKey.
    std::function<void()> Left;

protected:
    bool event(QEvent* event) override
    {
        // The window's own shortcuts must not take the keys meant for the field.
        if (event->type() == QEvent::ShortcutOverride) {
            // Every key except Tab and Backtab is claimed here, so it arrives as a key press
            // instead of triggering a window shortcut.
            const auto* key = static_cast<QKeyEvent*>(event);
            if (!IsNavigation(*key)) {
                event->accept();
                return true;
            }
        }
        return QLineEdit::event(event);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (IsNavigation(*event)) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        const int key = event->key();
        // Super is kept so that a combination with it is refused rather than taken without it.
        const Qt::KeyboardModifiers modifiers = event->modifiers()
            & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier
                | Qt::KeypadModifier);
        // A modifier pressed alone is swallowed, so holding Ctrl before the letter changes
        // nothing.
        if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta
            || key == Qt::Key_AltGr || key == Qt::Key_Super_L || key == Qt::Key_Super_R
            || key == Qt::Key_unknown || key == 0) {
            event->accept();
            return;
        }
        // The keypad flag is ignored in this test, so the keypad's Delete also restores the shown
        // key.
        if ((modifiers & ~Qt::KeypadModifier) == Qt::NoModifier
            && (key == Qt::Key_Backspace || key == Qt::Key_Delete || key == Qt::Key_Escape)) {
            Show(FShown);
            event->accept();
            return;
        }
        // A hot key holds Ctrl or Alt, or is a function key: a letter or Enter alone would be
        // taken from every program. Enter leaves the field.
        if (!(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            && (key < Qt::Key_F1 || key > Qt::Key_F35)) {
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                focusNextPrevChild(true);
            event->accept();
            return;
        }
        // Meta stays in the combination; CommitHotKey then refuses it.
        FTyped = QKeyCombination(modifiers, Qt::Key(key));
        setText(QKeySequence(*FTyped).toString(QKeySequence::NativeText));
        event->accept();
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        QLineEdit::focusOutEvent(event);
        if (Left)
            Left();
    }

private:
    // Shift is allowed here, which is how Shift+Tab arrives as Backtab; Ctrl or Alt makes Tab an
    // ordinary key for the field.
    static bool IsNavigation(const QKeyEvent& key)
    {
        const Qt::KeyboardModifiers m = key.modifiers() & (Qt::ControlModifier | Qt::AltModifier);
        return m == Qt::NoModifier && (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab);
    }

    // FShown is what Show last received, restored by Backspace, Delete or Escape. FTyped is what
    // was pressed since, read by CommitHotKey.
    std::optional<QKeyCombination> FShown;
    std::optional<QKeyCombination> FTyped;
};

// The About picture: a grey gradient with the product's name, its version, the answer of the
// update check and the program's icon, and the link "www" to the maker's site. Its height is
// its width divided by the golden ratio. Enter or Space opens the site when it has the focus.
class TAboutPicture final : public QWidget {
public:
    // Available or Current selects the line drawn below the version; None draws no line.
    enum class TUpdate { None, Available, Current };

    explicit TAboutPicture(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("AboutPicture"));
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        setMouseTracking(true);
        setMinimumSize(320, 198);
    }

    void SetContent(const TAboutInfo& info, bool checkOn)
    {
        FInfo = info;
        FUpdate = TUpdate::None;
        // Only a version counts: the "Unknown" of a failed check may be in another language.
        static const QRegularExpression version(QStringLiteral("^\\d+(\\.\\d+)*$"));
        if (checkOn && version.match(info.RemoteVersion).hasMatch())
            FUpdate
                = u'v' + info.RemoteVersion == u'v' + info.Version ? TUpdate::Current : TUpdate::Available;
        // Without a web site the picture takes no focus and keeps the arrow cursor.
        setFocusPolicy(info.WebSite.isEmpty() ? Qt::NoFocus : Qt::StrongFocus);
        if (info.WebSite.isEmpty())
            setCursor(Qt::ArrowCursor);
        update();
    }

    std::function<void()> OpenSite;
    std::function<void()> DoubleClicked;

    bool hasHeightForWidth() const override { return true; }
    // Example: a width of 480 gives 480 / 1.618034 = 296.7, so the height is 297.
    int heightForWidth(int width) const override { return qRound(width / 1.618034); }
    QSize sizeHint() const override { return { 480, heightForWidth(480) }; }

protected:
    // The text sits in bands given as fractions of the height: the title from 8% to 30%, the
    // version from 30% to 44%, the update line from 46% to 60% and the icon from 64%. Font sizes
    // follow the height with minimums; at 297 they are 42, 24 and 22 pixels, the icon is 74 and
    // the link's font is 21.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        const QRectF area = rect();
        QLinearGradient grey(area.topLeft(), area.bottomLeft());
        grey.setColorAt(0, QColor(0xF4, 0xF4, 0xF4));
        grey.setColorAt(1, QColor(0x9C, 0x9C, 0x9C));
        p.fillRect(area, grey);

        const qreal h = area.height();
        QFont font = this->font();
        font.setBold(true);
        font.setPixelSize(std::max(12, int(h / 7)));
        p.setFont(font);
        p.setPen(QColor(0x30, 0x30, 0x30));
        p.drawText(QRectF(0, h * 0.08, area.width(), h * 0.22), Qt::AlignCenter, LangText(49));

        font.setPixelSize(std::max(10, int(h / 12)));
        p.setFont(font);
        p.setPen(QColor(0x40, 0x40, 0x40));
        p.drawText(QRectF(0, h * 0.30, area.width(), h * 0.14), Qt::AlignCenter, u'v' + FInfo.Version);

        if (FUpdate != TUpdate::None) {
            font.setPixelSize(std::max(10, int(h / 13)));
            p.setFont(font);
            const bool available = FUpdate == TUpdate::Available;
            p.setPen(available ? KUpdateColour : KCurrentColour);
            const QString text = available
                ? QStringLiteral("\u2193 %1 %2 \u2193").arg(LangText(16), LangText(127))
                : u'(' + LangText(135) + u')';
            p.drawText(QRectF(0, h * 0.46, area.width(), h * 0.14), Qt::AlignCenter, text);
        }

        const int iconSize = std::max(16, int(h / 4));
        if (!FInfo.Icon.isNull())
            FInfo.Icon.paint(&p, QRect(int(area.width() - iconSize) / 2, int(h * 0.64), iconSize, iconSize));

        font.setPixelSize(std::max(10, int(h / 14)));
        // The link is underlined only while the pointer is over it and a site is set.
        font.setUnderline(FHover && !FInfo.WebSite.isEmpty());
        p.setFont(font);
        p.setPen(FInfo.WebSite.isEmpty() ? QColor(0x80, 0x80, 0x80) : KLinkColour);
        p.drawText(LinkRect(), Qt::AlignCenter, QStringLiteral("www"));
        // With focus, a dotted frame marks the link, since Enter or Space opens it.
        if (hasFocus()) {
            p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
            p.drawRect(LinkRect().adjusted(1, 1, -1, -1));
        }
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        // The mouse tracking turned on in the constructor delivers moves without a pressed button;
        // repainting happens only when the hover state changes.
        const bool hover = LinkRect().contains(event->position().toPoint());
        if (hover != FHover) {
            FHover = hover;
            setCursor(hover && !FInfo.WebSite.isEmpty() ? Qt::PointingHandCursor : Qt::ArrowCursor);
            update();
        }
    }

    void leaveEvent(QEvent*) override
    {
        FHover = false;
        update();
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The site opens only on a left release inside the link and only when a site is set.
        if (event->button() == Qt::LeftButton && LinkRect().contains(event->position().toPoint())
            && !FInfo.WebSite.isEmpty() && OpenSite)
            OpenSite();
    }

    // Any left double click, including one on the link, asks for the Debug view.
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && DoubleClicked)
            DoubleClicked();
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
            && !FInfo.WebSite.isEmpty() && OpenSite) {
            OpenSite();
            return;
        }
        QWidget::keyPressEvent(event);
    }

    void focusInEvent(QFocusEvent*) override { update(); }
    void focusOutEvent(QFocusEvent*) override { update(); }

private:
    // Example: at 480×297, h/7 is 42 and w is max(40, 74) = 74, which gives (398, 247) 74×42 in
    // the bottom-right corner.
    QRect LinkRect() const
    {
        const int h = height();
        const int w = std::max(40, h / 4);
        return { width() - w - 8, h - h / 7 - 8, w, h / 7 };
    }

    TAboutInfo FInfo;
    TUpdate FUpdate = TUpdate::None;
    bool FHover = false;
};

// Calls `action` on a double click of the widgets it watches, and keeps the click from them.
class TDoubleClicks final : public QObject {
public:
    TDoubleClicks(QObject* parent, std::function<void()> action)
        : QObject(parent)
        , FAction(std::move(action))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Other events pass through unchanged; a double click is consumed after the action runs.
        if (event->type() != QEvent::MouseButtonDblClick)
            return QObject::eventFilter(watched, event);
        FAction();
        return true;
    }

private:
    std::function<void()> FAction;
};

void TConfigBox1::AddSoundsTab()
{
    QWidget* tab = AddTab(QStringLiteral("Sounds"), 5);
    auto* form = new QFormLayout;
    TabLayout(tab)->addLayout(form);
    TabLayout(tab)->addStretch(1);
    for (int i = 0; i < int(std::size(KSoundRows)); ++i) {
        auto* list = new QComboBox(tab);
        list->setObjectName(QStringLiteral("SoundList%1").arg(i));
        auto* label = new QLabel(tab);
        label->setBuddy(list);
        form->addRow(label, list);
        FSounds[std::size_t(i)] = list;
        FSoundLabels.push_back(label);
        // A change made while FLoading is set is not taken as a choice.
        connect(list, &QComboBox::currentIndexChanged, this, [this, i](int row) {
            if (!FLoading)
                SoundChosen(i, row);
        });
    }
}

void TConfigBox1::SoundChosen(int list, int row)
{
    QComboBox* sounds = FSounds[std::size_t(list)];
    // Row -1 comes from clearing the list.
    if (row < 0)
        return;
    const QString name = sounds->itemText(row);
    if (name == KSeparator)
        return;
    // The name is stored even for KNone, which then plays nothing.
    FHost.Settings().*KSoundRows[list].Setting = name;
    FHost.SetModified();
    FModified = true;
    if (name == KNone)
        return;
    // A built-in name is played as such, not as what the settings put in its place.
    FHost.DoClick(KBuiltinSounds.contains(name) ? u'@' + name : name);
}

void TConfigBox1::AddHotKeys(QWidget* options, QWidget* general)
{
    FHotKeyBox = new QGroupBox(options);
    FHotKeyBox->setObjectName(QStringLiteral("HotKeyBox"));
    FGroups.emplace_back(FHotKeyBox, 141);
    auto* row = new QHBoxLayout(FHotKeyBox);
    FHotKeyList = new QListWidget(FHotKeyBox);
    FHotKeyList->setObjectName(QStringLiteral("HotKeyList"));
    for (int id = 0; id < KHotKeyCount; ++id)
        FHotKeyList->addItem(HotKeyName(id));
    // The height is capped at about five rows plus the frame and 4 pixels.
    FHotKeyList->setMaximumHeight(FHotKeyList->sizeHintForRow(0) * 5 + 2 * FHotKeyList->frameWidth() + 4);
    row->addWidget(FHotKeyList, 1);
    auto* right = new QVBoxLayout;
    FHotKeyEdit = new THotKeyEdit(FHotKeyBox);
    FHotKeyEdit->setObjectName(QStringLiteral("HotKeyEdit"));
    FHotKeyMessage = new QLabel(FHotKeyBox);
    FHotKeyMessage->setObjectName(QStringLiteral("HotKeyMessage"));
    FHotKeyMessage->setWordWrap(true);
    QPalette warning = FHotKeyMessage->palette();
    warning.setColor(QPalette::WindowText, KUpdateColour);
    FHotKeyMessage->setPalette(warning);
    right->addWidget(FHotKeyEdit);
    right->addWidget(FHotKeyMessage);
    right->addStretch(1);
    row->addLayout(right, 1);
    // After the language list.
    TabLayout(options)->insertWidget(1, FHotKeyBox);
    // In the order they stand: the languages, the hot keys, the window to hide, the boxes, "»".
    setTabOrder(FLanguages, FHotKeyList);
    setTabOrder(FHotKeyList, FHotKeyEdit);
    setTabOrder(FHotKeyEdit, FHideWnd);

    // A row change shows that slot's key; the click sound plays only for a change that is not made
    // while loading.
    connect(FHotKeyList, &QListWidget::currentRowChanged, this, [this](int id) {
        ShowHotKey(id);
        if (!FLoading && id >= 0)
            FHost.DoClick(QStringLiteral("@CLICK"));
    });
    FHotKeyEdit->Left = [this] { CommitHotKey(); };

    FDataFolder = new QPushButton(QStringLiteral("\u00BB"), general);
    FDataFolder->setObjectName(QStringLiteral("DataFolderButton"));
    // The width is the width of the "»" glyph plus 32.
    FDataFolder->setMaximumWidth(FDataFolder->fontMetrics().horizontalAdvance(QStringLiteral("\u00BB")) + 32);
    // general must already have a QVBoxLayout as its layout; the cast is not checked.
    static_cast<QVBoxLayout*>(general->layout())->addWidget(FDataFolder, 0, Qt::AlignRight);
    connect(FDataFolder, &QPushButton::clicked, this, [this] { FHost.OpenDataFolder(); });
}

void TConfigBox1::ShowHotKey(int id)
{
    FHotKeyMessage->clear();
    // The slot id is stored on the field, and CommitHotKey reads it back to know which slot the
    // typed key belongs to.
    FHotKeyEdit->setProperty("slot", id);
    if (id < 0 || id >= KHotKeyCount) {
        FHotKeyEdit->Show(std::nullopt);
        return;
    }
    // Only a registered combination is shown: a slot whose key failed shows none.
    const int code = FHost.Settings().HotKeyCodes[std::size_t(id)];
    // A code of 0 means no key, so the field is left empty.
    FHotKeyEdit->Show(code ? std::optional(QKeyCombination::fromCombined(code)) : std::nullopt);
}

void TConfigBox1::CommitHotKey()
{
    const int id = FHotKeyEdit->property("slot").toInt();
    const std::optional<QKeyCombination> typed = FHotKeyEdit->Typed();
    // Nothing happens when nothing was typed since Show, or while loading.
    if (FLoading || !typed || id < 0 || id >= KHotKeyCount)
        return;
    TSettings& s = FHost.Settings();
    const std::size_t slot = std::size_t(id);
    // The settings file's notation and the registration know Shift, Ctrl and Alt only.
    const QString text = typed->keyboardModifiers() & Qt::MetaModifier ? QString() : ShortCutToText(*typed);
    const QString shown = QKeySequence(*typed).toString(QKeySequence::NativeText);
    if (text.isEmpty()) {
        ShowHotKey(id);
        FHotKeyMessage->setText(shown + QStringLiteral(": this key cannot be a hot key"));
        return;
    }
    // Typing the slot's current key again only refreshes the field.
    if (s.HotKeyCodes[slot] == typed->toCombined()) {
        ShowHotKey(id);
        return;
    }
    IHotKeys& keys = FHost.HotKeys();
    // The slot's own registration is removed first so its old key cannot block the new one;
    // RegisterKey returns 0 on failure.
    keys.Unregister(id);
    const int code = RegisterKey(keys, id, text);
    if (code == 0) {
        // Another program holds it: the slot keeps its old key.
        s.HotKeyCodes[slot] = RegisterKey(keys, id, s.HotKeys[slot]);
        ShowHotKey(id);
        FHotKeyMessage->setText(shown + QStringLiteral(": taken by another program"));
        return;
    }
    s.HotKeys[slot] = text;
    s.HotKeyCodes[slot] = code;
    FHost.SetModified();
    FModified = true;
    ShowHotKey(id);
}

// Page 0 of the stack is the picture and page 1 is the Debug text; a double click on either
// switches to the other.
void TConfigBox1::AddAboutTab()
{
    FAboutTab = AddTab(QStringLiteral("About"), 8);
    FAboutPages = new QStackedWidget(FAboutTab);
    FAboutPicture = new TAboutPicture(FAboutPages);
    FDebugText = new QPlainTextEdit(FAboutPages);
    FDebugText->setObjectName(QStringLiteral("DebugText"));
    FDebugText->setReadOnly(true);
    FDebugText->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A QPlainTextEdit receives mouse events on its viewport, so the filter is installed there.
    FDebugText->viewport()->installEventFilter(new TDoubleClicks(FDebugText, [this] { ShowDebug(false); }));
    FAboutPages->addWidget(FAboutPicture);
    FAboutPages->addWidget(FDebugText);
    TabLayout(FAboutTab)->addWidget(FAboutPages);
    TabLayout(FAboutTab)->addStretch(1);
    FAboutPicture->OpenSite = [this] { FHost.OpenWebSite(); };
    FAboutPicture->DoubleClicked = [this] { ShowDebug(true); };
}

void TConfigBox1::ShowDebug(bool on)
{
    if (on) {
        const TDebugFacts f = FHost.DebugFacts();
        // Ratios are shown with two decimals, for example "1.25".
        const auto number = [](double value) { return QString::number(value, 'f', 2); };
        const QStringList lines = {
            QStringLiteral("Version: ") + f.Version,
            QStringLiteral("RemoteVer: ") + f.RemoteVer,
            QStringLiteral("Windows: ") + f.System,
            QStringLiteral("LangName: ") + f.LangName,
            QStringLiteral("QuillbarPath: ") + f.ProgramPath,
            QStringLiteral("DataPath: ") + f.DataPath,
            QStringLiteral("MediaPath: ") + f.MediaPath,
            QStringLiteral("SoundPath: ") + f.SoundPath,
            QStringLiteral("VirtualPath: ") + f.VirtualPath,
            QStringLiteral("IsWow64: ") + (f.IsWow64 ? QStringLiteral("True") : QStringLiteral("False")),
            QStringLiteral("PixelPerInch: ") + number(f.PixelPerInch),
            QStringLiteral("Monitor.PPI: ") + number(f.MonitorPpi),
            QStringLiteral("PixelRatio: ") + number(f.PixelRatio),
            QStringLiteral("Menu.Font.Size: ") + QString::number(f.MenuFontSize),
            QStringLiteral("TILSize: ") + QString::number(f.TilSize),
            QStringLiteral("FritzBox: ") + f.FritzBox,
            QStringLiteral("Screen: %1 x %2 [%3, %4, %5 x %6]")
                .arg(f.Screen.width())
                .arg(f.Screen.height())
                .arg(f.WorkArea.x())
                .arg(f.WorkArea.y())
                .arg(f.WorkArea.width())
                .arg(f.WorkArea.height()),
            QStringLiteral("TPoint: X: %1  Y: %2").arg(f.Pointer.x()).arg(f.Pointer.y()),
        };
        FDebugText->setPlainText(lines.join(u'\n'));
    } else {
        // What the machine's paths were stays nowhere once the view is closed.
        FDebugText->clear();
    }
    // The tab's caption follows the page: "Debug" while the text is shown, otherwise the language
    // text.
    FAboutPages->setCurrentIndex(on ? 1 : 0);
    FTabs->setTabText(FTabs->indexOf(FAboutTab), on ? QStringLiteral("Debug") : LangText(8));
}

void TConfigBox1::UpdateCheckEnded()
{
    // Only while the check is on can the update line appear.
    FAboutPicture->SetContent(FHost.AboutInfo(), FHost.Settings().CheckForUpdates);
}

void TConfigBox1::LoadSoundsAbout()
{
    const TSettings& s = FHost.Settings();
    QStringList names { KNone };
    names << KBuiltinSounds << WaveFiles(FHost.SoundsDir());
    // The separator's index is the count of names before it; a sounds folder with two files gives
    // 1 + 3 + 2 = 6.
    const int separator = int(names.size());
    names << KSeparator << ThemeWaveFiles(FHost.MediaDir());
    for (std::size_t i = 0; i < FSounds.size(); ++i) {
        QComboBox* list = FSounds[i];
        list->clear();
        list->addItems(names);
        // Only a QStandardItemModel, the combo box's default model, can disable the separator's
        // item.
        if (auto* model = qobject_cast<QStandardItemModel*>(list->model()))
            model->item(separator)->setFlags(Qt::NoItemFlags);
        // The match is exact and case-sensitive; a stored name not in the list gives -1, and the
        // list shows nothing.
        list->setCurrentIndex(
            list->findText(s.*KSoundRows[i].Setting, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    }
    // At least row 0 is selected. ShowHotKey is called explicitly because setting the same row
    // again emits no signal.
    FHotKeyList->setCurrentRow(std::max(0, FHotKeyList->currentRow()));
    ShowHotKey(FHotKeyList->currentRow());
    UpdateCheckEnded();
}

void TConfigBox1::RetranslateSoundsAbout()
{
    for (std::size_t i = 0; i < FSoundLabels.size(); ++i) {
        const TSoundRow& row = KSoundRows[i];
        // Caption 0 shows the English label as it stands.
        FSoundLabels[i]->setText(row.Caption ? LangText(row.Caption) : QLatin1String(row.Label));
    }
    // While the Debug view is open, the tab keeps the caption "Debug".
    if (FAboutPages->currentIndex() == 1)
        FTabs->setTabText(FTabs->indexOf(FAboutTab), QStringLiteral("Debug"));
    // The picture draws language texts, so it is repainted after a language change.
    FAboutPicture->update();
}

} // namespace qb
