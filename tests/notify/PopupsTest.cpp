/*
 * Tests TPopups, which creates, stacks, animates and closes popup windows. It works against a host
 * that records clicks, icon requests and network sends, and against a controllable clock, shell,
 * power, window list and pointer. Send fires a new popup's slide trigger by hand. Run moves the
 * clock on in 16 ms steps and calls Frame after each step, so every animation runs the same way
 * each time. The tests cover corner placement, upward and downward stacking, pinning, delays,
 * jumps, pulsing, close actions, and what network popups may do. They also check the cap on open
 * popups and the stacking settings a later popup takes over from the first.
 */
#include "notify/Popups.h"

#include "notify/PopupWindow.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeDesktopWindows.h"
#include "platform/fake/FakeInput.h"
#include "platform/fake/FakePower.h"
#include "platform/fake/FakeShell.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace qb {
namespace {

// Records what popups ask of the host. FileIcon notes each file and returns an opaque blue square
// of the asked size.
class FakePopupHost final : public IPopupHost {
public:
    QString PopupGenParams() const override { return GenParams; }
    QRect PopupWorkArea(int) const override { return WorkArea; }
    QRect ToolbarBounds() const override { return Toolbar; }
    void DoClick(const QString& cue) override { Clicks << cue; }
    TBitmap32 FileIcon(const QString& file, int, int size) const override
    {
        IconFiles << file;
        return TBitmap32(size, size, 0xFF0000FF);
    }
    void SendNetworkMessage(const QStringList& lines, const QString&, QChar) override { Sent << lines; }

    QString GenParams;
    // A 1280 by 1000 work area at the origin; the geometry checks below are worked out from it.
    QRect WorkArea = QRect(0, 0, 1280, 1000);
    // Empty by default; TopDownStacksBelowTheToolbarAtTheTop gives it a rectangle.
    QRect Toolbar;
    QStringList Clicks;
    // mutable because FileIcon is const yet must record what it was asked for.
    mutable QStringList IconFiles;
    QList<QStringList> Sent;
};

class PopupsTest : public ::testing::Test {
protected:
    // Sends a popup and lets its slide trigger fire.
    TMyPopup* Send(const QString& params)
    {
        // Comparing the lists before and after shows whether SendPopup made a window; a string
        // meant for the network makes none. The newest popup is last in the list.
        const QList<TMyPopup*> before = Popups.AllPopups();
        Popups.SendPopup(params, u'"');
        const QList<TMyPopup*> after = Popups.AllPopups();
        if (after.size() == before.size())
            return nullptr;
        TMyPopup* popup = after.last();
        // The slide trigger is fired by hand because the test never lets the event loop run
        // timers.
        Popups.SlideTimerTimer(popup);
        return popup;
    }
    // Runs the animations `ms` milliseconds on.
    void Run(int ms)
    {
        // The last step is shorter: Run(100) advances 16 ms six times and then 4 ms, calling Frame
        // after each step.
        for (int step = 0; step < ms; step += 16) {
            Clock.Advance(std::min(16, ms - step));
            Popups.Frame();
        }
    }
    // Closes a popup as a click does: its slide trigger fires and it slides out.
    void Click(TMyPopup* popup)
    {
        // Presses at (100, 40) inside the popup, with the global position taken from the popup's
        // own position.
        popup->PointerPress(Qt::LeftButton, QPoint(100, 40), popup->pos() + QPoint(100, 40), false);
        Popups.SlideTimerTimer(popup);
    }

    FakePopupHost Host;
    FakeClock Clock;
    FakeShell Shell;
    FakePower Power;
    FakeDesktopWindows Windows;
    FakeInput Input;
    // The program path given here is the only icon file a network popup may ask the host for.
    TPopups Popups { TPopupServices {
        Host, Clock, Shell, Power, Windows, Input, QStringLiteral("/opt/q/quillbar") } };
};

TEST_F(PopupsTest, SlidesInAtTheCornerAndCostsNothingWhileItWaits)
{
    // A Sound naming one of the bar's cues goes to the host's DoClick.
    TMyPopup* popup = Send(QStringLiteral(R"("Title:Hi" "Text:there" "Sound:@GLICK")"));
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    // The popup takes no input while it slides in.
    EXPECT_FALSE(popup->isEnabled());
    EXPECT_EQ(Host.Clicks, QStringList { QStringLiteral("@GLICK") });
    EXPECT_TRUE(Popups.FrameTimerActive());
    Run(1500);
    // After 1.5 s it rests flush with the bottom-right corner of the work area, and it is enabled
    // and fully opaque.
    EXPECT_EQ(popup->geometry(), QRect(QPoint(1280 - popup->width(), 1000 - popup->height()), popup->size()));
    EXPECT_TRUE(popup->isEnabled());
    EXPECT_DOUBLE_EQ(popup->windowOpacity(), 1.0);
    // At rest: no frame timer, no delay timer (it stays until clicked).
    EXPECT_FALSE(Popups.FrameTimerActive());
    EXPECT_FALSE(popup->Timer1().isActive());
}

TEST_F(PopupsTest, ThreeStackUpwardsAndClosingTheGapLeavesThePinnedOneAlone)
{
    TMyPopup* a = Send(QStringLiteral(R"("Title:A")"));
    TMyPopup* b = Send(QStringLiteral(R"("Title:B" "Text:two\nlines")"));
    TMyPopup* c = Send(QStringLiteral(R"("Title:C")"));
    Run(1500);
    ASSERT_EQ(Popups.OpenPopups(), (QList<TMyPopup*> { a, b, c }));
    // a rests on the bottom of the work area, and each later popup stacks above the one before
    // with a 2-pixel gap.
    const int aTop = 1000 - a->height();
    EXPECT_EQ(a->y(), aTop);
    EXPECT_EQ(b->y(), aTop - 2 - b->height());
    EXPECT_EQ(c->y(), b->y() - 2 - c->height());

    // Dragging the middle one by its icon pins it; the upper one closes the gap, bouncing.
    b->PointerPress(Qt::LeftButton, QPoint(8, 8), b->pos() + QPoint(8, 8), false);
    b->PointerMove(QPoint(8, 8), QPoint(300, 300), false);
    b->PointerRelease();
    EXPECT_TRUE(b->Pinned());
    // The popup follows the pointer less the grab offset: (300, 300) - (8, 8) = (292, 292).
    EXPECT_EQ(b->pos(), QPoint(292, 292));
    ASSERT_EQ(Popups.OpenPopups(), (QList<TMyPopup*> { a, c }));
    const int cBefore = c->y();
    // The gap to close is b's height plus the 2-pixel spacing.
    const int dist = b->height() + 2;
    // The fall seems to take 5 ms per pixel and at least 350 ms. After a fifth of that time c has
    // already moved down.
    Run(std::max(5 * dist, 350) / 5);
    EXPECT_GT(c->y(), cBefore);
    // Once the whole fall time has passed, c rests directly above a.
    Run(std::max(5 * dist, 350));
    EXPECT_EQ(c->y(), aTop - 2 - c->height());

    // Closing the pinned one moves nobody.
    Click(b);
    // 800 ms is enough for the click's slide-out to finish and the window to be removed.
    Run(800);
    EXPECT_FALSE(Popups.AllPopups().contains(b));
    EXPECT_EQ(c->y(), aTop - 2 - c->height());
    EXPECT_EQ(a->y(), aTop);

    // Closing the lowest lets the last one down to the bottom.
    Click(a);
    // a slides out, then c falls the height of a plus the gap.
    Run(800 + std::max(5 * (a->height() + 2), 350));
    EXPECT_EQ(Popups.OpenPopups(), QList<TMyPopup*> { c });
    EXPECT_EQ(c->y(), 1000 - c->height());
}

TEST_F(PopupsTest, TopDownStacksBelowTheToolbarAtTheTop)
{
    // A toolbar along the top edge with its bottom at y 60.
    Host.Toolbar = QRect(1000, 0, 280, 60);
    TMyPopup* a = Send(QStringLiteral(R"("Title:A" "TopDown:1")"));
    // b has no TopDown of its own, yet it stacks downward under a.
    TMyPopup* b = Send(QStringLiteral(R"("Title:B")"));
    Run(1500);
    // The first popup starts 2 pixels below the toolbar: 60 + 2 = 62.
    EXPECT_EQ(a->y(), 62);
    EXPECT_EQ(b->y(), 62 + a->height() + 2);
}

TEST_F(PopupsTest, DelayWaitsForThePointerToLeave)
{
    TMyPopup* popup = Send(QStringLiteral(R"("Title:x" "Delay:5000")"));
    Run(1500);
    // Delay sets the interval of Timer1, which starts once the popup is at rest.
    EXPECT_EQ(popup->Timer1().interval(), 5000);
    EXPECT_TRUE(popup->Timer1().isActive());
    // While the pointer is over the popup, the expired delay is only noted and no slide-out
    // begins.
    Input.Pointer = popup->geometry().center();
    Popups.Timer1Timer(popup);
    EXPECT_TRUE(popup->DelayExpired());
    EXPECT_FALSE(popup->SlideTimer().isActive());
    Input.Pointer = QPoint(0, 0);
    // The Leave event is what finally starts the slide timer for a delay that has already expired.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(popup, &leave);
    EXPECT_TRUE(popup->SlideTimer().isActive());
    Popups.SlideTimerTimer(popup);
    EXPECT_FALSE(popup->isEnabled());
    Run(800);
    EXPECT_TRUE(Popups.AllPopups().isEmpty());
}

TEST_F(PopupsTest, ADelayThatEndsWhileSlidingInClosesOnceItRests)
{
    TMyPopup* popup = Send(QStringLiteral(R"("Title:x" "Delay:-1")"));
    // A negative Delay is raised to 1.
    EXPECT_EQ(popup->Popup().Delay, 1);
    Run(100);
    // Timer1 fires 100 ms in, while the popup is still sliding in, so the close is held back.
    Popups.Timer1Timer(popup);
    EXPECT_FALSE(popup->SlideTimer().isActive());
    Run(1400);
    // Once the popup is at rest the held-back close starts the slide timer, and Timer1 is stopped.
    EXPECT_TRUE(popup->SlideTimer().isActive());
    EXPECT_FALSE(popup->Timer1().isActive());
}

TEST_F(PopupsTest, JumpRepeatsAndNeverClosesByItself)
{
    TMyPopup* popup = Send(QStringLiteral(R"("Title:x" "Jump:3000" "Delay:500")"));
    // Jump sets Delay to 0 and takes over Timer1's interval, so the popup never closes on its own.
    EXPECT_EQ(popup->Popup().Delay, 0);
    EXPECT_EQ(popup->Timer1().interval(), 3000);
    Run(1500);
    const int rest = popup->x();
    // Each tick of Timer1 starts a jump. Part way through, the popup is left of its rest position;
    // afterwards it is back, Timer1 runs on and the frame timer stops.
    Popups.Timer1Timer(popup);
    Run(375);
    EXPECT_LT(popup->x(), rest);
    Run(1200);
    EXPECT_EQ(popup->x(), rest);
    EXPECT_TRUE(popup->Timer1().isActive());
    EXPECT_FALSE(Popups.FrameTimerActive());
}

TEST_F(PopupsTest, PulsingRunsTheFrameDriverOnlyWhileAPulsingPopupIsShown)
{
    TMyPopup* popup = Send(QStringLiteral(R"("Title:x" "Pulse:1")"));
    Run(1500);
    // The picture at rest; 700 ms later it has changed and the frame timer is still running.
    const TBitmap32 first = popup->Picture();
    Run(700);
    EXPECT_TRUE(Popups.FrameTimerActive());
    EXPECT_NE(popup->Picture(), first);
    Click(popup);
    Run(800);
    // With no pulsing popup left, the frame timer stops.
    EXPECT_FALSE(Popups.FrameTimerActive());
}

TEST_F(PopupsTest, ClosingRunsTheActionAndGivesTheFocusBack)
{
    // Window 42 is listed and active before the popup appears.
    Windows.Windows.append({ { 42, QStringLiteral("editor"), true }, QRect(0, 0, 100, 100), false });
    Windows.Active = 42;
    // The Action below names this variable between percent signs, and its value is what the shell
    // is asked to open.
    qputenv("QB_POPUP_ACTION", "/usr/bin/some-tool");
    TMyPopup* open = Send(QStringLiteral(R"("Title:x" "Action:%QB_POPUP_ACTION%" "Delay:100")"));
    Run(1500);
    // Another window is active when the delay ends.
    Windows.Active = 7;
    Popups.Timer1Timer(open);
    Windows.Active = 7;
    // SetFocusBefore names window 42 as the one to activate again after the popup closes.
    open->SetFocusBefore(42);
    Popups.SlideTimerTimer(open);
    Run(800);
    // The action runs once, through the shell with the OPEN verb.
    ASSERT_EQ(Shell.Opened.size(), 1);
    EXPECT_EQ(Shell.Opened[0].Target, u"/usr/bin/some-tool");
    EXPECT_EQ(Shell.Opened[0].Verb, u"OPEN");
    EXPECT_TRUE(Windows.Calls.contains(QStringLiteral("Activate 42")));

    // @shutdown asks the power service for a forced power-off instead of the shell.
    TMyPopup* power = Send(QStringLiteral(R"("Title:x" "Action:@shutdown")"));
    Run(1500);
    Click(power);
    Run(800);
    EXPECT_EQ(Power.Calls, QStringList { QStringLiteral("PowerOff forced") });
}

TEST_F(PopupsTest, ClipboardActionAndWhatNetworkPopupsMayDo)
{
    // The sender's address becomes part of the title of a clipboard popup from the network.
    Popups.ShowNetworkPopup({ QStringLiteral("From:10.0.0.9"), QStringLiteral("Action:ClipBoard"),
        QStringLiteral("Text:SGVsbG8=") });
    TMyPopup* clip = Popups.AllPopups().last();
    EXPECT_EQ(clip->Popup().Title, u"ClipBoard: 10.0.0.9");
    Popups.SlideTimerTimer(clip);
    Run(1500);
    Click(clip);
    Run(800);
    // Closing it puts the text the assertion names on the clipboard, not the raw Text value.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"Hello");

    // From the network nothing but the clipboard runs, and no file sound plays.
    Popups.ShowNetworkPopup({ QStringLiteral("From:10.0.0.9"), QStringLiteral("Action:/usr/bin/x"),
        QStringLiteral("Sound:/tmp/a.wav") });
    TMyPopup* remote = Popups.AllPopups().last();
    Popups.SlideTimerTimer(remote);
    Run(1500);
    Click(remote);
    Run(800);
    EXPECT_TRUE(Shell.Opened.isEmpty());
    EXPECT_TRUE(Host.Clicks.isEmpty());

    // Sounds: the bar's own cues only, never a bare name it would look for as a file. Icons:
    // never a file of this machine.
    struct Case {
        const char* sound;
        const char* icon;
        QStringList clicks;
    };
    // Bare names such as quillbar and Sounds give no click, while CLICK and @GLICK do. Icon files
    // named by the sender are never passed to the host.
    const Case cases[] = {
        { "quillbar", "/home/u/secret.exe,3", {} },
        { "Sounds", "secret.dll,0", {} },
        { "CLICK", "clock", { QStringLiteral("CLICK") } },
        { "@GLICK", "", { QStringLiteral("@GLICK") } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sound);
        Host.Clicks.clear();
        Host.IconFiles.clear();
        Popups.ShowNetworkPopup(
            { QStringLiteral("From:10.0.0.9"), QStringLiteral("Sound:") + QLatin1String(c.sound),
                QStringLiteral("Icon:") + QLatin1String(c.icon) });
        TMyPopup* popup = Popups.AllPopups().last();
        Popups.SlideTimerTimer(popup);
        Run(1500);
        Click(popup);
        Run(800);
        EXPECT_EQ(Host.Clicks, c.clicks);
        // Any icon file the host is asked for must be the program's own path.
        for (const QString& file : std::as_const(Host.IconFiles))
            EXPECT_EQ(file, QStringLiteral("/opt/q/quillbar"));
    }
    // A popup of this machine shows the icon of the file it names.
    Host.IconFiles.clear();
    TMyPopup* local = Send(QStringLiteral(R"("Title:x" "Icon:/opt/tools/tool.exe,2")"));
    ASSERT_NE(local, nullptr);
    // For a local popup the part before the comma is the file, and it is asked for while the
    // picture is built.
    EXPECT_EQ(Host.IconFiles, QStringList { QStringLiteral("/opt/tools/tool.exe") });
    Run(1500);
    Click(local);
    Run(800);

    // A string that names a host or the clipboard action goes to the network instead.
    Popups.SendPopup(QStringLiteral(R"("Host:10.0.0.9" "Text:x")"), u'"');
    // A Host parameter sends the lines to the network once and makes no window here.
    EXPECT_EQ(Host.Sent.size(), 1);
    EXPECT_TRUE(Popups.AllPopups().isEmpty());
}

TEST_F(PopupsTest, ManyPopupsNeverCoverMoreThanTheWorkArea)
{
    for (int i = 0; i < 200; ++i) {
        // 200 popups, each with 65536 characters of text, far more than the work area can show at
        // once.
        Popups.SendPopup(QStringLiteral("\"Title:%1\" \"Text:").arg(i) + QString(1 << 16, u'w') + u'"', u'"');
    }
    // TPopups::KMaxPopups caps how many exist at once.
    EXPECT_LE(Popups.AllPopups().size(), TPopups::KMaxPopups);
    for (TMyPopup* popup : Popups.AllPopups())
        Popups.SlideTimerTimer(popup);
    Run(1500);
    ASSERT_FALSE(Popups.OpenPopups().isEmpty());
    EXPECT_GT(Popups.WaitingCount(), 0);
    for (TMyPopup* popup : Popups.OpenPopups())
        EXPECT_TRUE(QRect(0, 0, 1280, 1000).contains(popup->geometry())) << popup->geometry().y();
    // Every popup is either open or waiting; the waiting ones are counted by WaitingCount.
    EXPECT_EQ(Popups.OpenPopups().size() + Popups.WaitingCount(), Popups.AllPopups().size());
    // The waiting ones are not on the screen at all, not even off its edge.
    for (TMyPopup* popup : Popups.AllPopups())
        EXPECT_EQ(popup->isVisible(), Popups.OpenPopups().contains(popup));

    // The lowest goes: a waiting one takes the room at the top.
    const int waiting = Popups.WaitingCount();
    // Closing the lowest open popup frees room, and after 3 s one waiting popup has been shown.
    Click(Popups.OpenPopups().first());
    Run(3000);
    EXPECT_EQ(Popups.WaitingCount(), waiting - 1);
}

TEST_F(PopupsTest, ASecondPopupKeepsTheStackingKeysOfTheFirst)
{
    // While the first popup exists, a later popup keeps its Speed: the second gets 2000 and not
    // 3000.
    TMyPopup* first = Send(QStringLiteral(R"("Title:a" "Speed:2000")"));
    TMyPopup* second = Send(QStringLiteral(R"("Title:b" "Speed:3000")"));
    EXPECT_EQ(first->Popup().Speed, 2000);
    EXPECT_EQ(second->Popup().Speed, 2000);
    // Slide-ins at speed 2000 take longer than the 1.5 s used elsewhere.
    Run(4100);
    Click(first);
    Click(second);
    Run(2100);
    EXPECT_TRUE(Popups.AllPopups().isEmpty());
    // With every popup gone, a new popup takes the default Speed of 750 again.
    TMyPopup* third = Send(QStringLiteral(R"("Title:c")"));
    EXPECT_EQ(third->Popup().Speed, 750);
}

} // namespace
} // namespace qb
