/*
 * A frameless, always-on-top tool window with a percentage label over an inverted vertical slider,
 * both driven by a TBrightBoxState. ShowBox places the window at the pointer, takes the screen
 * name as the output and asks IBrightness to read it. ReadDone, connected to IBrightness or called
 * directly when there is none, updates the state unless the box has closed or the output differs.
 * Slider moves write the brightness only after a successful read. ShowState pushes the state into
 * the widgets with the slider's signals blocked. Losing activation, releasing the slider, Enter or
 * Escape hides the box, and hideEvent clears the open flag.
 */
#include "tools/BrightBoxWindow.h"

#include "platform/IBrightness.h"
#include "platform/IInput.h"
#include "toolbar/Layout.h"
#include "toolbar/Monitors.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QWheelEvent>

namespace qb {

namespace {

constexpr int KWidth = 48;
constexpr int KSliderHeight = 160;
constexpr int KPanelHeight = 20;

} // namespace

TBrightBox1::TBrightBox1(IBrightness* brightness, IInput& input, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , FBrightness(brightness)
    , FInput(input)
    , FSlider(new QSlider(Qt::Vertical, this))
    , FPercent(new QLabel(QStringLiteral("100%"), this))
{
    setWindowTitle(QStringLiteral("Brightness"));
    setFixedSize(KWidth, KPanelHeight + KSliderHeight);
    FPercent->setGeometry(0, 0, KWidth, KPanelHeight);
    FPercent->setAlignment(Qt::AlignCenter);
    FPercent->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    FSlider->setGeometry(0, KPanelHeight, KWidth, KSliderHeight);
    FSlider->setRange(0, 100);
    FSlider->setPageStep(5);
    // Position 0 at the top: the top is full brightness.
    FSlider->setInvertedAppearance(true);
    FSlider->setCursor(Qt::PointingHandCursor);
    FSlider->installEventFilter(this);
    connect(FSlider, &QSlider::valueChanged, this, &TBrightBox1::SliderMoved);
    // Releasing the handle closes the box. The event filter also closes it on a left release
    // anywhere on the slider.
    connect(FSlider, &QSlider::sliderReleased, this, &QWidget::hide);
    if (FBrightness)
        connect(FBrightness, &IBrightness::ReadDone, this, &TBrightBox1::ReadDone);
    // Replaces the label's initial text with the state's, which shows N/A until a read succeeds.
    ShowState();
}

void TBrightBox1::ShowBox()
{
    if (FIsVisible)
        return;
    FIsVisible = true;
    FUserMoved = false;
    const QPoint pointer = FInput.PointerPos();
    // The box is centred horizontally on the pointer, with the pointer a third of the way down. It
    // is pulled onto the monitor under the pointer, or left where it is when no monitor contains
    // the pointer.
    QRect box(QPoint(pointer.x() - width() / 2, pointer.y() - height() / 3), size());
    const QList<TMonitor> monitors = CurrentMonitors();
    const int index = MonitorAtPoint(pointer, monitors);
    if (index >= 0)
        box = MakeFullyVisible(box, monitors[index].Geometry);
    move(box.topLeft());
    // The screen at the box's centre names the output that is read and written; the output is
    // empty when no screen is there.
    const QScreen* screen = QGuiApplication::screenAt(box.center());
    FOutput = screen ? screen->name() : QString();
    show();
    raise();
    activateWindow();
    FSlider->setFocus();
    if (FBrightness)
        FBrightness->Read(FOutput);
    else
        ReadDone(FOutput, -1);
}

void TBrightBox1::ReadDone(const QString& output, int percent)
{
    // Reads for another output, or reads that arrive after the box has closed, are dropped, so a
    // late reply cannot change a box opened on another monitor.
    if (!FIsVisible || output != FOutput)
        return;
    if (FUserMoved && FState.Known && percent >= 0) {
        // What the user chose (and set) stands; Escape goes back to what the monitor had.
        const int chosen = FState.Position;
        // BrightnessRead also resets InitialPosition to the monitor's value; only Position is
        // restored to the user's choice.
        FState.BrightnessRead(percent);
        FState.Position = chosen;
        ShowState();
        return;
    }
    FState.BrightnessRead(percent);
    ShowState();
}

void TBrightBox1::SliderMoved(int position)
{
    FUserMoved = true;
    FState.Position = position;
    // Writes happen only after a successful read. Before that, a move changes only what the box
    // shows.
    if (FState.Known && FBrightness)
        FBrightness->Write(FOutput, FState.Brightness());
    ShowState();
}

void TBrightBox1::ShowState()
{
    {
        // Blocking valueChanged keeps this setValue from calling SliderMoved, which would mark a
        // user move and write the brightness back.
        const QSignalBlocker quiet(FSlider);
        FSlider->setValue(FState.Position);
    }
    FPercent->setText(FState.PercentText());
    // The colour is written as six zero-padded hex digits; brightness 0 gives 9b9b00.
    FSlider->setStyleSheet(
        QStringLiteral("QSlider::handle:vertical { background: #%1; height: 14px; }")
            .arg(TBrightBoxState::HandleColour(FState.Brightness()), 6, 16, QLatin1Char('0')));
}

bool TBrightBox1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FSlider && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
            // Key steps go through setValue, so they reach SliderMoved and write like a drag does.
            FSlider->setValue(TBrightBoxState::ArrowPosition(
                FSlider->value(), static_cast<QKeyEvent*>(event)->key() == Qt::Key_Up));
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            hide();
            return true;
        case Qt::Key_Escape:
            // Restores the opening position through setValue, which writes it when a read had
            // succeeded, and then closes.
            FSlider->setValue(FState.InitialPosition);
            hide();
            return true;
        default:
            break;
        }
    }
    // Let go anywhere on the slider, after a drag of its handle or a click beside it: done.
    if (watched == FSlider && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        hide();
    // Wheel events are consumed even when the vertical delta is zero, so the slider's own wheel
    // handling never runs.
    if (watched == FSlider && event->type() == QEvent::Wheel) {
        const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        if (delta != 0)
            FSlider->setValue(TBrightBoxState::WheelPosition(FSlider->value(), delta > 0));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TBrightBox1::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Losing activation hides the box only while it is open.
    if (event->type() == QEvent::ActivationChange && FIsVisible && !isActiveWindow())
        hide();
}

void TBrightBox1::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Cleared on every hide, whatever the cause, so the next ShowBox opens the box again.
    FIsVisible = false;
}

} // namespace qb
