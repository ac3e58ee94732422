/*
 * Builds the preferences dialog as tabs of sliders, check boxes and line edits. Each control is
 * tied to the host's TSettings through rows kept in FRows, FBoxes and FEdits. LoadControls copies
 * the settings into the controls with FLoading set, so the change handlers ignore those writes.
 * Otherwise a handler writes the setting back, marks the host and FModified, and asks the host to
 * apply, redraw or resize. Captions are text numbers looked up with LangText and set again by
 * Retranslate. A hide by the program discards a pending skin and tells the host whether anything
 * changed since ShowBox.
 */
#include "tools/ConfigBox.h"

#include "storage/Language.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qb {

namespace {

// Added to the list when the language folder lacks it, so it can be chosen in every case.
const QString KEnglish = QStringLiteral("English (English)");

} // namespace

TConfigBox1::TConfigBox1(IConfigHost& host, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , FHost(host)
    , FTabs(new QTabWidget(this))
{
    setObjectName(QStringLiteral("ConfigBox1"));
    (new QVBoxLayout(this))->addWidget(FTabs);
    FRows.reserve(16);

    QWidget* size = AddTab(QStringLiteral("Size"), 1);
    // Grid sliders carry no setting, only an axis, so their moves go to GridMoved; the third value
    // is the caption's text number.
    AddSlider(size, { nullptr, TGridAxis::Cols, 23 }, "ColsSlider", 1, 32);
    AddSlider(size, { nullptr, TGridAxis::Rows, 24 }, "RowsSlider", 1, 32);
    // The page count can go up to KPageColours.
    AddSlider(size, { nullptr, TGridAxis::Banks, 25 }, "BanksSlider", 1, KPageColours);
    QWidget* window = AddTab(QStringLiteral("Window"), 2);
    QWidget* icon = AddTab(QStringLiteral("Icon"), 3);
    QWidget* background = AddTab(QStringLiteral("Background"), 4);
    for (const TSliderSetting& setting : SliderSettings()) {
        const QLatin1String tab(setting.Tab);
        // A tab name other than Size, Window or Icon places the slider on the Background tab.
        QWidget* page = tab == QLatin1String("Size") ? size
            : tab == QLatin1String("Window")         ? window
            : tab == QLatin1String("Icon")           ? icon
                                                     : background;
        // A slider with a setting goes to SliderMoved; its axis is not read, because AxisValue is
        // used only for rows without a setting.
        AddSlider(
            page, { &setting, TGridAxis::Cols, setting.Caption }, setting.Name, setting.Min, setting.Max);
    }

    auto* orientation = new QGroupBox(size);
    FGroups.emplace_back(orientation, 96);
    auto* change = new QPushButton(orientation);
    FButtonCaptions.emplace_back(change, 97);
    change->setObjectName(QStringLiteral("OrientationButton"));
    (new QVBoxLayout(orientation))->addWidget(change);
    TabLayout(size)->addWidget(orientation);
    connect(change, &QPushButton::clicked, this, [this] {
        TSettings& s = FHost.Settings();
        // The list keeps its entries in order; they fill the swapped grid.
        std::swap(s.Rows, s.Cols);
        FHost.SetModified();
        FModified = true;
        FHost.GridChanged();
        FHost.DoClick(QStringLiteral("@CLICK"));
        // Reloading shows both swapped values on the sliders while FLoading keeps their handlers
        // quiet.
        LoadControls();
    });

    AddBox(icon, "TextBelowBox", 95, &TSettings::TextBelow, TApply::Resize);

    // Background: the frames' colouring, the page's colour, the skins.
    AddBox(background, "ColorFramesBox", 136, &TSettings::ColorFrames, TApply::Redraw);
    auto* colour = new QPushButton(background);
    FButtonCaptions.emplace_back(colour, 37);
    colour->setObjectName(QStringLiteral("ColorButton"));
    TabLayout(background)->addWidget(colour);
    connect(colour, &QPushButton::clicked, this, [this] {
        // The chooser starts from the current page's colour. CurPage is clamped into 0 to
        // KPageColours - 1, so a page of -1 edits colour 0.
        auto* chooser = new QColorDialog(
            QColor::fromRgb(FHost.Settings().SkinColor[std::clamp(FHost.CurPage(), 0, KPageColours - 1)]),
            this);
        // The chooser is freed when it closes; open() returns at once and the choice arrives
        // through colorSelected.
        chooser->setAttribute(Qt::WA_DeleteOnClose);
        connect(chooser, &QColorDialog::colorSelected, this, [this](const QColor& chosen) {
            FHost.Settings().SkinColor[std::clamp(FHost.CurPage(), 0, KPageColours - 1)]
                = 0xFF000000u | (chosen.rgb() & 0xFFFFFFu);
            FHost.SetModified();
            FModified = true;
            FHost.Apply(TApply::Redraw);
        });
        chooser->open();
    });
    BuildSkins(background);

    // Options: the language, the general settings, the window to hide and show.
    QWidget* options = AddTab(QStringLiteral("Options"), 11);
    auto* language = new QGroupBox(options);
    FGroups.emplace_back(language, 21);
    FLanguages = new QListWidget(language);
    FLanguages->setObjectName(QStringLiteral("LanguageList"));
    (new QVBoxLayout(language))->addWidget(FLanguages);
    TabLayout(options)->addWidget(language, 1);
    connect(FLanguages, &QListWidget::currentTextChanged, this, [this](const QString& name) {
        // Clearing and refilling the list in FillLanguages also fires this signal; FLoading and
        // the empty name let those calls pass.
        if (FLoading || name.isEmpty())
            return;
        FHost.Settings().Language = name;
        FHost.SetModified();
        FModified = true;
        FHost.LanguageChanged();
        Retranslate();
    });
    auto* hideWnd = new QGroupBox(options);
    FGroups.emplace_back(hideWnd, 88);
    FHideWnd = new QLineEdit(hideWnd);
    FHideWnd->setObjectName(QStringLiteral("HideWndEdit"));
    (new QVBoxLayout(hideWnd))->addWidget(FHideWnd);
    TabLayout(options)->addWidget(hideWnd);
    // The row gives the text to show, how the typed text is cleaned, and how it is stored. The
    // store reports whether the setting changed, and the row has no follow-up callback.
    AddEditRow({ FHideWnd, [](const TSettings& s) { return s.HideWnd; },
        [](const QString& typed, const TSettings&) { return typed.trimmed(); },
        [](TSettings& s, const QString& title) { return Assign(s.HideWnd, title); }, {} });
    auto* general = new QGroupBox(options);
    FGroups.emplace_back(general, 101);
    new QVBoxLayout(general);
    TabLayout(options)->addWidget(general);
    // A null setting marks the autostart box: its handler calls SetAutostart, and loading reads
    // AutostartOn instead of a settings field.
    AddBox(general, "AutostartBox", 66, nullptr, TApply::None);
    AddBox(general, "OnTopBox", 68, &TSettings::OnTop, TApply::None);
    AddBox(general, "SaveOnExitBox", 70, &TSettings::SaveOnExit, TApply::None);
    AddBox(general, "TrayIconBox", 126, &TSettings::ShowTrayIcon, TApply::TrayIcon);
    AddHotKeys(options, general);

    AddPopupTab();

    for (QWidget* tab : { size, window, icon })
        TabLayout(tab)->addStretch(1);
    AddSoundsTab();
    AddAboutTab();
    // Size, Window, Icon, Background, Sounds, Popup, Options, About.
    const int order[] = { 1, 2, 3, 4, 5, 103, 11, 8 };
    for (int place = 0; place < int(std::size(order)); ++place)
        for (int i = place; i < FTabs->count(); ++i)
            if (FTabs->widget(i)->property("caption").toInt() == order[place])
                FTabs->tabBar()->moveTab(i, place);
    FTabs->setCurrentIndex(0);
    // Ctrl+Tab and Ctrl+Shift+Tab turn the tabs whichever control has the focus: a combo box
    // would take the tab as typed text and keep it.
    const std::pair<QKeySequence, int> turns[] = { { QKeySequence(Qt::CTRL | Qt::Key_Tab), 1 },
        { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1 },
        { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1 } };
    for (const auto& [keys, step] : turns)
        connect(new QShortcut(keys, this), &QShortcut::activated, this, [this, step = step] {
            const int count = FTabs->count();
            for (int i = 1; i < count; ++i) {
                // The double modulo keeps the index non-negative: with 8 tabs, current tab 0 and
                // step -1, it gives ((-1) % 8 + 8) % 8 = 7. Disabled tabs are skipped, and if no
                // other tab is enabled nothing changes.
                const int tab = ((FTabs->currentIndex() + step * i) % count + count) % count;
                if (FTabs->isTabEnabled(tab)) {
                    FTabs->setCurrentIndex(tab);
                    return;
                }
            }
        });
    // This runs after every tab is built, so the edits of the popup, sounds and about tabs are
    // included.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        if (edit->objectName() != QLatin1String("HotKeyEdit")) // it takes Escape as a key of its own
            edit->installEventFilter(this);
    Retranslate();
}

TConfigBox1::~TConfigBox1()
{
    // The edits lose the focus as they go: nothing of this dialog is there to take their text.
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        edit->removeEventFilter(this);
        edit->disconnect(this);
    }
}

QWidget* TConfigBox1::AddTab(const QString& name, int caption)
{
    // Made without a parent; addTab puts it inside the tab widget.
    auto* tab = new QWidget;
    tab->setObjectName(name + QStringLiteral("Tab"));
    // The caption number sets the tab's text in Retranslate and places the tab in the
    // constructor's order.
    tab->setProperty("caption", caption);
    new QVBoxLayout(tab);
    FTabs->addTab(tab, QString());
    return tab;
}

QVBoxLayout* TConfigBox1::TabLayout(QWidget* tab) const
{
    return static_cast<QVBoxLayout*>(tab->layout());
}

void TConfigBox1::AddSlider(QWidget* tab, TSliderRow row, const char* name, int min, int max)
{
    row.Box = new QGroupBox(tab);
    row.Slider = new QSlider(Qt::Horizontal, row.Box);
    row.Slider->setObjectName(QLatin1String(name));
    row.Slider->setRange(min, max);
    row.Slider->setSingleStep(1);
    // A page step of 1 makes Page Up, Page Down and clicks on the track move one position.
    row.Slider->setPageStep(1);
    auto* layout = new QVBoxLayout(row.Box);
    layout->addWidget(row.Slider);
    if (const std::span<const int> labels = SliderLabels(row.Slider->objectName()); !labels.empty()) {
        auto* under = new QHBoxLayout;
        for (std::size_t i = 0; i < labels.size(); ++i) {
            // Stretches between the labels spread them evenly, the first at the left end and the
            // last at the right.
            if (i > 0)
                under->addStretch(1);
            auto* label = new QLabel(row.Box);
            // As wide as its text, so the stretches place it.
            label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
            label->setObjectName(QLatin1String(name) + QStringLiteral("Label%1").arg(i));
            FSliderLabels.emplace_back(label, labels[i]);
            under->addWidget(label);
        }
        layout->addLayout(under);
    }
    TabLayout(tab)->addWidget(row.Box);
    FRows.push_back(row);
    // The handler keeps an index instead of a reference, because FRows can reallocate as later
    // sliders are added.
    const std::size_t index = FRows.size() - 1;
    connect(row.Slider, &QSlider::valueChanged, this, [this, index](int position) {
        if (FLoading)
            return;
        TSliderRow& r = FRows[index];
        if (r.Setting)
            SliderMoved(r, position);
        else
            GridMoved(r, position);
    });
}

QCheckBox* TConfigBox1::AddBox(
    QWidget* parent, const char* name, int caption, bool TSettings::*setting, TApply apply)
{
    auto* box = new QCheckBox(parent);
    box->setObjectName(QLatin1String(name));
    // The parent's layout must be a QVBoxLayout; the tab pages and the group boxes passed in the
    // constructor have one.
    static_cast<QVBoxLayout*>(parent->layout())->addWidget(box);
    FBoxes.push_back({ box, caption, setting });
    connect(box, &QCheckBox::toggled, this, [this, box, setting, apply](bool on) {
        if (FLoading)
            return;
        if (setting) {
            FHost.Settings().*setting = on;
        } else {
            FHost.SetAutostart(on);
            // An entry that could not be written leaves the box as the entry is.
            const QSignalBlocker quiet(box);
            box->setChecked(FHost.AutostartOn());
        }
        FHost.SetModified();
        FModified = true;
        FHost.DoClick(QStringLiteral("@GLICK"));
        EnableDependents();
        if (apply != TApply::None)
            FHost.Apply(apply);
    });
    return box;
}

void TConfigBox1::AddEditRow(TEditRow row)
{
    FEdits.push_back(std::move(row));
    const std::size_t index = FEdits.size() - 1;
    connect(FEdits[index].Edit, &QLineEdit::editingFinished, this, [this, index] {
        if (FLoading)
            return;
        const TEditRow& r = FEdits[index];
        const QString cleaned = r.Cleaned(r.Edit->text(), FHost.Settings());
        // The edit shows the cleaned text, so "  Notepad " typed into the hide-window edit becomes
        // "Notepad".
        r.Edit->setText(cleaned);
        // When the store reports no change, nothing is marked modified.
        if (!r.Store(FHost.Settings(), cleaned))
            return;
        FHost.SetModified();
        FModified = true;
        if (r.Changed)
            r.Changed();
    });
}

QSlider* TConfigBox1::Slider(const QString& name) const
{
    // A linear search by object name that gives nullptr when no slider matches. EnableDependents
    // uses its results unchecked, so the names it asks for must exist.
    for (const TSliderRow& row : FRows)
        if (row.Slider->objectName() == name)
            return row.Slider;
    return nullptr;
}

QGroupBox* TConfigBox1::SliderBox(const QString& name) const
{
    for (const TSliderRow& row : FRows)
        if (row.Slider->objectName() == name)
            return row.Box;
    return nullptr;
}

QCheckBox* TConfigBox1::Box(const QString& name) const
{
    for (const TBoxRow& row : FBoxes)
        if (row.Box->objectName() == name)
            return row.Box;
    return nullptr;
}

void TConfigBox1::ShowBox(const QRect& workArea)
{
    LoadControls();
    if (workArea.isValid()) {
        // The window manager's frame, once it is known from an earlier showing; before, room
        // for a title bar and borders of the style's size.
        QSize extra = frameGeometry().size() - geometry().size();
        if (extra.isEmpty()) {
            const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
            extra = QSize(
                2 * border, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this) + 2 * border);
        }
        // Its own size, not the size it happens to have before its first showing: at most the
        // work area.
        layout()->activate();
        const QSize wanted = sizeHint().expandedTo(minimumSizeHint());
        // The size is limited to the work area less the frame: wanting 900×700 in a 1280×720 area
        // with a 10×40 frame gives 900×680.
        resize(std::min(wanted.width(), workArea.width() - extra.width()),
            std::min(wanted.height(), workArea.height() - extra.height()));
        const QSize outer = size() + extra;
        // Centred horizontally and a third of the way down; max(0) keeps the top-left corner
        // inside the area when the window fills it.
        move(workArea.left() + std::max(0, (workArea.width() - outer.width()) / 2),
            workArea.top() + std::max(0, (workArea.height() - outer.height()) / 3));
    }
    // Reset for each showing, so hideEvent reports only the changes made during this one.
    FModified = false;
    show();
    raise();
    activateWindow();
}

void TConfigBox1::FinishEditing()
{
    if (!isVisible())
        return;
    if (auto* edit = qobject_cast<QLineEdit*>(focusWidget()))
        Q_EMIT edit->editingFinished();
}

void TConfigBox1::Refresh()
{
    if (!isVisible())
        return;
    // The settings read back hold no picture in waiting: one not saved goes, their skin stays.
    if (FHost.Settings().SkinName != QLatin1String("CustomSkin0"))
        DiscardSkin();
    LoadControls();
}

void TConfigBox1::FillLanguages()
{
    QStringList names = AvailableLanguages(FHost.LangDir());
    if (!names.contains(KEnglish))
        names << KEnglish;
    FLanguages->clear();
    FLanguages->addItems(names);
    const QList<QListWidgetItem*> current
        = FLanguages->findItems(FHost.Settings().Language, Qt::MatchFixedString);
    FLanguages->setCurrentItem(current.isEmpty() ? nullptr : current.first());
}

void TConfigBox1::LoadControls()
{
    // While FLoading is set, every handler returns at once, so loading changes no setting and
    // marks nothing modified.
    FLoading = true;
    const TSettings& s = FHost.Settings();
    for (TSliderRow& row : FRows)
        row.Slider->setValue(row.Setting ? row.Setting->Position(s) : AxisValue(s, row.Axis));
    for (const TBoxRow& row : FBoxes)
        row.Box->setChecked(row.Setting ? s.*row.Setting : FHost.AutostartOn());
    for (const TEditRow& row : FEdits)
        row.Edit->setText(row.Shown(s));
    LoadPopupControls();
    FillLanguages();
    FillSkins();
    LoadSoundsAbout();
    FLoading = false;
    // Run after FLoading is cleared; both read the settings, not the controls.
    EnableDependents();
    DrawPanels();
}

void TConfigBox1::SliderMoved(TSliderRow& row, int position)
{
    // The setting is stored first, so the dependent controls, the captions and the host's Apply
    // all see the new value.
    row.Setting->Store(FHost.Settings(), position);
    FHost.SetModified();
    FModified = true;
    EnableDependents();
    DrawPanels();
    FHost.Apply(row.Setting->Apply);
    FHost.DoClick(QStringLiteral("@CLICK"));
}

void TConfigBox1::GridMoved(TSliderRow& row, int position)
{
    TSettings& s = FHost.Settings();
    // `before` is read first so the cue and the modified mark happen only when the grid really
    // changed.
    const int before = AxisValue(s, row.Axis);
    const int now = ResizeGrid(FHost.Buttons(), FHost.Icons(), s, row.Axis, position);
    // For example, a column slider dragged to 3 when ResizeGrid keeps 5 is set back to 5 with its
    // signals blocked.
    if (now != position) {
        // A column, row or page that holds a button stays.
        const QSignalBlocker quiet(row.Slider);
        row.Slider->setValue(now);
    }
    if (now != before) {
        FHost.SetModified();
        FModified = true;
        FHost.GridChanged();
        FHost.DoClick(QStringLiteral("@CLICK"));
    }
    DrawPanels();
}

void TConfigBox1::EnableDependents()
{
    // Each control's enabled state is recomputed from the current settings after every load and
    // every change.
    const TSettings& s = FHost.Settings();
    SliderBox(QStringLiteral("CheviWidthSlider"))->setEnabled(s.CheviPos != 3);
    SliderBox(QStringLiteral("AutoOpaqueSlider"))->setEnabled(s.Opacity < 255);
    Box(QStringLiteral("ColorFramesBox"))->setEnabled(s.ShowFrames > 0);
}

void TConfigBox1::DrawPanels()
{
    const TSettings& s = FHost.Settings();
    const QString off = LangText(40);
    const QString sec = LangText(34);
    for (TSliderRow& row : FRows) {
        const QString value = row.Setting ? SliderCaptionValue(*row.Setting, s, off, sec)
                                          : QStringLiteral(": %1").arg(AxisValue(s, row.Axis));
        // Each title is the caption text followed by the value part, such as ": 5" for a grid
        // slider, with a space at each end.
        row.Box->setTitle(u' ' + LangText(row.Caption) + value + u' ');
    }
    DrawPopupPanels();
}

void TConfigBox1::Retranslate()
{
    setWindowTitle(LangText(47));
    for (int i = 0; i < FTabs->count(); ++i)
        FTabs->setTabText(i, LangText(FTabs->widget(i)->property("caption").toInt()));
    for (const auto& [group, caption] : FGroups) // "&" is no shortcut: "Drag & Drop"
        group->setTitle(u' ' + QString(LangText(caption)).replace(u'&', QStringLiteral("&&")) + u' ');
    for (const TBoxRow& row : FBoxes)
        row.Box->setText(LangText(row.Caption));
    FHideWnd->setPlaceholderText(LangText(100));
    RetranslatePopupTab();
    for (const auto& [button, caption] : FButtonCaptions)
        button->setText(LangText(caption));
    for (const auto& [label, caption] : FSliderLabels)
        label->setText(LangText(caption));
    // The first two skin entries take translated names; the check guards a list shorter than two.
    if (FSkins->count() >= 2) {
        FSkins->item(0)->setText(LangText(46));
        FSkins->item(1)->setText(LangText(48));
    }
    FSkinGray->setText(LangText(41));
    RetranslateSoundsAbout();
    DrawPanels();
}

void TConfigBox1::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Minimised (or moved to another desktop) by the window manager: still open.
    if (event->spontaneous())
        return;
    DiscardSkin();
    // Reports whether any setting changed since ShowBox.
    FHost.PreferencesClosed(FModified);
}

} // namespace qb
