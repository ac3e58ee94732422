// The preferences' Popup tab: the call monitor, the network popups, the time signal and the
// list of parameters to drag into the parameter edits.
#include "tools/ConfigBox.h"

#include "storage/Language.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace qb {

namespace {

// What an entry of the parameters list carries when dragged: its key with the colon.
const QString KParamMime = QStringLiteral("application/x-quillbar-popup-key");

const QColor KConnectedColour(0, 128, 0);
const QColor KDisconnectedColour(128, 0, 0);

// A list whose drags carry only the key, under KParamMime and in no text format. eventFilter
// recognises such a drag by that format, so the drag is never taken as plain text by any other
// edit.
class TParamList final : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    QStringList mimeTypes() const override { return { KParamMime }; }
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override
    {
        // An empty selection gives no data, and so no drag starts.
        if (items.isEmpty())
            return nullptr;
        auto* data = new QMimeData;
        // Only the first selected item counts. Its key comes from the Qt::UserRole data set when
        // the list is filled, and it is encoded as UTF-8 to match the QString::fromUtf8 in the
        // Drop case of eventFilter.
        data->setData(KParamMime, items.first()->data(Qt::UserRole).toString().toUtf8());
        return data;
    }
};

// A check box in a column of its own, the way AddBox lays them out.
QWidget* BoxColumn(QWidget* parent)
{
    // A margin-free vertical layout, so that the check box placed in it fills one cell of the call
    // monitor's grid next to its picture.
    auto* column = new QWidget(parent);
    (new QVBoxLayout(column))->setContentsMargins(0, 0, 0, 0);
    return column;
}

// The size is fixed at 24 by 24 so the picture's column keeps its width; a resource that does not
// load leaves an empty label of that size.
QLabel* CallImage(QWidget* parent, const QString& resource)
{
    auto* image = new QLabel(parent);
    image->setPixmap(QPixmap(resource));
    image->setFixedSize(24, 24);
    return image;
}

} // namespace

// The object name lets the edit be found again by name with findChild, the way "DragHint" is found
// in RetranslatePopupTab.
QLineEdit* TConfigBox1::AddEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

// The group's caption and the button's caption 139 are recorded in FGroups and FButtonCaptions, so
// the captions are set by number when the texts are drawn. Row 0 holds the value and "Test"; the
// parameter edit spans both columns of row 1.
TConfigBox1::TTestGroup TConfigBox1::AddTestGroup(
    QWidget* tab, int caption, const char* valueName, const char* paramsName, const char* testName)
{
    auto* group = new QGroupBox(tab);
    FGroups.emplace_back(group, caption);
    const TTestGroup made { group, AddEdit(group, valueName), AddEdit(group, paramsName),
        new QPushButton(group) };
    made.Test->setObjectName(QLatin1String(testName));
    FButtonCaptions.emplace_back(made.Test, 139);
    auto* layout = new QGridLayout(group);
    layout->addWidget(made.Value, 0, 0);
    layout->addWidget(made.Test, 0, 1);
    layout->addWidget(made.Params, 1, 0, 1, 2);
    return made;
}

void TConfigBox1::AddPopupTab()
{
    // The left column gets stretch 3 and the parameters group gets stretch 2, so the tab's width
    // is shared 3 to 2.
    QWidget* popup = AddTab(QStringLiteral("Popup"), 103);
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    columns->addLayout(left, 3);
    TabLayout(popup)->addLayout(columns, 1);
    // The call monitor: where the router is, what is announced, whether it is connected.
    FFritzGroup = new QGroupBox(popup);
    // The grid's rows are: address and port; telephone parameters; the two call pictures with
    // their boxes; reverse lookup with the area code; the status with its test button.
    auto* fritz = new QGridLayout(FFritzGroup);
    FFritzIP = AddEdit(FFritzGroup, "FritzIPEdit");
    FFritzPort = AddEdit(FFritzGroup, "FritzPortEdit");
    FTelParams = AddEdit(FFritzGroup, "TelParamsEdit");
    fritz->addWidget(FFritzIP, 0, 0, 1, 3);
    fritz->addWidget(FFritzPort, 0, 3);
    fritz->addWidget(FTelParams, 1, 0, 1, 4);
    QWidget* incoming = BoxColumn(FFritzGroup);
    QWidget* outgoing = BoxColumn(FFritzGroup);
    QWidget* reverse = BoxColumn(FFritzGroup);
    // TApply::None: the bar takes nothing on from these boxes through Apply. The toggled
    // connection below tells the host instead.
    const QCheckBox* callBoxes[] = {
        AddBox(incoming, "IncommingBox", 118, &TSettings::Incomming, TApply::None),
        AddBox(outgoing, "OutgoingBox", 119, &TSettings::Outgoing, TApply::None),
        AddBox(reverse, "ReverseLookupBox", 116, &TSettings::ReverseLookup, TApply::None),
    };
    fritz->addWidget(CallImage(FFritzGroup, QStringLiteral(":/popup/IN24.png")), 2, 0);
    fritz->addWidget(incoming, 2, 1);
    fritz->addWidget(CallImage(FFritzGroup, QStringLiteral(":/popup/OT24.png")), 2, 2);
    fritz->addWidget(outgoing, 2, 3);
    fritz->addWidget(reverse, 3, 0, 1, 3);
    FAreaCode = AddEdit(FFritzGroup, "AreaCodeEdit");
    fritz->addWidget(FAreaCode, 3, 3);
    FStatus = new QLabel(FFritzGroup);
    FStatus->setObjectName(QStringLiteral("StatusPanel"));
    FStatus->setAutoFillBackground(true);
    FStatus->setAlignment(Qt::AlignCenter);
    FStatus->setMinimumHeight(28);
    fritz->addWidget(FStatus, 4, 0, 1, 3);
    auto* callTest = new QPushButton(FFritzGroup);
    callTest->setObjectName(QStringLiteral("CallTestButton"));
    FButtonCaptions.emplace_back(callTest, 139);
    fritz->addWidget(callTest, 4, 3);
    // Only the columns holding the check boxes stretch, so the 24-pixel pictures keep their size.
    fritz->setColumnStretch(1, 1);
    fritz->setColumnStretch(3, 1);
    left->addWidget(FFritzGroup);

    // The 250 ms interval is the resting value. FritzAddressLeft starts the timer with 2000, which
    // replaces the interval, and RetryTimerFired puts 250 back.
    FTimer1.setSingleShot(true);
    FTimer1.setInterval(250);
    connect(&FTimer1, &QTimer::timeout, this, &TConfigBox1::RetryTimerFired);
    connect(FFritzIP, &QLineEdit::editingFinished, this, &TConfigBox1::FritzAddressLeft);
    connect(FFritzPort, &QLineEdit::editingFinished, this, &TConfigBox1::FritzAddressLeft);
    for (const QCheckBox* box : callBoxes)
        connect(box, &QCheckBox::toggled, this, [this] {
            // Loading the controls toggles the boxes too, and FLoading keeps those toggles from
            // reaching the host as changes.
            if (!FLoading)
                FHost.PhoneSettingsChanged();
        });
    // The stored parameters are shown trimmed. Typed text is normalised before storing, and a
    // change reconnects nothing but tells the host that the phone settings changed.
    AddEditRow({ FTelParams, [](const TSettings& s) { return s.TelParams.trimmed(); },
        [](const QString& typed, const TSettings&) { return NormaliseParams(typed); },
        [](TSettings& s, const QString& params) { return Assign(s.TelParams, params); },
        [this] { FHost.PhoneSettingsChanged(); } });
    AddEditRow({ FAreaCode, [](const TSettings& s) { return s.OwnAreaCode; },
        [](const QString& typed, const TSettings&) { return AreaCodeOfText(typed); },
        [](TSettings& s, const QString& code) { return Assign(s.OwnAreaCode, code); },
        [this] { FHost.PhoneSettingsChanged(); } });
    // The second argument is true only when Outgoing is checked and Incomming is not. For example,
    // Outgoing on with Incomming off gives true, and both on gives false.
    connect(callTest, &QPushButton::clicked, this, [this] {
        const TSettings& s = FHost.Settings();
        FHost.SendPopup(
            CallTestPopupParams(FHost.LocaleName(), s.Outgoing && !s.Incomming, s.GenParams, s.TelParams));
    });

    // The network popups' port, the parameters every popup takes, a sample popup.
    const TTestGroup popupSettings
        = AddTestGroup(popup, 106, "UdpPortEdit", "GenParamsEdit", "PopupTestButton");
    // The edits are kept in fields for the accessors and for eventFilter, which tells parameter
    // edits apart by pointer.
    FUdpPort = popupSettings.Value;
    FGenParams = popupSettings.Params;
    QPushButton* test = popupSettings.Test;
    left->addWidget(popupSettings.Group);
    // The port is shown clamped to 1..65535. Typed text goes through PortOfText, and the cleaned
    // number is stored with toInt; a change makes the host open its socket anew.
    AddEditRow(
        { FUdpPort, [](const TSettings& s) { return QString::number(std::clamp(s.UDPPort, 1, 65535)); },
            [](const QString& typed, const TSettings&) { return QString::number(PortOfText(typed, 12001)); },
            [](TSettings& s, const QString& port) { return Assign(s.UDPPort, port.toInt()); },
            [this] { FHost.UdpPortChanged(); } });
    // Stored with the blank that parts it from the parameters that follow it.
    AddEditRow({ FGenParams, [](const TSettings& s) { return s.GenParams.trimmed(); },
        [](const QString& typed, const TSettings&) { return NormaliseParams(typed); },
        [](TSettings& s, const QString& params) {
            // An empty text is stored empty, with no lone blank. For example, "a b" is stored as
            // "a b ", and the edit shows it trimmed back to "a b".
            return Assign(s.GenParams, params.isEmpty() ? params : params + u' ');
        },
        {} });
    // Each click passes the next turn number: 0 on the first click, then 1, 2 and so on.
    connect(test, &QPushButton::clicked, this,
        [this] { FHost.SendPopup(TestPopupParams(FTestTurn++, FHost.Settings().GenParams)); });

    // The time signal: every how many minutes, with what, and a look at it.
    const TTestGroup timeSignal
        = AddTestGroup(popup, 107, "ShowTimeEdit", "TimeParamsEdit", "TimeTestButton");
    FShowTime = timeSignal.Value;
    FTimeParams = timeSignal.Params;
    QPushButton* timeTest = timeSignal.Test;
    left->addWidget(timeSignal.Group);
    left->addStretch(1);
    // A text that is no number leaves the minutes as they were.
    AddEditRow({ FShowTime, [](const TSettings& s) { return QString::number(std::clamp(s.ShowTime, 0, 60)); },
        [](const QString& typed, const TSettings& s) {
            // For example, "90" gives 60, "-5" gives 0 and " 15 " gives 15.
            bool ok = false;
            const int minutes = typed.trimmed().toInt(&ok);
            return QString::number(std::clamp(ok ? minutes : s.ShowTime, 0, 60));
        },
        [](TSettings& s, const QString& minutes) { return Assign(s.ShowTime, minutes.toInt()); }, {} });
    AddEditRow({ FTimeParams, [](const TSettings& s) { return s.TimeParams.trimmed(); },
        [](const QString& typed, const TSettings&) { return NormaliseParams(typed); },
        [](TSettings& s, const QString& params) { return Assign(s.TimeParams, params); }, {} });
    connect(timeTest, &QPushButton::clicked, this, [this] { FHost.TimeSignalTest(); });

    // The keys to drag into the three parameter edits (or Enter: into the one used last).
    auto* parameters = new QGroupBox(popup);
    // The group's caption, 138, is drawn later with the other group titles.
    FGroups.emplace_back(parameters, 138);
    auto* paramLayout = new QVBoxLayout(parameters);
    auto* dragHint = new QLabel(parameters);
    dragHint->setObjectName(QStringLiteral("DragHint"));
    dragHint->setWordWrap(true);
    FParamList = new TParamList(parameters);
    FParamList->setObjectName(QStringLiteral("ParamList"));
    FParamList->setDragEnabled(true);
    FParamList->setDragDropMode(QAbstractItemView::DragOnly);
    // Each item shows ParamKeyLine, and its bare key is kept in Qt::UserRole for dragging and for
    // Enter.
    for (const TParamKey& key : PopupParamKeys()) {
        auto* item = new QListWidgetItem(ParamKeyLine(key), FParamList);
        item->setData(Qt::UserRole, QLatin1String(key.Key));
    }
    // With a current row set from the start, Enter on the list has an item before any click.
    FParamList->setCurrentRow(0);
    // In a fixed font the examples line up, every line shown whole; the lines are written left to
    // right whatever the language's reading direction, or their quotes and brackets change places.
    FParamList->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    FParamList->setLayoutDirection(Qt::LeftToRight);
    // The minimum width is the widest line plus the scroll bar and 16 pixels. For example, a
    // widest line of 300 and a scroll bar of 17 give 333, so no line is cut.
    int widest = 0;
    for (int i = 0; i < FParamList->count(); ++i)
        widest = std::max(widest, FParamList->fontMetrics().horizontalAdvance(FParamList->item(i)->text()));
    FParamList->setMinimumWidth(widest + FParamList->verticalScrollBar()->sizeHint().width() + 16);
    paramLayout->addWidget(dragHint);
    paramLayout->addWidget(FParamList, 1);
    columns->addWidget(parameters, 2);
    // An activated item goes to the parameter edit focused last, or to FGenParams once the guarded
    // pointer has become null.
    connect(FParamList, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        AddParamKey(FLastParamEdit ? FLastParamEdit.data() : FGenParams, item->data(Qt::UserRole).toString());
    });
    // Accepting drops lets drag events reach these three edits at all; the handling of a key's
    // drag itself is in eventFilter.
    for (QLineEdit* edit : { FGenParams, FTelParams, FTimeParams })
        edit->setAcceptDrops(true);
    // FGenParams is the target until another parameter edit takes the focus.
    FLastParamEdit = FGenParams;
    // The Tab key goes through each group row by row, as it reads: a port, its "Test", then the
    // parameters below them.
    QWidget* const order[]
        = { callTest, FUdpPort, test, FGenParams, FShowTime, timeTest, FTimeParams, FParamList };
    // Each widget is chained after the one before it, so the Tab key follows the order of the
    // array.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TConfigBox1::AddParamKey(QLineEdit* edit, const QString& key)
{
    // AppendParamKey sets `cursor` through its reference. The edit then gets the focus with the
    // cursor at that position, ready for the key's value to be typed.
    int cursor = 0;
    edit->setText(AppendParamKey(edit->text(), key, cursor));
    edit->setFocus(Qt::OtherFocusReason);
    edit->setCursorPosition(cursor);
}

void TConfigBox1::LoadPopupControls()
{
    // The router's address and port are loaded here rather than as edit rows, because leaving them
    // goes through FritzAddressLeft, which also reconnects.
    const TSettings& s = FHost.Settings();
    FFritzIP->setText(s.FritzIP);
    FFritzPort->setText(QString::number(std::clamp(s.FritzPort, 1, 65535)));
    DrawStatus(FHost.FritzConnected());
}

void TConfigBox1::DrawPopupPanels()
{
    // An unknown model falls back to "FritzBox". The title is padded with blanks on both ends, for
    // example " X <text 108> ".
    QString model = FHost.FritzModel();
    if (model.isEmpty())
        model = QStringLiteral("FritzBox");
    FFritzGroup->setTitle(u' ' + model + u' ' + LangText(108) + u' ');
}

void TConfigBox1::RetranslatePopupTab()
{
    // Some placeholders are fixed English texts and stay the same in every language.
    FFritzIP->setPlaceholderText(QStringLiteral("Name / IP Adr."));
    FFritzPort->setPlaceholderText(QStringLiteral("Port"));
    FTelParams->setPlaceholderText(LangText(110));
    FAreaCode->setPlaceholderText(LangText(125));
    FUdpPort->setPlaceholderText(QStringLiteral("UDP Port"));
    FGenParams->setPlaceholderText(LangText(111));
    FShowTime->setPlaceholderText(QStringLiteral("min. (0-60)"));
    FTimeParams->setPlaceholderText(LangText(110));
    // An edit that holds a value (a port, the minutes) still tells what it is under the pointer.
    for (QLineEdit* edit :
        { FFritzIP, FFritzPort, FTelParams, FAreaCode, FUdpPort, FGenParams, FShowTime, FTimeParams })
        edit->setToolTip(edit->placeholderText());
    FStatus->setText(LangText(142));
    // The status is drawn again so that its tooltip takes on the new language, using the state
    // DrawStatus kept in the "connected" property.
    DrawStatus(FStatus->property("connected").toBool());
    // This relies on AddPopupTab having created the "DragHint" label already.
    findChild<QLabel*>(QStringLiteral("DragHint"))->setText(LangText(114));
    const auto keys = PopupParamKeys();
    for (int i = 0; i < FParamList->count(); ++i) {
        // Rows are matched to keys by index, which holds because the list was filled from
        // PopupParamKeys in the same order.
        const TParamKey& key = keys[std::size_t(i)];
        FParamList->item(i)->setToolTip(LangText(104) + QStringLiteral(": ") + QLatin1String(key.Examples)
            + u'\n' + LangText(105) + QStringLiteral(": ") + QLatin1String(key.Default));
    }
}

void TConfigBox1::DrawStatus(bool connected)
{
    // The background colour shows because the label fills its background (setAutoFillBackground);
    // the text is white on either colour.
    QPalette palette = FStatus->palette();
    palette.setColor(QPalette::Window, connected ? KConnectedColour : KDisconnectedColour);
    palette.setColor(QPalette::WindowText, Qt::white);
    FStatus->setPalette(palette);
    FStatus->setToolTip(LangText(connected ? 112 : 113));
    FStatus->setProperty("connected", connected);
}

void TConfigBox1::FritzStatusChanged(bool connected)
{
    DrawStatus(connected);
}

void TConfigBox1::FritzModelChanged()
{
    DrawPanels();
}

void TConfigBox1::FritzAddressLeft()
{
    // While the controls are loading, leaving the edits neither stores anything nor reconnects.
    if (FLoading)
        return;
    const QString address = FFritzIP->text().trimmed();
    // Both edits are rewritten with the cleaned values, so they show what is compared and stored.
    const int port = PortOfText(FFritzPort->text(), 1012);
    FFritzIP->setText(address);
    FFritzPort->setText(QString::number(port));
    TSettings& s = FHost.Settings();
    // Passing through the edits leaves a working connection alone, and one just asked for.
    if (address == s.FritzIP && port == s.FritzPort && (FHost.FritzActive() || FTimer1.isActive()))
        return;
    // The old connection is closed before the settings change, so the new attempt uses the new
    // address.
    FHost.CloseFritz();
    if (address != s.FritzIP || port != s.FritzPort) {
        s.FritzIP = address;
        s.FritzPort = port;
        FHost.SetModified();
        // FModified is the dialog's own record of a change, kept beside the host's flag.
        FModified = true;
    }
    FHost.TryFritzConnect();
    // A second try follows 2 seconds later if the first has not made the connection active.
    FTimer1.start(2000);
}

void TConfigBox1::RetryTimerFired()
{
    if (!FHost.FritzActive())
        FHost.TryFritzConnect();
    // RetryTimerFired runs once per start, since the timer is single-shot, and it also redraws the
    // status with the result.
    FTimer1.setInterval(250);
    DrawStatus(FHost.FritzConnected());
}

bool TConfigBox1::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    // Objects other than line edits go to the default handling unchanged.
    if (!edit)
        return QWidget::eventFilter(watched, event);
    const bool paramEdit = edit == FGenParams || edit == FTelParams || edit == FTimeParams;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Moving the focus on makes the edit lose it and emit editingFinished, which stores it.
        // Returning true eats the key, so the dialog does not act on Enter or Escape as well.
        if (edit->hasFocus() && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)) {
            // Leaving the edit is what stores it.
            focusNextPrevChild(true);
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
        if (paramEdit)
            FLastParamEdit = edit;
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        // Only drags carrying a key are taken here; a drag with other data reaches the edit's own
        // handling. Edits other than the three parameter edits refuse a key's drag.
        if (drag->mimeData()->hasFormat(KParamMime)) {
            if (paramEdit)
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        break;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (drop->mimeData()->hasFormat(KParamMime)) {
            if (paramEdit) {
                // AddParamKey also focuses the edit, and the FocusIn case then makes it the target
                // for keys chosen with Enter.
                AddParamKey(edit, QString::fromUtf8(drop->mimeData()->data(KParamMime)));
                drop->acceptProposedAction();
            }
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qb
