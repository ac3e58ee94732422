/*
 * Builds the clippings window: ten rows, each a digit button beside a text edit, filled from
 * "Clippings.txt" in the data folder. It also acts as the host that TClippingsLogic calls for the
 * cue, focus, hiding and delayed steps. Rows run from digit 1 to digit 9, then 0, and Row maps a
 * digit to its row. ShowBox tells the logic before the window takes the focus, then places and
 * shows it and starts the 250 ms timer. A hide by the program stops the timer, brings the target
 * forward and saves if any edit was modified.
 */
#include "tools/ClippingsWindow.h"

#include "platform/IInput.h"
#include "toolbar/Layout.h"
#include "toolbar/Monitors.h"

#include <QDir>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

namespace qb {

namespace {

constexpr int KMaxWidth = 800;
constexpr int KInitialWidth = 420;
constexpr int KRowHeight = 40;

// The digit of a key of either keyboard, -1 for any other key.
int DigitOfKey(int key)
{
    // Qt::Key_0 to Qt::Key_9 are consecutive codes, and keypad digits arrive as the same codes
    // with KeypadModifier.
    return key >= Qt::Key_0 && key <= Qt::Key_9 ? key - Qt::Key_0 : -1;
}

} // namespace

TClippings1::TClippings1(const TToolServices& services, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
    , FServices(services)
    , FLogic(*this, services.Windows, services.Input, services.Clipboard)
    , FFileName(QDir(services.DataDir).filePath(QStringLiteral("Clippings.txt")))
{
    setWindowTitle(QStringLiteral("Clippings   (Escape = Exit)"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setSpacing(4);
    QFont captionFont = font();
    captionFont.setBold(true);
    captionFont.setPixelSize(16);
    const TClipSlots slots = LoadClippings(FFileName);
    for (int row = 0; row < KClipSlotCount; ++row) {
        // Row 0 is digit 1 and row 9 is digit 0, matching Row: digit 0 gives row 9 and digit 3
        // gives row 2.
        const int digit = (row + 1) % 10;
        auto* button = new QPushButton(QString::number(digit), this);
        button->setObjectName(QStringLiteral("Button%1").arg(digit));
        button->setFont(captionFont);
        button->setFixedSize(KRowHeight, KRowHeight);
        connect(button, &QPushButton::clicked, this,
            [this, digit] { FLogic.Digit(digit, SlotText(digit), false); });
        auto* memo = new QPlainTextEdit(this);
        memo->setObjectName(QStringLiteral("Memo%1").arg(digit));
        memo->setFixedHeight(KRowHeight);
        memo->setTabChangesFocus(true);
        const QString& text = slots[size_t(digit)];
        // For example, a 70000-character slot shows its first 1000 characters and " …" in a
        // read-only edit.
        if (text.size() > KMaxEditChars) {
            // Laying out a text this long would hold the program up for seconds: the edit shows
            // its start, and the slot keeps the whole text to paste and to save.
            FWholeTexts[Row(digit)] = text;
            memo->setPlainText(text.left(KPreviewChars) + QStringLiteral(" …"));
            memo->setReadOnly(true);
        } else {
            memo->setPlainText(text);
        }
        // Marks the loaded text as unchanged, so that Save does not count it as an edit.
        memo->document()->setModified(false);
        // The filter takes Escape inside the edits.
        memo->installEventFilter(this);
        grid->addWidget(button, row, 0);
        grid->addWidget(memo, row, 1);
        FButtons[size_t(row)] = button;
        FMemos[size_t(row)] = memo;
    }
    // The height stays fixed at the laid-out height of the ten rows; only the width can change,
    // between 420 and 800.
    resize(KInitialWidth, sizeHint().height());
    setFixedHeight(height());
    setMinimumWidth(KInitialWidth);
    setMaximumWidth(KMaxWidth);

    FTimer1.setInterval(250);
    connect(&FTimer1, &QTimer::timeout, this, [this] { FLogic.Tick(); });
}

TClippings1::~TClippings1() = default;

QPushButton* TClippings1::Button(int digit) const
{
    return FButtons[Row(digit)];
}

QPlainTextEdit* TClippings1::Memo(int digit) const
{
    return FMemos[Row(digit)];
}

QString TClippings1::SlotText(int digit) const
{
    const std::optional<QString>& whole = FWholeTexts[Row(digit)];
    return whole ? *whole : Memo(digit)->toPlainText();
}

void TClippings1::ShowBox()
{
    // Before this window takes the focus: the window in front is the one to paste into.
    FLogic.Shown();
    const QList<TMonitor> monitors = CurrentMonitors();
    const int index = MonitorAtPoint(FServices.Input.PointerPos(), monitors);
    QRect frame = frameGeometry();
    if (index >= 0) {
        const QRect work = monitors[index].WorkArea;
        // Only the first showing centres the window horizontally, a quarter of the way down the
        // pointer's monitor. Later showings keep the last position, pulled inside the work area.
        // With the pointer on no monitor, the position is left as it is.
        if (FFirstShow)
            frame.moveTopLeft(QPoint(work.left() + (work.width() - frame.width()) / 2,
                work.top() + (work.height() - frame.height()) / 4));
        frame = MakeFullyVisible(frame, work);
    }
    move(frame.topLeft());
    // Only the first showing puts the focus on the digit-1 button; later showings leave the focus
    // where it was.
    const bool first = FFirstShow;
    FFirstShow = false;
    show();
    FTimer1.start();
    raise();
    activateWindow();
    if (first)
        FButtons[0]->setFocus();
}

void TClippings1::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    const int digit = DigitOfKey(event->key());
    // A digit with any modifier other than Shift or the keypad, such as Ctrl+1, goes on to QWidget
    // and pastes nothing.
    if (digit < 0 || event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    FLogic.Digit(digit, SlotText(digit), true);
}

bool TClippings1::eventFilter(QObject* watched, QEvent* event)
{
    // In an edit, keys are text; only Escape leaves it, for the buttons.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // The event is consumed, so Escape in an edit moves the focus to the digit-1 button
        // instead of reaching keyPressEvent and hiding the window.
        FButtons[0]->setFocus();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TClippings1::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A hide by the window manager, or a hide while the logic already counts the window hidden,
    // stops nothing, activates nothing and saves nothing.
    if (event->spontaneous() || !FLogic.IsVisible())
        return;
    FTimer1.stop();
    FLogic.Hidden();
    Save();
}

void TClippings1::Save()
{
    bool changed = false;
    TClipSlots slots;
    for (int digit = 0; digit < KClipSlotCount; ++digit) {
        QPlainTextEdit* memo = Memo(digit);
        // Through SlotText, a long read-only slot is written whole; every slot is written even
        // when only one was edited.
        slots[size_t(digit)] = SlotText(digit);
        changed = changed || memo->document()->isModified();
        memo->document()->setModified(false);
    }
    // With no edit modified, the file is left untouched.
    if (!changed)
        return;
    try {
        SaveClippings(FFileName, slots);
    } catch (const std::exception&) {
        // The texts stay in the window until the program ends.
    }
}

void TClippings1::DoClick(const QString& cue)
{
    if (FServices.DoClick)
        FServices.DoClick(cue);
}

TWindowId TClippings1::BarWindow() const
{
    // Without a BarWindow function this gives 0, an id that Tick already turns away.
    return FServices.BarWindow ? FServices.BarWindow() : 0;
}

TWindowId TClippings1::OwnWindow() const
{
    return internalWinId();
}

void TClippings1::FocusButton(int digit)
{
    Button(digit)->setFocus();
}

void TClippings1::HideBox()
{
    hide();
}

void TClippings1::After(int ms, std::function<void()> step)
{
    // With this window as the context, Qt drops the step if the window is destroyed first, as
    // IClippingsHost::After requires.
    QTimer::singleShot(ms, this, std::move(step));
}

} // namespace qb
