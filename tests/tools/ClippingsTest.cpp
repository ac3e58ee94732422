/*
 * Tests TClippingsLogic, which pastes a slot's text into the window that was in front before the
 * clippings window came up. It then tests TClippings1, the window built over the same logic. The
 * fakes record each host call, window activation, clipboard write and paste. FakeHost holds back
 * each delayed step, so a test runs the paste one step at a time: the wait after activating, the
 * wait after setting the clipboard, and the wait after pasting. The logic keeps a target window,
 * PrevWnd, which follows the window in front but skips the bar and the clippings window itself.
 */
#include "tools/Clippings.h"
#include "tools/ClippingsWindow.h"

#include "platform/fake/FakeDesktopWindows.h"
#include "platform/fake/FakeInput.h"
#include "support/TempDataDir.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>

namespace qb {
namespace {

using TMode = IClipboard::TMode;

// Keeps clipboard and selection apart; std::nullopt stands for no text. Every write is logged with
// its mode, so a test can check what went where and in which order.
class FakeClipboard final : public IClipboard {
public:
    std::optional<QString> Text(TMode mode) const override
    {
        return mode == TMode::Clipboard ? Clipboard : Selection;
    }
    void SetText(TMode mode, const QString& text) override
    {
        (mode == TMode::Clipboard ? Clipboard : Selection) = text;
        Log << (mode == TMode::Clipboard ? QStringLiteral("Clipboard ") : QStringLiteral("Selection "))
                + text;
    }
    std::optional<QString> Clipboard;
    std::optional<QString> Selection;
    QStringList Log;
};

// The window's side, recorded; delayed steps wait until the test runs them.
class FakeHost final : public IClippingsHost {
public:
    void DoClick(const QString& cue) override { Log << QStringLiteral("Cue ") + cue; }
    TWindowId BarWindow() const override { return KBar; }
    TWindowId OwnWindow() const override { return KOwn; }
    void FocusButton(int digit) override { Log << QStringLiteral("Focus %1").arg(digit); }
    void HideBox() override { Log << QStringLiteral("Hide"); }
    // Nothing runs here. The step is queued with its delay, for RunNext to run later.
    void After(int ms, std::function<void()> step) override { Steps.push_back({ ms, std::move(step) }); }

    // Runs the next delayed step, which must be due after `ms`.
    void RunNext(int ms)
    {
        // An ASSERT in a void function returns at once, so an empty queue ends the call before
        // front() is touched.
        ASSERT_FALSE(Steps.empty());
        EXPECT_EQ(Steps.front().first, ms);
        // The step is moved out and popped before it runs, so any step it queues goes to the back
        // and the running one is not held inside the deque.
        auto step = std::move(Steps.front().second);
        Steps.pop_front();
        step();
    }

    static constexpr TWindowId KBar = 1;
    static constexpr TWindowId KOwn = 2;
    QStringList Log;
    std::deque<std::pair<int, std::function<void()>>> Steps;
};

class ClippingsLogicTest : public ::testing::Test {
protected:
    ClippingsLogicTest()
    {
        // Ids 1 and 2 are the bar and the clippings window (KBar and KOwn); 7 and 8 are ordinary
        // windows that can be targets.
        for (TWindowId id : { 1, 2, 7, 8 })
            Windows.Windows.append({ { id, QString(), true }, QRect() });
        // Window 7 is in front when Shown is first called, so it becomes the target.
        Windows.Active = 7;
    }

    FakeHost Host;
    FakeDesktopWindows Windows;
    FakeInput Input;
    FakeClipboard Clipboard;
    // Declared last, so the fakes it is given are built before it, since members are built in the
    // order they are declared.
    TClippingsLogic Logic { Host, Windows, Input, Clipboard };
};

// With true the window hides: the cue, the button's focus and the hide come at once, and window 7
// is brought forward. The clipboard is not touched until the queued steps run.
TEST_F(ClippingsLogicTest, AKeyPastesIntoTheWindowInFrontBeforeAndGivesTheClipboardBack)
{
    Logic.Shown();
    Windows.Active = FakeHost::KOwn;
    Clipboard.Clipboard = QStringLiteral("kept");
    Clipboard.Selection = QStringLiteral("selected");

    Logic.Digit(3, QStringLiteral("two\nlines"), true);
    EXPECT_EQ(Host.Log, QStringList({ "Cue @CLICK", "Focus 3", "Hide" }));
    EXPECT_EQ(Windows.Calls, QStringList { "Activate 7" });
    EXPECT_EQ(Windows.Active, 7u);
    EXPECT_TRUE(Clipboard.Log.isEmpty());

    // The clipboard's text is taken when the paste starts, the slot's goes on after a wait.
    Clipboard.Clipboard = QStringLiteral("kept later");
    // The first step keeps the clipboard's text as it is now ("kept later"); later changes are not
    // what is given back.
    Host.RunNext(TClippingsLogic::KActivateWaitMs);
    Clipboard.Clipboard = QStringLiteral("changed meanwhile");
    EXPECT_EQ(Input.Pastes, 0);
    Host.RunNext(TClippingsLogic::KClipboardWaitMs);
    // The slot's text goes to both the clipboard and the selection before the single paste.
    EXPECT_EQ(Clipboard.Log, QStringList({ "Clipboard two\nlines", "Selection two\nlines" }));
    EXPECT_EQ(Input.Pastes, 1);
    Host.RunNext(TClippingsLogic::KPasteWaitMs);
    // The third step puts back both texts kept earlier, and no step is left after it.
    EXPECT_EQ(Clipboard.Clipboard, QStringLiteral("kept later"));
    EXPECT_EQ(Clipboard.Selection, QStringLiteral("selected"));
    EXPECT_TRUE(Host.Steps.empty());
}

// With false there is no "Hide" in the log. The fake clipboard starts with no text, so there is
// nothing to put back.
TEST_F(ClippingsLogicTest, AButtonPastesAndKeepsTheWindowOpen)
{
    Logic.Shown();
    Logic.Digit(0, QStringLiteral("zero"), false);
    EXPECT_EQ(Host.Log, QStringList({ "Cue @CLICK", "Focus 0" }));
    Host.RunNext(TClippingsLogic::KActivateWaitMs);
    Host.RunNext(TClippingsLogic::KClipboardWaitMs);
    EXPECT_EQ(Input.Pastes, 1);
    Host.RunNext(TClippingsLogic::KPasteWaitMs);
    // Nothing to give back: the slot's text stays on the clipboard.
    EXPECT_EQ(Clipboard.Clipboard, QStringLiteral("zero"));
    EXPECT_EQ(Clipboard.Selection, QStringLiteral("zero"));
}

TEST_F(ClippingsLogicTest, AnEmptySlotOrNoTargetPastesNothing)
{
    Logic.Shown();
    Clipboard.Clipboard = QStringLiteral("kept");
    // An empty text stops the paste after the first step: no clipboard write, no paste, no further
    // step.
    Logic.Digit(5, QString(), true);
    Host.RunNext(TClippingsLogic::KActivateWaitMs);
    EXPECT_TRUE(Host.Steps.empty());
    EXPECT_TRUE(Clipboard.Log.isEmpty());
    EXPECT_EQ(Input.Pastes, 0);

    // With nothing in front when the window is shown there is no target.
    Windows.Active = 0;
    Logic.Shown();
    // The logs are cleared so that only the second Digit call is checked.
    Host.Log.clear();
    Windows.Calls.clear();
    Logic.Digit(1, QStringLiteral("one"), true);
    // Only the slot is chosen: the window stays open and nothing is brought forward.
    EXPECT_EQ(Host.Log, QStringList({ "Cue @CLICK", "Focus 1" }));
    EXPECT_TRUE(Windows.Calls.isEmpty());
    EXPECT_TRUE(Host.Steps.empty());
}

TEST_F(ClippingsLogicTest, TheTargetFollowsTheWindowInFrontButNeverTheBarOrItself)
{
    Logic.Shown();
    // Pairs of (window in front, expected target). Ticks with 8 in front make it the target; the
    // window itself, the bar and no window at all keep 8; then 7 takes over.
    for (const auto& [active, expected] : std::vector<std::pair<TWindowId, TWindowId>> {
             { 8, 8 }, { FakeHost::KOwn, 8 }, { FakeHost::KBar, 8 }, { 0, 8 }, { 7, 7 } }) {
        Windows.Active = active;
        Logic.Tick();
        EXPECT_EQ(Logic.PrevWnd(), expected) << "in front: " << active;
    }
    // Shown again while in front: the target stays.
    Windows.Active = FakeHost::KOwn;
    Logic.Shown();
    EXPECT_EQ(Logic.PrevWnd(), 7u);

    // Hiding brings the target forward again.
    Logic.Hidden();
    EXPECT_EQ(Windows.Calls.last(), QStringLiteral("Activate 7"));
    EXPECT_FALSE(Logic.IsVisible());

    // Without a target the timer finds none.
    Windows.Active = 0;
    Logic.Shown();
    Windows.Active = 8;
    Logic.Tick();
    // The target stays 0 even though ordinary window 8 is in front.
    EXPECT_EQ(Logic.PrevWnd(), 0u);
}

// The window over the same fakes, on the offscreen platform.
class ClippingsWindowTest : public ::testing::Test {
protected:
    // Called only after the test has written its file, because the window reads Clippings.txt from
    // Dir's path when it is built. The cue callback records into Cues. Window 7 is added and put
    // in front afterwards, so ShowBox takes it as its target.
    void Make()
    {
        Box = std::make_unique<TClippings1>(TToolServices { Windows, Input, Clipboard,
            [this](const QString& cue) { Cues << cue; }, [] { return TWindowId(1); }, Dir.Path() });
        Windows.Windows.append({ { 7, QString(), true }, QRect() });
        Windows.Active = 7;
    }

    test::TempDataDir Dir;
    FakeDesktopWindows Windows;
    FakeInput Input;
    FakeClipboard Clipboard;
    QStringList Cues;
    std::unique_ptr<TClippings1> Box;
};

TEST_F(ClippingsWindowTest, ShowsTheSlotsOfTheFileAndSavesOnlyAfterAnEdit)
{
    // No byte order mark and a separator unlike ClippingsBytes's, so any rewrite of the file would
    // show in its bytes.
    Dir.Write(QStringLiteral("Clippings.txt"), "[>3>]\r\nthree\r\nlines\r\n[<3<]\r\n[>0>]\r\nzero\r\n[<0<]");
    Make();
    EXPECT_EQ(Box->windowTitle(), QStringLiteral("Clippings   (Escape = Exit)"));
    // The CRLF in the file shows as "\n" in the edit.
    EXPECT_EQ(Box->Memo(3)->toPlainText(), QStringLiteral("three\nlines"));
    EXPECT_EQ(Box->Memo(0)->toPlainText(), QStringLiteral("zero"));
    EXPECT_EQ(Box->Button(0)->text(), QStringLiteral("0"));
    EXPECT_EQ(Box->Button(1)->text(), QStringLiteral("1"));

    // Shown and hidden without an edit: the file as it was, even though Windows-made.
    Box->ShowBox();
    Box->hide();
    EXPECT_EQ(Dir.Read(QStringLiteral("Clippings.txt")),
        "[>3>]\r\nthree\r\nlines\r\n[<3<]\r\n[>0>]\r\nzero\r\n[<0<]");

    Box->ShowBox();
    Box->Memo(5)->setFocus();
    QTest::keyClicks(Box->Memo(5), QStringLiteral("five"));
    Box->hide();
    TClipSlots expected;
    expected[3] = QStringLiteral("three\nlines");
    expected[0] = QStringLiteral("zero");
    expected[5] = QStringLiteral("five");
    // After an edit the whole file is rewritten in the written form, the untouched slots included.
    EXPECT_EQ(Dir.Read(QStringLiteral("Clippings.txt")), ClippingsBytes(expected));
    // The save cleared the edits' marks.
    QFile::remove(Dir.FilePath(QStringLiteral("Clippings.txt")));
    // The file is gone, and a show and hide without a new edit must not write it again.
    Box->ShowBox();
    Box->hide();
    EXPECT_FALSE(Dir.Exists(QStringLiteral("Clippings.txt")));
}

// A text longer than KMaxEditChars gets a read-only edit that shows its first KPreviewChars
// characters and " …". A text of exactly KMaxEditChars can still be edited, so the limit itself is
// allowed.
TEST_F(ClippingsWindowTest, ATextTooLongToEditIsShownByItsStartAndKeptWhole)
{
    TClipSlots slots;
    slots[6] = QString(10 * 1024 * 1024, u'x');
    slots[7] = QString(TClippings1::KMaxEditChars, u'y');
    Dir.Write(QStringLiteral("Clippings.txt"), ClippingsBytes(slots));
    Make();
    EXPECT_TRUE(Box->Memo(6)->isReadOnly());
    EXPECT_EQ(Box->Memo(6)->toPlainText(), QString(TClippings1::KPreviewChars, u'x') + QStringLiteral(" …"));
    // SlotText gives the whole text, not the preview.
    EXPECT_EQ(Box->SlotText(6), slots[6]);
    EXPECT_FALSE(Box->Memo(7)->isReadOnly());
    EXPECT_EQ(Box->SlotText(7), slots[7]);

    // Saved whole after an edit elsewhere.
    Box->ShowBox();
    QTest::keyClicks(Box->Memo(1), QStringLiteral("one"));
    Box->hide();
    slots[1] = QStringLiteral("one");
    // The save writes slot 6's whole 10 MiB text, not the preview the edit shows.
    EXPECT_EQ(Dir.Read(QStringLiteral("Clippings.txt")), ClippingsBytes(slots));
}

TEST_F(ClippingsWindowTest, DigitKeysPasteAndHideWhileTextKeysStayInTheEdits)
{
    Dir.Write(QStringLiteral("Clippings.txt"), "[>2>]\r\ntwo\r\n[<2<]");
    Make();
    Box->ShowBox();
    ASSERT_TRUE(Box->isVisible());
    EXPECT_EQ(Box->Logic().PrevWnd(), 7u);

    // In an edit a digit is text, and Escape goes back to the buttons.
    Box->Memo(4)->setFocus();
    // Inside an edit a digit is typed as text and no cue sounds.
    QTest::keyClick(Box->Memo(4), Qt::Key_2);
    EXPECT_EQ(Box->Memo(4)->toPlainText(), QStringLiteral("2"));
    EXPECT_TRUE(Cues.isEmpty());
    QTest::keyClick(Box->Memo(4), Qt::Key_Escape);
    // Escape moves the focus from the edit to a button and leaves the window open.
    EXPECT_EQ(Box->focusWidget(), Box->Button(1));
    EXPECT_TRUE(Box->isVisible());

    // The key pad's 2 is the slot's digit: the target comes forward, the window hides.
    Windows.Active = 0;
    // A key pad digit on a button picks that slot, like Digit with the window hiding.
    QTest::keyClick(Box->Button(1), Qt::Key_2, Qt::KeypadModifier);
    EXPECT_EQ(Cues, QStringList { "@CLICK" });
    EXPECT_FALSE(Box->isVisible());
    EXPECT_EQ(Windows.Active, 7u);
    EXPECT_TRUE(Windows.Calls.contains(QStringLiteral("Activate 7")));

    // A click on button 2 keeps it open.
    Box->ShowBox();
    Windows.Active = 7;
    // A click on a button adds one cue and keeps the window open.
    Box->Button(2)->click();
    EXPECT_EQ(Cues.size(), 2);
    EXPECT_TRUE(Box->isVisible());
    // Escape on a button hides the window.
    QTest::keyClick(Box->Button(2), Qt::Key_Escape);
    EXPECT_FALSE(Box->isVisible());
}

} // namespace
} // namespace qb
