/*
 * Tests the button properties dialog TIcoProp1 and the LineOfFields helper through a TDialog
 * fixture that gives the dialog a fake window list, records its cues and catches whatever its save
 * callback receives. Each test first calls Open with an entry, then drives the controls with Qt
 * test mouse and key events. It then checks the controls' text, the dialog's visibility, or the
 * button number and entry passed to the save callback. Both the round trip through the controls
 * and the single line built from the fields are covered.
 */
#include "tools/ButtonProps.h"
#include "tools/IcoPropWindow.h"

#include "platform/fake/FakeDesktopWindows.h"
#include "storage/ButtonList.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace qb {
namespace {

// Arguments follow the order of TButtonEntry's brace initialisation: type, flags, path, params,
// hint, window position.
TButtonEntry Entry(const char* type, const char* flags, const char* path, const char* params, const char* hint,
    const char* winPos)
{
    return { QString::fromUtf8(type), QString::fromUtf8(flags), QString::fromUtf8(path),
        QString::fromUtf8(params), QString::fromUtf8(hint), QString::fromUtf8(winPos) };
}

struct TDialog {
    FakeDesktopWindows Windows;
    QStringList Cues;
    // Holds the button number and entry from the latest save; empty means the dialog has not saved
    // since the last Open.
    std::optional<std::pair<int, TButtonEntry>> Saved;
    // Box is declared after Windows, Cues and Saved, so those members are already constructed when
    // Box takes a reference to Windows and lambdas that write to the other two.
    TIcoProp1 Box { Windows, [this](const QString& cue) { Cues << cue; }, QStringLiteral("/home/u/Desktop/"),
        [this](int button, const TButtonEntry& entry) { Saved.emplace(button, entry); } };

    void Open(const TButtonEntry& entry, int button = 4)
    {
        // Cleared first so a save seen after this call can only come from this opening, not from
        // an earlier one in the same test.
        Saved.reset();
        // The 48x32 image is what produces the "(48x32)" title suffix checked later; button
        // defaults to 4, which the round-trip test expects back.
        Box.Open(button, &entry, QImage(48, 32, QImage::Format_ARGB32), QRect(0, 0, 1366, 768));
    }
};

// Opening a button and saving it unchanged gives the same entry back, for every kind and flag.
TEST(IcoProp, OpeningAndSavingKeepsEveryEntry)
{
    // Covers the Exec, Popup, Timer and Events kinds, each single flag, params holding '|' and
    // quotes, a window position with five numbers, and a path that is a tile name.
    const TButtonEntry entries[] = {
        Entry("Exec", "", "/usr/bin/xterm", "-e top", "Terminal", "0,0,640,480"),
        Entry("Exec", "Protected", "/usr/bin/xterm", "", "", ""),
        Entry("Exec", "Admin", "/usr/bin/make", "a|b|c", "build", ""),
        Entry("Exec", "Disabled", "https://example.org/?a=1", "", "web", "10,20,30,40,500"),
        Entry("Popup", "", "", "\"Text:Hello|World\" \"Delay:5000\"", "say", ""),
        Entry("Popup", "Admin", "", "", "", ""),
        Entry("Timer", "Protected", "", "\"Time:12:00\"", "", ""),
        Entry("Events", "Disabled", "", "Logon", "ev", "1,2,3,4"),
        Entry("Exec", "", "Weather3", "", "", ""),
    };
    TDialog d;
    for (const TButtonEntry& entry : entries) {
        // Labels any failure with the entry's line, so the failing case in the loop can be told
        // apart.
        SCOPED_TRACE(EntryLine(entry).toStdString());
        d.Open(entry);
        ASSERT_TRUE(d.Box.isVisible());
        QTest::mouseClick(d.Box.SaveButton(), Qt::LeftButton);
        ASSERT_TRUE(d.Saved.has_value());
        EXPECT_EQ(d.Saved->first, 4);
        // Whole-entry equality, so every one of the six fields must survive the trip through the
        // controls.
        EXPECT_EQ(d.Saved->second, entry);
        EXPECT_FALSE(d.Box.isVisible());
    }
}

TEST(IcoProp, ControlsShowTheButtonAndTheLineIsBuiltFromThem)
{
    TDialog d;
    d.Open(Entry("Exec", "Protected Admin", "/bin/sh", "-c|x", "shell", "1,2,3,4"));
    EXPECT_EQ(d.Box.PathEdit()->text(), "/bin/sh");
    EXPECT_EQ(d.Box.ParamEdit()->text(), "-c|x");
    EXPECT_EQ(d.Box.HintEdit()->text(), "shell");
    EXPECT_EQ(d.Box.RePosEdit()->text(), "1,2,3,4");
    EXPECT_EQ(d.Box.OptionBox()->currentIndex(), 2) << "of several flags the last one tested counts";
    // The title's suffix gives the image size, width first.
    EXPECT_TRUE(d.Box.windowTitle().endsWith("   (48x32)"));

    d.Open(Entry("Popup", "", "", "\"Text:Hi\"", "", ""));
    // For a Popup with an empty path, the path field shows the kind name instead.
    EXPECT_EQ(d.Box.PathEdit()->text(), "Popup");
    EXPECT_EQ(d.Box.ParamEdit()->text(), "\"Text:Hi\"");

    struct TCase {
        TButtonPropFields Fields;
        const char* Line;
    };
    // Fields are path, params, hint, position and option index; fields are trimmed, option 1, 2, 3
    // prefix "*", "!", "-", and params, hint and position follow "|", "¦" and "®", each left out
    // when empty, e.g. " -l " becomes "|-l".
    const TCase cases[] = {
        { { "", "", "", "", 0 }, "" },
        { { "  /bin/ls ", " -l ", " list ", " 1,2,3,4 ", 1 }, "*/bin/ls|-l¦list®1,2,3,4" },
        { { "x", "", "", "", 2 }, "!x" },
        { { "x", "", "h", "", 3 }, "-x¦h" },
        { { "", "p", "", "", 0 }, "|p" },
        { { "Popup", "", "", "", 0 }, "Popup|" },
    };
    for (const TCase& c : cases)
        EXPECT_EQ(LineOfFields(c.Fields), QString::fromUtf8(c.Line));
}

TEST(IcoProp, EmptyFieldsKeepTheKindAndANewTargetMakesAnEmptyButtonStart)
{
    TDialog d;
    d.Open(Entry("Popup", "Admin", "", "\"Text:x\"", "hint", "1,2,3,4"));
    for (QLineEdit* edit : { d.Box.PathEdit(), d.Box.ParamEdit(), d.Box.HintEdit(), d.Box.RePosEdit() })
        edit->clear();
    d.Box.OptionBox()->setCurrentIndex(0);
    QTest::mouseClick(d.Box.SaveButton(), Qt::LeftButton);
    ASSERT_TRUE(d.Saved.has_value());
    // Clearing the path field does not turn a Popup into an Exec; the flag and all text fields
    // come back empty.
    EXPECT_EQ(d.Saved->second, Entry("Popup", "", "", "", "", ""));

    // A default entry opens with an empty path, and typing a path then saving yields an Exec
    // entry.
    d.Open(TButtonEntry());
    EXPECT_EQ(d.Box.PathEdit()->text(), "");
    d.Box.PathEdit()->setFocus();
    QTest::keyClicks(d.Box.PathEdit(), "/usr/bin/xclock");
    QTest::mouseClick(d.Box.SaveButton(), Qt::LeftButton);
    ASSERT_TRUE(d.Saved.has_value());
    EXPECT_EQ(d.Saved->second, Entry("Exec", "", "/usr/bin/xclock", "", "", ""));
}

TEST(IcoProp, EscapeHidesAndEnterMovesOnWithoutSaving)
{
    TDialog d;
    d.Open(Entry("Exec", "", "/bin/true", "", "", ""));
    d.Box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d.Box));
    d.Box.PathEdit()->setFocus();
    QTest::keyClicks(d.Box.PathEdit(), "x");
    // Return in a text field only moves focus on; it neither saves nor closes.
    QTest::keyClick(d.Box.PathEdit(), Qt::Key_Return);
    EXPECT_FALSE(d.Box.PathEdit()->hasFocus());
    // Return and Enter on the option box and even on the save button must not save or hide the
    // dialog.
    for (QWidget* control : std::initializer_list<QWidget*> { d.Box.OptionBox(), d.Box.SaveButton() }) {
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Return);
        QTest::keyClick(control, Qt::Key_Enter);
    }
    EXPECT_TRUE(d.Box.isVisible());
    EXPECT_FALSE(d.Saved.has_value());
    QTest::keyClick(d.Box.HintEdit(), Qt::Key_Escape);
    EXPECT_FALSE(d.Box.isVisible());
    EXPECT_FALSE(d.Saved.has_value());
}

TEST(IcoProp, DraggingTheCaptureButtonTakesTheRectangleOfTheWindowUnderIt)
{
    TDialog d;
    // Window id 1 is marked as the desktop, whose rectangle a capture must ignore.
    d.Windows.Desktop = 1;
    d.Windows.Windows = {
        { { 7, "editor", true }, QRect(100, 50, 400, 300), false },
        { { 8, "terminal", true }, QRect(600, 100, 200, 100), false },
        { { 1, "desktop", true }, QRect(0, 0, 1366, 768), false },
    };
    d.Open(Entry("Exec", "", "/bin/true", "", "", "9,9,9,9"));
    QPushButton* button = d.Box.RePosButton();
    const QPoint origin = button->mapToGlobal(QPoint(0, 0));
    // Sends a move with the left button held, at a screen point, with the local point taken
    // relative to the button's top-left corner.
    auto moveTo = [&](QPoint screen) {
        QMouseEvent move(QEvent::MouseMove, QPointF(screen - origin), QPointF(screen), Qt::NoButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(button, &move);
    };
    // A press with a modifier key starts nothing.
    QTest::mousePress(button, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_FALSE(d.Box.Captured());
    QTest::mouseRelease(button, Qt::LeftButton, Qt::ShiftModifier);

    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_TRUE(d.Box.Captured());
    moveTo(QPoint(200, 100));
    // The editor at 100,50 sized 400x300 is written as left, top, right, bottom: 100,50,500,350.
    EXPECT_EQ(d.Box.RePosEdit()->text(), "100,50,500,350");
    moveTo(QPoint(700, 150));
    EXPECT_EQ(d.Box.RePosEdit()->text(), "600,100,800,200");
    moveTo(QPoint(1200, 700)); // the desktop: the last value stays
    EXPECT_EQ(d.Box.RePosEdit()->text(), "600,100,800,200");
    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_FALSE(d.Box.Captured());
    moveTo(QPoint(200, 100));
    // Once released, moving over the editor again no longer changes the field, and nothing was
    // saved.
    EXPECT_EQ(d.Box.RePosEdit()->text(), "600,100,800,200");
    EXPECT_FALSE(d.Saved.has_value());

    // Hiding the dialog ends a capture too.
    QTest::mousePress(button, Qt::LeftButton);
    // Hiding while the button is still pressed must end the capture without a release.
    d.Box.hide();
    EXPECT_FALSE(d.Box.Captured());
}

} // namespace
} // namespace qb
