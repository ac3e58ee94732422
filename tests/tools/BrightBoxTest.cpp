/*
 * Exercises the brightness box at two levels: the pure state rules for slider position, label text
 * and handle colour, and the window driven through a fake brightness service and fake pointer
 * input. The slider position runs opposite to the percentage, so position 48 shows 52%. The
 * fixture opens the box, expects exactly one read request, then answers it by emitting ReadDone.
 * Every later user action is checked as the ordered list of strings the fake records.
 */
#include "tools/BrightBox.h"
#include "tools/BrightBoxWindow.h"

#include "platform/IBrightness.h"
#include "platform/fake/FakeInput.h"

#include <QLabel>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace qb {
namespace {

TEST(BrightBoxState, WheelGoesToTheNextMultipleOfFiveAndArrowsByOne)
{
    TBrightBoxState state;
    state.BrightnessRead(52);
    // Reading 52% gives position 48 because position is 100 minus the percentage.
    EXPECT_EQ(state.Position, 48);
    QStringList seen;
    for (int step = 0; step < 3; ++step) {
        // Wheeling up lowers the position to the next multiple of five, so 48 becomes 45, 40 and
        // 35, which shows as 55%, 60% and 65%.
        state.Position = TBrightBoxState::WheelPosition(state.Position, true);
        seen << state.PercentText();
    }
    EXPECT_EQ(seen, QStringList({ "55%", "60%", "65%" }));
    struct TCase {
        int Position;
        bool Up;
        int Wheel;
        int Arrow;
    };
    // Positions are clamped to 0 through 100. From 3, wheeling up lands on 0 while the arrow gives
    // 2; from 97, wheeling down lands on 100 while the arrow gives 98.
    const TCase cases[] = {
        { 48, false, 50, 49 },
        { 50, false, 55, 51 },
        { 0, true, 0, 0 },
        { 3, true, 0, 2 },
        { 100, false, 100, 100 },
        { 97, false, 100, 98 },
        { 100, true, 95, 99 },
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(TBrightBoxState::WheelPosition(c.Position, c.Up), c.Wheel) << c.Position << c.Up;
        EXPECT_EQ(TBrightBoxState::ArrowPosition(c.Position, c.Up), c.Arrow) << c.Position << c.Up;
    }
    // Escape goes back to what was read.
    EXPECT_EQ(state.InitialPosition, 48);
    // A negative reading means the brightness is unknown, and the label shows N/A.
    state.BrightnessRead(-1);
    EXPECT_EQ(state.PercentText(), QStringLiteral("N/A"));
}

TEST(BrightBoxState, HandleDarkensFromYellowTowardsOlive)
{
    // Red and green drop one step per percent, from 255 at 100% down to 155 at 0%.
    EXPECT_EQ(TBrightBoxState::HandleColour(100), 0xFFFF00u);
    EXPECT_EQ(TBrightBoxState::HandleColour(99), 0xFEFE00u);
    EXPECT_EQ(TBrightBoxState::HandleColour(0), 0x9B9B00u);
}

// Records each call as text, so a test can compare both which requests were made and their order.
class FakeBrightness final : public IBrightness {
public:
    void Read(const QString& output) override { Calls << QStringLiteral("Read ") + output; }
    void Write(const QString& output, int percent) override
    {
        Calls << QStringLiteral("Write %1 %2").arg(output).arg(percent);
    }
    QStringList Calls;
};

class BrightBoxTest : public ::testing::Test {
protected:
    void Open(int percent)
    {
        Box.ShowBox();
        ASSERT_EQ(Brightness.Calls, QStringList { QStringLiteral("Read ") + Box.Output() });
        Brightness.Calls.clear();
        // The answer comes only after the call list is cleared, so later checks see only what the
        // user's actions wrote.
        Q_EMIT Brightness.ReadDone(Box.Output(), percent);
    }
    void Wheel(int delta)
    {
        // An angle delta of 120 is one standard wheel notch.
        QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(Box.Slider(), &event);
    }
    QString Write(int percent) const { return QStringLiteral("Write %1 %2").arg(Box.Output()).arg(percent); }

    // Members are built in declaration order, so Brightness and Input exist before Box receives
    // them.
    FakeBrightness Brightness;
    FakeInput Input;
    TBrightBox1 Box { &Brightness, Input };
};

TEST_F(BrightBoxTest, ShowsTheBrightnessReadAndSetsWhatTheUserChooses)
{
    Input.Pointer = QPoint(300, 200);
    Open(52);
    EXPECT_TRUE(Box.isVisible());
    EXPECT_EQ(Box.size(), QSize(48, 180));
    // Centred on the pointer, its top a third of its height above it.
    EXPECT_EQ(Box.pos(), QPoint(300 - 24, 200 - 60));
    EXPECT_EQ(Box.PercentPanel()->text(), QStringLiteral("52%"));
    EXPECT_EQ(Box.Slider()->value(), 48);
    EXPECT_TRUE(Brightness.Calls.isEmpty()) << "reading wrote";

    for (int i = 0; i < 3; ++i)
        Wheel(120);
    QTest::keyClick(Box.Slider(), Qt::Key_Down);
    // Each wheel notch writes at once. Key_Down then raises the position by one, which lowers 65%
    // to 64%.
    EXPECT_EQ(Brightness.Calls, QStringList({ Write(55), Write(60), Write(65), Write(64) }));
    EXPECT_EQ(Box.PercentPanel()->text(), QStringLiteral("64%"));

    // Opening it again while open changes nothing.
    Brightness.Calls.clear();
    Input.Pointer = QPoint(600, 400);
    Box.ShowBox();
    EXPECT_TRUE(Brightness.Calls.isEmpty());
    EXPECT_EQ(Box.pos(), QPoint(300 - 24, 200 - 60));

    // Escape gives back what the monitor had when the box opened.
    QTest::keyClick(Box.Slider(), Qt::Key_Escape);
    EXPECT_EQ(Brightness.Calls, QStringList { Write(52) });
    EXPECT_FALSE(Box.isVisible());

    Brightness.Calls.clear();
    Open(80);
    QTest::keyClick(Box.Slider(), Qt::Key_Up);
    QTest::keyClick(Box.Slider(), Qt::Key_Return);
    // Return closes the box without writing again; only the arrow's change is written.
    EXPECT_EQ(Brightness.Calls, QStringList { Write(81) });
    EXPECT_FALSE(Box.isVisible());

    // A click on the slider beside its handle moves it a large step; letting go closes the box.
    Brightness.Calls.clear();
    Open(81);
    QTest::mouseClick(
        Box.Slider(), Qt::LeftButton, {}, QPoint(Box.Slider()->width() / 2, Box.Slider()->height() - 3));
    // A click near the bottom moves the position from 19 to 24, a large step of five, so 81%
    // becomes 76%.
    EXPECT_EQ(Brightness.Calls, QStringList { Write(76) });
    EXPECT_FALSE(Box.isVisible());
}

TEST_F(BrightBoxTest, BrightnessReadAfterTheUserMovedTheSliderLeavesTheChoice)
{
    Open(52);
    QTest::keyClick(Box.Slider(), Qt::Key_Return);
    // Opened again and wheeled before the monitor answers: the answer does not undo the wheel.
    Brightness.Calls.clear();
    Box.ShowBox();
    Wheel(120);
    // The late answer becomes the Escape target but leaves the wheeled slider at 45.
    Q_EMIT Brightness.ReadDone(Box.Output(), 40);
    EXPECT_EQ(Box.PercentPanel()->text(), QStringLiteral("55%"));
    EXPECT_EQ(Box.Slider()->value(), 45);
    // Escape gives back what the monitor answered.
    QTest::keyClick(Box.Slider(), Qt::Key_Escape);
    EXPECT_EQ(
        Brightness.Calls, QStringList({ QStringLiteral("Read ") + Box.Output(), Write(55), Write(40) }));

    // Moved while nothing was known, which set nothing: the answer shows what the monitor has.
    TBrightBox1 fresh(&Brightness, Input);
    fresh.ShowBox();
    Brightness.Calls.clear();
    // Before any answer is known, an arrow key writes nothing.
    QTest::keyClick(fresh.Slider(), Qt::Key_Down);
    Q_EMIT Brightness.ReadDone(fresh.Output(), 70);
    EXPECT_EQ(fresh.PercentPanel()->text(), QStringLiteral("70%"));
    EXPECT_TRUE(Brightness.Calls.isEmpty());
}

TEST_F(BrightBoxTest, WithoutAWayToReadItSaysSoAndSetsNothing)
{
    Open(40);
    QTest::keyClick(Box.Slider(), Qt::Key_Return);
    ASSERT_TRUE(Brightness.Calls.isEmpty());
    // With no reading the slider keeps its last position, 100 minus 40 gives 60, and user input
    // writes nothing.
    Open(-1);
    EXPECT_EQ(Box.PercentPanel()->text(), QStringLiteral("N/A"));
    EXPECT_EQ(Box.Slider()->value(), 60); // where it was
    Wheel(120);
    QTest::keyClick(Box.Slider(), Qt::Key_Escape);
    EXPECT_TRUE(Brightness.Calls.isEmpty());

    // An answer for another monitor, or one that comes after the box closed, is not shown.
    ASSERT_TRUE(Brightness.Calls.isEmpty());
    Open(30);
    // An answer naming another output is ignored, and so is an answer that arrives after the box
    // has closed.
    Q_EMIT Brightness.ReadDone(QStringLiteral("elsewhere"), 90);
    EXPECT_EQ(Box.PercentPanel()->text(), QStringLiteral("30%"));
    QTest::keyClick(Box.Slider(), Qt::Key_Return);
    Q_EMIT Brightness.ReadDone(Box.Output(), 90);
    EXPECT_EQ(Box.PercentPanel()->text(), QStringLiteral("30%"));
}

} // namespace
} // namespace qb
