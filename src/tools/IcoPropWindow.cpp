/*
 * Builds and runs the button properties dialog. Open copies a button's stored entry into five
 * controls through FieldsOfEntry. Save builds a new entry with EntryOfFields from the controls and
 * the entry kept by Open, and hands it to the saved callback. An event filter on every control
 * makes Escape hide the dialog and Enter move focus. It also turns a left press on the placement
 * button into a mouse grab: as the pointer moves, the rectangle of the window under it is written
 * into the placement edit, and hiding the dialog always ends that grab.
 */
#include "tools/IcoPropWindow.h"

#include "storage/Language.h"

#include <QComboBox>
#include <QCursor>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qb {

namespace {

constexpr int KMaxWidth = 800;

// Pads the language text with one space on each side for the group's caption.
QGroupBox* Group(int text, QWidget* parent)
{
    return new QGroupBox(u' ' + LangText(text) + u' ', parent);
}

} // namespace

TIcoProp1::TIcoProp1(IDesktopWindows& windows, std::function<void(const QString&)> doClick, QString desktopDir,
    TSaved saved, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , FWindows(windows)
    , FDoClick(std::move(doClick))
    , FDesktopDir(std::move(desktopDir))
    , FSaved(std::move(saved))
    , FPathEdit(new QLineEdit)
    , FParamEdit(new QLineEdit)
    , FHintEdit(new QLineEdit)
    , FRePosEdit(new QLineEdit)
    , FOptionBox(new QComboBox)
    , FDialogButton(new QPushButton(QStringLiteral("...")))
    , FRePosButton(new QPushButton(QStringLiteral("¤")))
    , FSaveButton(new QPushButton(LangText(129)))
{
    setObjectName(QStringLiteral("IcoProp1"));
    auto* layout = new QVBoxLayout(this);

    QGroupBox* pathBox = Group(131, this);
    auto* pathRow = new QHBoxLayout(pathBox);
    pathRow->addWidget(FPathEdit);
    pathRow->addWidget(FDialogButton);
    // Just wide enough for its three dots, plus 16 pixels of margin.
    FDialogButton->setFixedWidth(FDialogButton->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
    layout->addWidget(pathBox);

    QGroupBox* paramBox = Group(110, this);
    (new QHBoxLayout(paramBox))->addWidget(FParamEdit);
    layout->addWidget(paramBox);

    QGroupBox* hintBox = Group(130, this);
    (new QHBoxLayout(hintBox))->addWidget(FHintEdit);
    layout->addWidget(hintBox);

    QGroupBox* rePosBox = Group(134, this);
    auto* rePosRow = new QHBoxLayout(rePosBox);
    rePosRow->addWidget(FRePosEdit);
    rePosRow->addWidget(FRePosButton);
    FRePosEdit->setPlaceholderText(QStringLiteral("Left,Top,Width,Height[,Delay(ms)]"));
    FRePosButton->setToolTip(LangText(137));
    // Set to the dialog button's current width, so the two buttons at the ends of their rows
    // match.
    FRePosButton->setFixedWidth(FDialogButton->width());
    layout->addWidget(rePosBox);

    QGroupBox* optBox = Group(11, this);
    auto* optRow = new QHBoxLayout(optBox);
    optRow->addWidget(FOptionBox, 1);
    optRow->addWidget(FSaveButton);
    // Index 0 is the angle-bracketed default. Fields reports the selected index as the option, so
    // this order is the stored order.
    FOptionBox->addItems({ u'<' + LangText(46) + u'>', LangText(122), LangText(124), LangText(123) });
    layout->addWidget(optBox);

    // Every control gets the filter, so Escape and Enter act the same wherever focus is; the
    // placement button also needs it for its drag.
    for (QWidget* control : std::initializer_list<QWidget*> { FPathEdit, FDialogButton, FParamEdit, FHintEdit,
             FRePosEdit, FRePosButton, FOptionBox, FSaveButton })
        control->installEventFilter(this);
    connect(FSaveButton, &QPushButton::clicked, this, &TIcoProp1::SaveButtonClick);
    connect(FDialogButton, &QPushButton::clicked, this, &TIcoProp1::DialogButtonClick);

    // The height stays; the width may grow up to 800 pixels.
    adjustSize();
    // At least 420 pixels wide. The maximum is 800 unless the content itself needs more, and then
    // the width cannot grow at all.
    const int width = std::max(sizeHint().width(), 420);
    setMinimumWidth(width);
    setMaximumWidth(std::max(width, KMaxWidth));
    // The height is fixed to what the controls need.
    setFixedHeight(sizeHint().height());
    resize(width, height());
}

void TIcoProp1::Open(int button, const TButtonEntry* entry, const QImage& picture, const QRect& workArea)
{
    // Without an entry the dialog edits nothing: FButton of -1 makes Save only hide it.
    FButton = entry ? button : -1;
    FBefore = entry ? *entry : TButtonEntry();
    const TButtonPropFields fields = entry ? FieldsOfEntry(*entry) : TButtonPropFields();
    FPathEdit->setText(fields.Path);
    FParamEdit->setText(fields.Params);
    FHintEdit->setText(fields.Hint);
    FRePosEdit->setText(fields.WinPos);
    FOptionBox->setCurrentIndex(fields.Option);

    // A null picture gives "(0x0)", and the window icon is then left as it was.
    const QString size = QStringLiteral("(%1x%2)").arg(picture.width()).arg(picture.height());
    setWindowTitle(LangText(128) + QStringLiteral("   ") + size);
    if (!picture.isNull())
        setWindowIcon(QIcon(QPixmap::fromImage(picture)));
    // Centred across and a third of the way down: a 1920x1080 work area at 0,0 and a 500x300
    // dialog give 710,260.
    if (workArea.isValid())
        move(workArea.left() + (workArea.width() - width()) / 2,
            workArea.top() + (workArea.height() - height()) / 3);
    show();
    raise();
    activateWindow();
    FPathEdit->setFocus();
}

TButtonPropFields TIcoProp1::Fields() const
{
    return { FPathEdit->text(), FParamEdit->text(), FHintEdit->text(), FRePosEdit->text(),
        FOptionBox->currentIndex() };
}

void TIcoProp1::SaveButtonClick()
{
    // Local copies are taken before hide, so a saved callback that calls Open again cannot change
    // what it receives.
    const int button = FButton;
    const TButtonEntry entry = EntryOfFields(Fields(), FBefore);
    hide();
    if (button >= 0 && FSaved)
        FSaved(button, entry);
}

void TIcoProp1::DialogButtonClick()
{
    const QString path = FPathEdit->text().trimmed();
    const qsizetype slash = path.lastIndexOf(u'/');
    // The folder of the current path, slash kept: "/opt/tools/run.sh" opens "/opt/tools/". A path
    // with no slash opens the desktop folder.
    const QString folder = slash >= 0 ? path.left(slash + 1) : FDesktopDir;
    // Shown without waiting for it: its choice arrives as a signal.
    auto* chooser = new QFileDialog(this, LangText(131), folder);
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setFileMode(QFileDialog::ExistingFile);
    connect(chooser, &QFileDialog::fileSelected, this, [this](const QString& file) {
        // An empty choice leaves the path as it is.
        if (!file.isEmpty())
            FPathEdit->setText(file);
    });
    chooser->open();
}

bool TIcoProp1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            hide();
            // Returning true consumes the key, so the control never sees it.
            return true;
        }
        // Enter never saves: it goes on to the next control.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    if (watched == FRePosButton) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // Only a plain left press starts capture, and consuming it keeps the button from being
            // pressed.
            if (mouse->button() == Qt::LeftButton && mouse->modifiers() == Qt::NoModifier) {
                // Cleared so the first window under the pointer is written even if it was the last
                // one captured.
                FCacheWnd = 0;
                FCaptured = true;
                // The grab sends moves outside the dialog to this button, where this filter reads
                // them.
                FRePosButton->grabMouse(Qt::SizeAllCursor);
                return true;
            }
            break;
        }
        case QEvent::MouseMove:
            if (FCaptured) {
                CaptureAt(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (FCaptured) {
                EndCapture();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TIcoProp1::CaptureAt(QPoint screenPos)
{
    const TWindowId window = FWindows.TopLevelWindowAt(screenPos);
    // Skips no window, the window last written, and the desktop, so the edit is rewritten only
    // when the pointer enters another window.
    if (window == 0 || window == FCacheWnd || FWindows.IsDesktop(window))
        return;
    FCacheWnd = window;
    const QRect rect = FWindows.WindowRect(window);
    // An invalid rectangle leaves the edit as it is.
    if (rect.isValid())
        FRePosEdit->setText(WinPosOfRect(rect));
}

void TIcoProp1::EndCapture()
{
    // Returns early, so hideEvent can call it when no capture runs.
    if (!FCaptured)
        return;
    FCaptured = false;
    FRePosButton->releaseMouse();
}

void TIcoProp1::hideEvent(QHideEvent* event)
{
    // A grab must not outlast the dialog: Escape pressed mid-drag ends it here.
    EndCapture();
    QWidget::hideEvent(event);
}

} // namespace qb
