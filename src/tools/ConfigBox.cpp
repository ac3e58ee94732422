#include "tools/ConfigBox.h"

#include "storage/Language.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qb {

namespace {

// Tabs this dialog does not fill yet: shown, not usable.
constexpr int KDisabledTabs[] = { 4, 5, 103, 11, 8 }; // Background, Sounds, Popup, Options, About

int GridValue(const TSettings& s, TGridAxis axis)
{
    switch (axis) {
    case TGridAxis::Cols:
        return s.Cols;
    case TGridAxis::Rows:
        return s.Rows;
    case TGridAxis::Banks:
        break;
    }
    return s.Banks;
}

} // namespace

TConfigBox1::TConfigBox1(IConfigHost& host, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , FHost(host)
    , FTabs(new QTabWidget(this))
{
    setObjectName(QStringLiteral("ConfigBox1"));
    setWindowTitle(LangText(47));
    (new QVBoxLayout(this))->addWidget(FTabs);
    FRows.reserve(16);

    QWidget* size = AddTab(QStringLiteral("Size"), 1);
    AddSlider(size, { nullptr, TGridAxis::Cols, 23 }, "ColsSlider", 1, 32);
    AddSlider(size, { nullptr, TGridAxis::Rows, 24 }, "RowsSlider", 1, 32);
    AddSlider(size, { nullptr, TGridAxis::Banks, 25 }, "BanksSlider", 1, KPageColours);
    QWidget* window = AddTab(QStringLiteral("Window"), 2);
    QWidget* icon = AddTab(QStringLiteral("Icon"), 3);
    for (const TSliderSetting& setting : SliderSettings()) {
        QWidget* tab = QLatin1String(setting.Tab) == QLatin1String("Size") ? size
            : QLatin1String(setting.Tab) == QLatin1String("Window")        ? window
                                                                           : icon;
        AddSlider(tab, { &setting, TGridAxis::Cols, setting.Caption }, setting.Name, setting.Min, setting.Max);
    }

    auto* orientation = new QGroupBox(u' ' + LangText(96) + u' ', size);
    auto* change = new QPushButton(LangText(97), orientation);
    change->setObjectName(QStringLiteral("OrientationButton"));
    (new QVBoxLayout(orientation))->addWidget(change);
    static_cast<QVBoxLayout*>(size->layout())->addWidget(orientation);
    connect(change, &QPushButton::clicked, this, [this] {
        TSettings& s = FHost.Settings();
        std::swap(s.Rows, s.Cols);
        // The list keeps its entries in order; they now fill the swapped grid.
        FHost.SetModified();
        FModified = true;
        FHost.GridChanged();
        FHost.DoClick(QStringLiteral("@CLICK"));
        LoadControls();
    });

    FTextBelow = new QCheckBox(LangText(95), icon);
    FTextBelow->setObjectName(QStringLiteral("TextBelowBox"));
    static_cast<QVBoxLayout*>(icon->layout())->addWidget(FTextBelow);
    connect(FTextBelow, &QCheckBox::toggled, this, [this](bool on) {
        if (FLoading)
            return;
        FHost.Settings().TextBelow = on;
        FHost.SetModified();
        FModified = true;
        FHost.DoClick(QStringLiteral("@GLICK"));
        FHost.Apply(TApply::Resize);
    });

    for (int caption : KDisabledTabs) {
        auto* tab = new QWidget;
        FTabs->setTabEnabled(FTabs->addTab(tab, LangText(caption)), false);
    }
    for (QWidget* tab : { size, window, icon })
        static_cast<QVBoxLayout*>(tab->layout())->addStretch(1);
    FTabs->setCurrentIndex(0);
}

QWidget* TConfigBox1::AddTab(const QString& name, int caption)
{
    auto* tab = new QWidget;
    tab->setObjectName(name + QStringLiteral("Tab"));
    new QVBoxLayout(tab);
    FTabs->addTab(tab, LangText(caption));
    return tab;
}

void TConfigBox1::AddSlider(QWidget* tab, TSliderRow row, const char* name, int min, int max)
{
    row.Box = new QGroupBox(tab);
    row.Slider = new QSlider(Qt::Horizontal, row.Box);
    row.Slider->setObjectName(QLatin1String(name));
    row.Slider->setRange(min, max);
    row.Slider->setSingleStep(1);
    row.Slider->setPageStep(1);
    (new QVBoxLayout(row.Box))->addWidget(row.Slider);
    static_cast<QVBoxLayout*>(tab->layout())->addWidget(row.Box);
    FRows.push_back(row);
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

QSlider* TConfigBox1::Slider(const QString& name) const
{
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

void TConfigBox1::ShowBox(const QRect& workArea)
{
    LoadControls();
    if (workArea.isValid()) {
        resize(std::min(width(), workArea.width()), std::min(height(), workArea.height()));
        move(workArea.left() + (workArea.width() - width()) / 2,
            workArea.top() + (workArea.height() - height()) / 3);
    }
    FModified = false;
    show();
    raise();
    activateWindow();
}

void TConfigBox1::LoadControls()
{
    FLoading = true;
    const TSettings& s = FHost.Settings();
    for (TSliderRow& row : FRows)
        row.Slider->setValue(row.Setting ? row.Setting->Position(s) : GridValue(s, row.Axis));
    FTextBelow->setChecked(s.TextBelow);
    FLoading = false;
    EnableDependents();
    DrawPanels();
}

void TConfigBox1::SliderMoved(TSliderRow& row, int position)
{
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
    const int before = GridValue(s, row.Axis);
    const int now = ResizeGrid(FHost.Buttons(), FHost.Icons(), s, row.Axis, position);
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
    const TSettings& s = FHost.Settings();
    if (Slider(QStringLiteral("CheviWidthSlider")))
        SliderBox(QStringLiteral("CheviWidthSlider"))->setEnabled(s.CheviPos != 3);
    if (Slider(QStringLiteral("AutoOpaqueSlider")))
        SliderBox(QStringLiteral("AutoOpaqueSlider"))->setEnabled(s.Opacity < 255);
}

void TConfigBox1::DrawPanels()
{
    const TSettings& s = FHost.Settings();
    const QString off = LangText(40);
    const QString sec = LangText(34);
    for (TSliderRow& row : FRows) {
        const QString value = row.Setting ? SliderCaptionValue(*row.Setting, s, off, sec)
                                          : QStringLiteral(": %1").arg(GridValue(s, row.Axis));
        row.Box->setTitle(u' ' + LangText(row.Caption) + value + u' ');
    }
}

void TConfigBox1::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    FHost.PreferencesClosed(FModified);
}

} // namespace qb
