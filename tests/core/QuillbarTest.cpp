#include "core/Quillbar.h"
#include "notify/PopupWindow.h"
#include "notify/Popups.h"

#include "platform/IScreenCapture.h"
#include "platform/ISession.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeDesktopWindows.h"
#include "platform/fake/FakeDisplay.h"
#include "platform/fake/FakeHotKeys.h"
#include "platform/fake/FakeIconSource.h"
#include "platform/fake/FakeInput.h"
#include "platform/fake/FakePower.h"
#include "platform/fake/FakeSensors.h"
#include "platform/fake/FakeShell.h"
#include "platform/fake/FakeSound.h"
#include "raster/Bmp.h"
#include "shell/PictureFetch.h"
#include "storage/ButtonList.h"
#include "storage/Language.h"
#include "support/FakeHttpServer.h"
#include "support/TempDataDir.h"
#include "support/Wait.h"
#include "toolbar/HintWindow.h"
#include "toolbar/IconAnimation.h"
#include "tools/ConfigBox.h"
#include "tools/IcoPropWindow.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QUdpSocket>
#include <QUrl>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace qb {
namespace {

// Keeps the pictures asked for; the test answers them.
class FakePictureFetch final : public IPictureFetch {
public:
    void Fetch(const QUrl& address, TDone done) override { Asked.append({ address, std::move(done) }); }
    QList<QPair<QUrl, TDone>> Asked;
};

// A bar on fake services, its program file in a temporary folder.
class QuillbarTest : public ::testing::Test {
protected:
    QuillbarTest() { Exe.Write(QStringLiteral("quillbar"), "#!"); }
    ~QuillbarTest() override { QDir::setCurrent(QDir::tempPath()); }

    std::unique_ptr<TQuillbar1> Make(TProgramFile program = {})
    {
        if (program.ExeFile.isEmpty())
            program.ExeFile = Exe.FilePath(QStringLiteral("quillbar"));
        if (program.UserDataDir == UserDataDir())
            program.UserDataDir = User.FilePath(QStringLiteral("Zorv/Quillbar"));
        return std::make_unique<TQuillbar1>(Services, program);
    }

    // A bar started from a settings file with `settings`, shown.
    std::unique_ptr<TQuillbar1> Started(const QByteArray& settings)
    {
        Exe.Write(QStringLiteral("quillbar.ini"), settings);
        auto bar = Make();
        bar->FormCreate();
        bar->Show();
        return bar;
    }

    // Closes the bar and lets the fade-out run to its end.
    void CloseAndFinish(TQuillbar1& bar)
    {
        QSignalSpy finished(&bar, &TQuillbar1::Finished);
        bar.Close();
        Clock.Advance(600);
        ASSERT_TRUE(test::WaitFor([&] { return finished.count() == 1; }));
    }

    QStringList DataFiles() const { return QDir(Exe.Path()).entryList(QDir::Files, QDir::Name); }

    test::TempDataDir Exe, User;
    FakeClock Clock;
    FakeSound Sound;
    FakeHotKeys HotKeys;
    ISession Session;
    FakeShell Shell;
    FakePower Power;
    FakeDisplay Display;
    FakeDesktopWindows Windows;
    FakeInput Input;
    FakeIconSource Icons;
    FakePictureFetch Pictures;
    FakeSensors Sensors;
    TBarServices Services { Clock, Sound, HotKeys, Session, Shell, Power, Display, Windows, Input, Icons,
        Pictures };
};

TEST_F(QuillbarTest, StartsWithDefaultsAndWritesNothingWhenNothingChanged)
{
    Exe.Write(QStringLiteral("quillbar.ini"), "");
    auto bar = Make();
    bar->FormCreate();
    EXPECT_EQ(bar->Locations().DataDir, Exe.Path());
    EXPECT_EQ(QDir::currentPath() + u'/', Exe.Path());
    EXPECT_EQ(bar->Settings().Rows, 2);
    EXPECT_EQ(bar->Buttons().size(), 16);
    EXPECT_EQ(bar->Icons().Count(), 16);
    EXPECT_EQ(bar->Display32().Width(), 304);
    EXPECT_EQ(bar->Display32().Height(), 72);
    EXPECT_FALSE(bar->State().Modified);
    // The default hot keys were registered.
    EXPECT_EQ(HotKeys.Registered.value(0), QKeyCombination(Qt::ControlModifier, Qt::Key_F1));

    bar->Show();
    EXPECT_TRUE(test::WaitFor([&] { return Sound.Played.contains(QStringLiteral(":/sounds/LTING.wav")); }));

    CloseAndFinish(*bar);
    EXPECT_EQ(DataFiles(), (QStringList { QStringLiteral("quillbar"), QStringLiteral("quillbar.ini") }));
    EXPECT_TRUE(Exe.Read(QStringLiteral("quillbar.ini")).isEmpty());
    EXPECT_TRUE(HotKeys.Registered.isEmpty());
    EXPECT_FALSE(bar->Window()->isVisible());
}

TEST_F(QuillbarTest, ShutdownSavesChangesOnlyWithSaveOnExit)
{
    Exe.Write(QStringLiteral("quillbar.ini"), "[Size]\r\nRows=3\r\n");
    {
        auto bar = Make();
        bar->FormCreate();
        EXPECT_EQ(bar->Buttons().size(), 24);
        bar->Settings().Cols = 4;
        bar->State().Modified = true;
        CloseAndFinish(*bar);
    }
    const QByteArray saved = Exe.Read(QStringLiteral("quillbar.ini"));
    EXPECT_TRUE(saved.startsWith("\xEF\xBB\xBF[Size]\r\nRows=3\r\nCols=4\r\n"))
        << saved.left(60).toStdString();
    EXPECT_TRUE(Exe.Exists(QStringLiteral("IconList.ini")));
    EXPECT_FALSE(Exe.Exists(QStringLiteral("Bitmaps.Stream"))); // the icons did not change

    Exe.Write(QStringLiteral("quillbar.ini"), "[Misc]\r\nSaveOnExit=0\r\n");
    {
        auto bar = Make();
        bar->FormCreate();
        bar->Settings().Cols = 5;
        bar->State().Modified = true;
        CloseAndFinish(*bar);
    }
    EXPECT_EQ(Exe.Read(QStringLiteral("quillbar.ini")), "[Misc]\r\nSaveOnExit=0\r\n");

    // "Save" writes whatever SaveOnExit says.
    auto bar = Make();
    bar->FormCreate();
    bar->Settings().Cols = 5;
    bar->SaveNow();
    EXPECT_TRUE(Exe.Read(QStringLiteral("quillbar.ini")).contains("Cols=5\r\n"));
    EXPECT_FALSE(bar->State().Modified);
}

TEST_F(QuillbarTest, InstalledProgramMigratesIntoTheUserFolderOnFirstRun)
{
    Exe.Write(QStringLiteral("quillbar.ini"), "[Size]\r\nCols=4\r\n");
    Exe.Write(QStringLiteral("IconList.ini"), "[1]\r\nType=Exec\r\nPath=/bin/true\r\n");
    TProgramFile program;
    program.SystemFolders = { Exe.Path() };
    auto bar = Make(program);
    bar->FormCreate();
    const QString data = User.FilePath(QStringLiteral("Zorv/Quillbar/"));
    EXPECT_EQ(bar->Locations().DataDir, data);
    EXPECT_EQ(QDir::currentPath() + u'/', data);
    EXPECT_EQ(bar->Settings().Cols, 4);
    EXPECT_EQ(bar->Buttons().value(0).Path, QStringLiteral("/bin/true"));
}

TEST_F(QuillbarTest, DamagedFilesNeverStopStartUp)
{
    QByteArray garbage(4096, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 7919) & 0xFF);
    Exe.Write(QStringLiteral("quillbar.ini"), garbage);
    Exe.Write(QStringLiteral("IconList.ini"), garbage);
    Exe.Write(QStringLiteral("Bitmaps.Stream"), QByteArray("\x03\0\0\0\x10\0\0\0BMgarbage", 18));
    auto bar = Make();
    bar->FormCreate();
    EXPECT_EQ(bar->Buttons().size(), 16);
    EXPECT_EQ(bar->Icons().Count(), 16);
    // Nothing was rewritten behind the user's back.
    EXPECT_EQ(Exe.Read(QStringLiteral("quillbar.ini")), garbage);
}

TEST_F(QuillbarTest, LayoutValuesOutOfTheDialogsRangesLoseNoButton)
{
    TButtonList stored;
    for (int i = 0; i < 160; ++i)
        stored << TButtonEntry { QStringLiteral("Exec"), QString(), QStringLiteral("/bin/b%1").arg(i + 1),
            QString(), QString(), QString() };
    const struct {
        const char* Size;
        int Buttons;
    } cases[] = {
        { "Banks=10", 160 },
        { "Rows=0", 160 },
        { "Rows=-3\r\nCols=0\r\nBanks=-1", 160 },
        { "Banks=0", 160 },
        { "Rows=100000", KMaxButtonListLength },
        { "Rows=2147483647\r\nCols=2147483647\r\nBanks=2147483647", KMaxButtonListLength },
        { "Rows=40\r\nCols=-2147483648", 160 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Size);
        SaveButtonList(Exe.Path(), stored);
        const QByteArray settings = QByteArray("[Size]\r\n") + c.Size
            + "\r\n[Position]\r\nCheviPos=-7\r\n[Skin]\r\nShowFrames=70000\r\n"
              "[Effect]\r\nIconPad=-40\r\nFontSize=100000\r\nTextBelow=1\r\n";
        Exe.Write(QStringLiteral("quillbar.ini"), settings);
        auto bar = Make();
        bar->FormCreate();
        EXPECT_EQ(bar->Buttons().size(), c.Buttons);
        EXPECT_GE(bar->Icons().Count(), bar->Buttons().size());
        EXPECT_LE(qint64(bar->Display32().Width()) * bar->Display32().Height(), 4096 * 4096);
        for (int page = 0; page < 12; ++page)
            bar->SwitcherClick();
        bar->SaveNow();
        EXPECT_EQ(LoadButtonList(Exe.Path(), 160), stored);
        const QByteArray saved = Exe.Read(QStringLiteral("quillbar.ini"));
        EXPECT_TRUE(saved.contains(c.Size)) << "the values are written back as read";
        EXPECT_TRUE(saved.contains("ShowFrames=65535\r\n"));
        EXPECT_TRUE(saved.contains("CheviPos=-7\r\n"));
        EXPECT_TRUE(saved.contains("FontSize=100000\r\n"));
    }
}

TEST_F(QuillbarTest, SessionEndClosesTheBarOnce)
{
    auto bar = Make();
    bar->FormCreate();
    bar->Show();
    QSignalSpy finished(bar.get(), &TQuillbar1::Finished);
    Q_EMIT Session.EndRequested();
    Q_EMIT Session.EndRequested();
    EXPECT_TRUE(bar->State().Closing);
    Clock.Advance(600);
    ASSERT_TRUE(test::WaitFor([&] { return finished.count() == 1; }));
    test::WaitFor([] { return false; }, 50);
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(QuillbarTest, AutoHideSlidesADockedBarToAStripAndHoverBringsItBack)
{
    // Docked in the top-right corner: +2000 prefers the top edge.
    auto bar = Started("[Misc]\r\nAutoHide=2000\r\nFadeIn=0\r\n");
    ASSERT_TRUE(test::WaitFor([&] { return bar->AutoHideRunning(); }));
    const QRect full = bar->Window()->geometry();
    const QRect area = bar->Layout().WorkArea;
    ASSERT_EQ(full.top(), area.top());
    ASSERT_EQ(full.right(), area.right());

    Input.Pointer = area.center(); // away from the bar
    bar->Timer1Timer(); // arms
    Clock.Advance(2001);
    bar->Timer1Timer(); // the delay has passed: slide up
    ASSERT_TRUE(bar->Docking().Sliding);
    Clock.Advance(375);
    bar->SlideTick();
    const QRect half = bar->Window()->geometry();
    EXPECT_EQ(half.width(), full.width());
    EXPECT_GT(half.height(), 1);
    EXPECT_LT(half.height(), full.height());
    Clock.Advance(375);
    bar->SlideTick();
    EXPECT_TRUE(bar->Docking().SlidOut);
    EXPECT_EQ(bar->Window()->geometry(), QRect(full.left(), full.top(), full.width(), 1));

    // The pointer on the remaining strip brings it back.
    Input.Pointer = QPoint(full.center().x(), full.top());
    bar->Timer1Timer();
    ASSERT_TRUE(bar->Docking().Sliding);
    Clock.Advance(750);
    bar->SlideTick();
    EXPECT_FALSE(bar->Docking().SlidOut);
    EXPECT_EQ(bar->Window()->geometry(), full);
}

TEST_F(QuillbarTest, SwitcherClickFlipsPagesOrSlidesASinglePage)
{
    auto bar = Started("[Size]\r\nBanks=3\r\n[Misc]\r\nFadeIn=0\r\nSlideSpeed=10\r\n");
    Sound.Played.clear();
    bar->SwitcherClick();
    bar->SwitcherClick();
    EXPECT_EQ(bar->CurPage(), 2);
    bar->SwitcherClick();
    EXPECT_EQ(bar->CurPage(), 0);
    EXPECT_EQ(Sound.Played.count(QStringLiteral(":/sounds/LTING.wav")), 3);

    bar->Settings().Banks = 1;
    const QRect full = bar->Window()->geometry();
    bar->SwitcherClick();
    EXPECT_TRUE(bar->Docking().SlidOut);
    // Collapsed to the switcher on the left: the strip's width in window pixels remains.
    EXPECT_EQ(bar->Window()->geometry().width(), bar->Layout().Switcher.ZoomWidth);
    EXPECT_EQ(bar->Window()->geometry().height(), full.height());
    EXPECT_EQ(Sound.Played.last(), QStringLiteral(":/sounds/GLICK.wav")); // SLOUT plays the glick

    bar->Settings().CheviCap = QStringLiteral("¤");
    bar->SwitcherClick();
    EXPECT_TRUE(bar->State().Closing);
}

TEST_F(QuillbarTest, AdminButtonShowsItsShieldInTheIconsCorner)
{
    Exe.Write(QStringLiteral("IconList.ini"), "[1]\r\nType=Exec\r\nPath=/bin/true\r\nFlags=Admin\r\n");
    auto bar = Make();
    bar->FormCreate();
    // The icon of cell 0 lies at (18, 2)-(50, 34); the shield takes its bottom-right quarter.
    const TBitmap32& page = bar->Display32();
    const TColor32 face = page.Pixel(30, 10);
    int shield = 0;
    for (int y = 26; y < 34; ++y)
        for (int x = 42; x < 50; ++x)
            shield += page.Pixel(x, y) != face;
    EXPECT_GT(shield, 16);
    // The same corner of an ordinary button is plain.
    for (int y = 26; y < 34; ++y)
        for (int x = 42 + 36; x < 50 + 36; ++x)
            EXPECT_EQ(page.Pixel(x, y), face) << x << "," << y;
}

// Files that cannot be read at all: a folder, or a pipe nobody writes, where a file should be.
// The bar starts with defaults, and none of them is replaced by a save.
TEST_F(QuillbarTest, UnreadableFilesNeitherStopStartUpNorGetOverwritten)
{
    const char* names[] = { "quillbar.ini", "IconList.ini", "Bitmaps.Stream" };
    for (const bool pipes : { false, true }) {
        SCOPED_TRACE(pipes ? "pipes" : "folders");
        for (const char* name : names) {
            const QString path = Exe.FilePath(QString::fromLatin1(name));
            QDir(path).removeRecursively();
            ASSERT_TRUE(
                pipes ? ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 : QDir().mkdir(path));
        }
        auto bar = Make();
        bar->FormCreate();
        EXPECT_EQ(bar->Buttons().size(), 16);
        EXPECT_EQ(bar->Icons().Count(), 16);
        bar->Show();
        bar->State().Modified = true;
        CloseAndFinish(*bar);
        // The settings take the place of a pipe, which held nothing; the buttons never take
        // the place of what they could not be read from.
        for (const char* name : names) {
            const QFileInfo left(Exe.FilePath(QString::fromLatin1(name)));
            if (!pipes || QByteArray(name) == "IconList.ini") {
                EXPECT_TRUE(left.exists() && !left.isFile()) << name;
            }
            QFile::remove(left.filePath());
        }
    }
}

// A slide runs from the event loop: what follows it (the caller's sound) comes at its end, and
// a slide that cannot start still ends like one, re-arming the timers.
TEST_F(QuillbarTest, WhatFollowsASlideComesAtItsEndAlsoWhenNothingSlides)
{
    auto bar = Started("[Misc]\r\nFadeIn=0\r\nAutoHide=2000\r\n");
    ASSERT_TRUE(test::WaitFor([&] { return bar->AutoHideRunning(); }));
    int followed = 0;
    bar->Docking().SlideEdge = SlideTop;
    ASSERT_TRUE(bar->DoSlide([&] { ++followed; }));
    EXPECT_EQ(followed, 0);
    EXPECT_FALSE(bar->AutoHideRunning());
    Clock.Advance(750);
    bar->SlideTick();
    EXPECT_TRUE(bar->Docking().SlidOut);
    EXPECT_EQ(followed, 1);
    EXPECT_TRUE(bar->AutoHideRunning());

    bar->Docking().SlideEdge = 7; // no edge at all
    bar->StopDockTimers();
    EXPECT_FALSE(bar->DoSlide([&] { ++followed; }));
    EXPECT_EQ(followed, 2);
    EXPECT_TRUE(bar->AutoHideRunning());
}

// A display change brings a slid-out bar back in and then puts it where the settings file has it,
// dropping a move that was not saved.
TEST_F(QuillbarTest, DisplayChangeWhileSlidOutPlacesTheBarOnceItIsBack)
{
    auto bar = Started("[Misc]\r\nFadeIn=0\r\n");
    const QRect saved = bar->Window()->geometry();
    bar->StartWindowMove(QPoint(10, 10));
    bar->FollowPointer(QPoint(400, 300), {});
    bar->EndMoveLoop();
    const QRect moved = bar->Window()->geometry();
    ASSERT_NE(moved, saved);
    bar->Docking().SlideEdge = SlideToSwitcher;
    bar->DoSlide({});
    Clock.Advance(750);
    bar->SlideTick();
    ASSERT_TRUE(bar->Docking().SlidOut);

    bar->DisplayChanged();
    ASSERT_TRUE(bar->Docking().Sliding);
    QCoreApplication::processEvents(); // the desktop's other business goes on meanwhile
    Clock.Advance(750);
    bar->SlideTick();
    EXPECT_FALSE(bar->Docking().SlidOut);
    EXPECT_TRUE(test::WaitFor([&] { return bar->Window()->geometry() == saved; }, 2000))
        << bar->Window()->geometry().x() << "," << bar->Window()->geometry().y();
}

// During the fade-in the fade alone sets the opacity; auto-opacity starts after it.
TEST_F(QuillbarTest, AutoOpacityWaitsForTheEndOfTheFadeIn)
{
    Exe.Write(
        QStringLiteral("quillbar.ini"), "[Misc]\r\nFadeIn=1\r\n[Skin]\r\nAutoOpaque=3000\r\nOpacity=140\r\n");
    auto bar = Make();
    bar->FormCreate();
    bar->Show();
    ASSERT_TRUE(test::WaitFor([&] { return Sound.Played.contains(QStringLiteral(":/sounds/LTING.wav")); }));
    EXPECT_FALSE(bar->AutoOpacityRunning());
    bar->RestartTimers(); // as a key press or a menu would
    EXPECT_FALSE(bar->AutoOpacityRunning());
    Clock.Advance(800);
    EXPECT_TRUE(test::WaitFor([&] { return bar->AutoOpacityRunning(); }));
    EXPECT_EQ(bar->Docking().CurAlpha, 140);
}

// F1 held makes a switcher click a page flip even on a one-page bar. The bar seldom has the
// focus, so the key is asked of the keyboard itself.
TEST_F(QuillbarTest, SwitcherClickWithF1HeldFlipsInsteadOfSliding)
{
    auto bar = Started("[Misc]\r\nFadeIn=0\r\nSlideSpeed=10\r\n");
    Input.HeldKeys.insert(Qt::Key_F1);
    bar->SwitcherClick();
    EXPECT_FALSE(bar->Docking().SlidOut);
    Input.HeldKeys.clear();
    bar->SwitcherClick();
    EXPECT_TRUE(bar->Docking().SlidOut);
}

// Loading the fonts would hold up the first picture: it goes to the screen without the switcher's
// arrow, and the first activation, which follows it, adds the arrow and changes nothing else.
TEST_F(QuillbarTest, FirstPictureLeavesOnlyTheArrowForLater)
{
    Exe.Write(QStringLiteral("quillbar.ini"), "[Misc]\r\nFadeIn=0\r\n");
    auto bar = Make();
    bar->FormCreate();
    const TBitmap32 first = bar->Display32();
    bar->Show();
    ASSERT_TRUE(test::WaitFor([&] { return Sound.Played.contains(QStringLiteral(":/sounds/LTING.wav")); }));
    const TBitmap32& whole = bar->Display32();
    ASSERT_EQ(first.Width(), whole.Width());
    ASSERT_EQ(first.Height(), whole.Height());
    const QRect arrow = bar->Layout().Switcher.NRect;
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < whole.Height(); ++y)
        for (int x = 0; x < whole.Width(); ++x)
            if (first.Pixel(x, y) != whole.Pixel(x, y))
                ++(arrow.contains(x, y) ? inside : outside);
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
    CloseAndFinish(*bar);
}

// The one-second tick runs all day. Each tick asks the desktop once for the pointer, the buttons
// and the Pause key; whether the desktop is shown only when that could bring the bar forward;
// the idle time only while the pointer rests on the switcher. The answers still do their work.
TEST_F(QuillbarTest, OneSecondTickAsksOnlyWhatThatSecondNeeds)
{
    struct TCase {
        QByteArray Ini;
        bool OnSwitcher;
        int DesktopQuestions;
        int IdleQuestions;
    };
    const TCase cases[] = {
        { "[Misc]\r\nFadeIn=0\r\n", false, 0, 0 },
        { "[Misc]\r\nFadeIn=0\r\nShowOnWinD=1\r\nOnTop=1\r\n", false, 0, 0 },
        { "[Misc]\r\nFadeIn=0\r\nShowOnWinD=1\r\nOnTop=0\r\n", false, 1, 0 },
        { "[Misc]\r\nFadeIn=0\r\n", true, 0, 1 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Ini.toStdString() + (c.OnSwitcher ? "pointer on the switcher" : "pointer away"));
        Exe.Write(QStringLiteral("quillbar.ini"), c.Ini);
        auto bar = Make();
        bar->FormCreate();
        bar->Show();
        const QRect window = bar->Window()->geometry();
        // The switcher is the strip at the bar's left end.
        Input.Pointer = c.OnSwitcher ? QPoint(window.left() + 2, window.center().y())
                                     : window.bottomRight() + QPoint(50, 50);
        Display.Idle = 20;
        Display.KeepAwake.clear();
        Input.Questions = 0;
        Shell.DesktopQuestions = 0;
        Display.IdleQuestions = 0;
        bar->Timer3Timer();
        EXPECT_EQ(Input.Questions, 1);
        EXPECT_EQ(Shell.DesktopQuestions, c.DesktopQuestions);
        EXPECT_EQ(Display.IdleQuestions, c.IdleQuestions);
        // A pointer resting on the switcher keeps the machine awake.
        EXPECT_EQ(Display.KeepAwake, c.OnSwitcher ? QList<bool> { true } : QList<bool> {});
        CloseAndFinish(*bar);
    }

    // Pause held over two ticks brings the bar forward with its cue.
    Exe.Write(QStringLiteral("quillbar.ini"), "[Misc]\r\nFadeIn=0\r\n");
    auto bar = Make();
    bar->FormCreate();
    bar->Show();
    Input.Pointer = bar->Window()->geometry().bottomRight() + QPoint(50, 50);
    Input.HeldKeys.insert(Qt::Key_Pause);
    Sound.Played.clear();
    bar->Timer3Timer();
    EXPECT_FALSE(Sound.Played.contains(QStringLiteral(":/sounds/GLICK.wav")));
    bar->Timer3Timer();
    EXPECT_TRUE(Sound.Played.contains(QStringLiteral(":/sounds/GLICK.wav")));
    Input.HeldKeys.clear();
}

// The live tiles on the one-second tick: the battery is read on the tenth seconds, a countdown
// found on the page starts paused, runs after a click and rings once at its end.
TEST_F(QuillbarTest, OneSecondTickRunsTheLiveTiles)
{
    Exe.Write(QStringLiteral("IconList.ini"),
        "[1]\r\nType=Exec\r\nPath=BattPower\r\n[2]\r\nType=Exec\r\nPath=CountDown\r\nParams=3\r\n");
    Sensors.BatteryValue = TBatteryState { 40, false, false };
    Services.Sensors = &Sensors;
    Clock.SetNow(QDateTime(QDate(2026, 1, 5), QTime(12, 0, 0)));
    auto bar = Started("[Misc]\r\nFadeIn=0\r\n");
    Input.Pointer = bar->Window()->geometry().bottomRight() + QPoint(50, 50);
    EXPECT_EQ(bar->LiveTiles().CountDownValue, -3);
    EXPECT_EQ(bar->Icons().GetBitmap(1).Width(), bar->Layout().IconW); // painted paused
    EXPECT_EQ(Sensors.BatteryReads, 1); // asked when the tile was found

    bar->Timer3Timer();
    EXPECT_EQ(Sensors.BatteryReads, 2);
    EXPECT_EQ(bar->LiveTiles().BatteryPercent, 40);

    bar->CountDownClick();
    EXPECT_EQ(bar->LiveTiles().CountDownValue, 3);
    const QImage paused = bar->Icons().GetBitmap(1).ToImage();
    Sound.Played.clear();
    for (int i = 0; i < 5; ++i) {
        Clock.Advance(1000);
        bar->Timer3Timer();
        if (i == 0) {
            EXPECT_NE(bar->Icons().GetBitmap(1).ToImage(), paused)
                << "the running countdown was not repainted";
        }
    }
    EXPECT_EQ(bar->LiveTiles().CountDownValue, -1);
    EXPECT_TRUE(test::WaitFor([&] { return Sound.Played.count(QStringLiteral(":/sounds/LTING.wav")) >= 1; }));
    EXPECT_EQ(Sound.Played.count(QStringLiteral(":/sounds/LTING.wav")), 1);
    EXPECT_EQ(Sensors.BatteryReads, 2); // not before the next tenth second

    // Given a new time in the properties dialog, the run-down countdown stands paused at it.
    bar->EditButton(1);
    ASSERT_NE(bar->IcoProp(), nullptr);
    bar->IcoProp()->ParamEdit()->setText(QStringLiteral("5"));
    bar->IcoProp()->SaveButtonClick();
    EXPECT_EQ(bar->Buttons()[1].Params, QStringLiteral("5"));
    EXPECT_EQ(bar->LiveTiles().CountDownValue, -5);
    CloseAndFinish(*bar);
}

// The countdown's own sound plays when it runs down, whatever the cue of the same name plays.
TEST_F(QuillbarTest, RunDownCountdownPlaysItsOwnSound)
{
    Exe.Write(QStringLiteral("IconList.ini"), "[1]\r\nType=Exec\r\nPath=CountDown\r\nParams=3\r\n");
    Exe.Write(QStringLiteral("Sounds/Alarm.wav"), "RIFF");
    struct TCase {
        const char* Sounds;
        const char* Played;
    };
    const TCase cases[] = {
        { "Chevron=<NONE>\r\nTimeIsUp=LTING\r\n", ":/sounds/LTING.wav" },
        { "BtnDown=Alarm.wav\r\nTimeIsUp=CLICK\r\n", ":/sounds/CLICK.wav" },
        { "Chevron=CLICK\r\nTimeIsUp=Alarm.wav\r\n", "Sounds/Alarm.wav" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Sounds);
        auto bar = Started(QByteArray("[Misc]\r\nFadeIn=0\r\n[Sounds]\r\n") + c.Sounds);
        Input.Pointer = bar->Window()->geometry().bottomRight() + QPoint(50, 50);
        bar->CountDownClick();
        ASSERT_EQ(bar->LiveTiles().CountDownValue, 3);
        Sound.Played.clear();
        for (int i = 0; i < 4; ++i) {
            Clock.Advance(1000);
            bar->Timer3Timer();
        }
        ASSERT_EQ(bar->LiveTiles().CountDownValue, -1);
        // The start's own cue may come in between: only the countdown's sound is looked for.
        const QString expected = QString::fromLatin1(c.Played).startsWith(u':')
            ? QString::fromLatin1(c.Played)
            : Exe.FilePath(QString::fromLatin1(c.Played));
        EXPECT_TRUE(test::WaitFor([&] { return Sound.Played.contains(expected); }))
            << Sound.Played.join(u' ').toStdString();
        EXPECT_EQ(Sound.Played.count(expected), 1);
        CloseAndFinish(*bar);
    }
}

// A clock that is dragged away or deleted takes its last picture along into its image slot (its
// own picture is a placeholder while the layer shows the clock).
TEST_F(QuillbarTest, DetachedClockLeavesItsPictureInItsSlot)
{
    Exe.Write(QStringLiteral("IconList.ini"), "[3]\r\nType=Exec\r\nPath=AnalogClock\r\n");
    auto bar = Started("[Misc]\r\nFadeIn=0\r\n");
    Input.Pointer = bar->Window()->geometry().bottomRight() + QPoint(50, 50);
    ASSERT_EQ(bar->Tiles().ClockButton, 2);
    bar->ButtonImage(2).SetSize(1, 1);
    bar->Timer3Timer();
    // Not hovered: the slot keeps its placeholder, the layer shows the clock.
    EXPECT_EQ(bar->Icons().GetBitmap(2).Width(), 1);

    bar->DetachClock(1); // not the clock
    EXPECT_EQ(bar->Icons().GetBitmap(2).Width(), 1);
    bar->DetachClock(2);
    const TBitmap32& picture = bar->Icons().GetBitmap(2);
    ASSERT_EQ(picture.Width(), bar->Layout().IconW);
    // The face's white middle, the clock's own pixels.
    EXPECT_EQ(AlphaOf(picture.Pixel(picture.Width() / 2, picture.Height() / 4)), 255);
    CloseAndFinish(*bar);
}

// The hovered clock shows enlarged: each tick puts its picture into the hover layer.
TEST_F(QuillbarTest, HoveredClockShowsEnlargedAndTicking)
{
    Exe.Write(QStringLiteral("IconList.ini"), "[3]\r\nType=Exec\r\nPath=AnalogClock\r\n");
    auto bar = Started("[Misc]\r\nFadeIn=0\r\n");
    bar->ButtonImage(2).SetSize(1, 1);
    const QPoint cell(16 + 2 * 36 + 18, 18);
    Input.Pointer = bar->Window()->mapToGlobal(cell);
    QTest::mouseMove(bar->Window(), cell);
    ASSERT_EQ(bar->Pointer().HoverCell, 2);
    bar->Timer3Timer();
    ASSERT_TRUE(bar->FloatLayer().Visible);
    const TBitmap32 first = bar->FloatLayer().Bitmap;
    EXPECT_GT(first.Width(), bar->Layout().IconW); // enlarged
    Clock.Advance(60000); // the minute hand moves
    bar->Timer3Timer();
    EXPECT_NE(bar->FloatLayer().Bitmap, first);
    CloseAndFinish(*bar);
}

// The hint: the pointer comes to rest on a button, the timer's tick shows the button's hint in
// the bar's hint window, the next tick hides it; with Caps Lock on it shows the raw entry.
TEST_F(QuillbarTest, PointerRestingOnAButtonShowsItsHint)
{
    auto bar = Started("[Misc]\r\nFadeIn=0\r\n");
    bar->Buttons()[3].BType = QStringLiteral("Exec");
    bar->Buttons()[3].Path = QStringLiteral("/bin/true");
    bar->Buttons()[3].Hint = QStringLiteral("Three");
    const QPoint cell(16 + 3 * 36 + 18, 18);
    Input.Pointer = bar->Window()->mapToGlobal(cell);
    QTest::mouseMove(bar->Window(), cell);
    ASSERT_TRUE(bar->HintTimerRunning());

    bar->HintTimerTimer();
    ASSERT_NE(bar->HintWindow(), nullptr);
    EXPECT_TRUE(bar->HintWindow()->isVisible());
    EXPECT_EQ(bar->HintWindow()->Text(), QStringLiteral("Three"));
    EXPECT_FALSE(bar->HintWindow()->isActiveWindow());
    EXPECT_TRUE(bar->HintTimerRunning()); // to hide it
    bar->HintTimerTimer();
    EXPECT_FALSE(bar->HintWindow()->isVisible());
    EXPECT_FALSE(bar->HintTimerRunning());

    Input.Held.CapsLockOn = true;
    bar->HintTimerTimer();
    EXPECT_EQ(bar->HintWindow()->Text(), QStringLiteral("/bin/true\u00A6Three"));
    Input.Held.CapsLockOn = false;

    // Leaving the bar hides the hint.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(bar->Window(), &leave);
    EXPECT_FALSE(bar->HintWindow()->isVisible());
    CloseAndFinish(*bar);
}

// The one-second tick raises the time signal every ShowTime minutes, once each, on the clock.
TEST_F(QuillbarTest, TimeSignalAtEachQuarterHourOnce)
{
    Clock.SetNow(QDateTime(QDate(2026, 12, 13), QTime(14, 14, 58)));
    auto bar = Started("[Misc]\r\nFadeIn=0\r\nCheckForUpdates=0\r\n[Popup]\r\nShowTime=15\r\nTimeParams= "
                       "\"Delay:100\" \r\n");
    const auto titles = [&] {
        QStringList t;
        for (const TMyPopup* p : bar->Popups()->AllPopups())
            t << p->Popup().Title + u'/' + QString::number(p->Popup().Delay);
        return t;
    };
    QStringList seen;
    for (int s = 0; s < 20 * 60; ++s) {
        bar->Timer3Timer();
        if (titles().size() > seen.size())
            seen << Clock.Now().time().toString(QStringLiteral("hh:mm:ss"));
        Clock.Advance(1000);
    }
    EXPECT_EQ(seen, (QStringList { QStringLiteral("14:15:00"), QStringLiteral("14:30:00") }));
    // The extra parameters come last and win.
    EXPECT_EQ(titles().value(0), QStringLiteral("Time check/100"));
    CloseAndFinish(*bar);
}

// A drag ends the one-second tick early: the time signal due meanwhile comes with the first
// tick after the drag.
TEST_F(QuillbarTest, TimeSignalWaitsForTheEndOfADrag)
{
    Clock.SetNow(QDateTime(QDate(2026, 12, 13), QTime(14, 14, 58)));
    auto bar = Started("[Misc]\r\nFadeIn=0\r\nCheckForUpdates=0\r\n[Popup]\r\nShowTime=15\r\n");
    Input.Pointer = bar->Window()->geometry().bottomRight() + QPoint(50, 50);
    bar->Pointer().Dragging = true;
    for (int s = 0; s < 10; ++s) {
        bar->Timer3Timer();
        Clock.Advance(1000);
    }
    EXPECT_TRUE(bar->Popups()->AllPopups().isEmpty()) << "a popup during the drag";
    bar->Pointer().Dragging = false;
    bar->Timer3Timer();
    EXPECT_EQ(bar->Popups()->AllPopups().size(), 1);
    CloseAndFinish(*bar);
}

// The update check asks the version file once at start and keeps its text; off, it asks
// nothing.
TEST_F(QuillbarTest, UpdateCheckOnceAtStart)
{
    test::FakeHttpServer server;
    server.Set(QStringLiteral("/Quillbar.ver"), " 1.2.3\r\n");
    qputenv("QUILLBAR_VERSION_URL", (server.Base() + QStringLiteral("/Quillbar.ver")).toUtf8());
    {
        auto bar = Started("[Misc]\r\nFadeIn=0\r\nCheckForUpdates=1\r\n");
        EXPECT_TRUE(test::WaitFor([&] { return bar->RemoteVersion() == QStringLiteral("1.2.3"); }, 10000))
            << bar->RemoteVersion().toStdString();
        EXPECT_EQ(server.Paths(), QStringList { QStringLiteral("/Quillbar.ver") });
        CloseAndFinish(*bar);
    }
    {
        auto bar = Started("[Misc]\r\nFadeIn=0\r\nCheckForUpdates=0\r\n");
        test::WaitFor([] { return false; }, 300);
        EXPECT_EQ(bar->RemoteVersion(), QString());
        EXPECT_EQ(server.Paths().size(), 1);
        CloseAndFinish(*bar);
    }
    // A failed check shows "Unknown", also when the server answers with a page of its own.
    for (const QByteArray& page : { QByteArray(), QByteArray("<html><body>Not Found</body></html>") }) {
        server.Set(QStringLiteral("/Quillbar.ver"), { 404, page, {}, false });
        auto bar = Started("[Misc]\r\nFadeIn=0\r\nCheckForUpdates=1\r\n");
        EXPECT_TRUE(test::WaitFor([&] { return bar->RemoteVersion() == QStringLiteral("Unknown"); }, 10000))
            << bar->RemoteVersion().toStdString();
        CloseAndFinish(*bar);
    }
    qunsetenv("QUILLBAR_VERSION_URL");
}

// Once shutdown has begun, "Save" and "Reload" find no settings store and do nothing.
TEST_F(QuillbarTest, SaveAndReloadAfterShutdownDoNothing)
{
    Exe.Write(QStringLiteral("IconList.ini"), "");
    auto bar = Make();
    bar->FormCreate();
    bar->Show();
    CloseAndFinish(*bar);
    bar->MenuClick(QStringLiteral("Save"));
    bar->MenuClick(QStringLiteral("Reload"));
    bar->SaveNow();
    bar->Reload();
    EXPECT_EQ(DataFiles(), (QStringList { QStringLiteral("IconList.ini"), QStringLiteral("quillbar") }));
    EXPECT_TRUE(Exe.Read(QStringLiteral("IconList.ini")).isEmpty());
}

// "Undo last changes" while the preferences are open: the dialog shows the settings read back,
// so leaving one of its edits afterwards does not bring an undone value back.
TEST_F(QuillbarTest, ReloadWithThePreferencesOpenShowsTheSettingsReadBack)
{
    auto bar = Started("[Misc]\r\nFadeIn=0\r\nCheckForUpdates=0\r\n[Popup]\r\nShowTime=15\r\n"
                       "GenParams=\"Delay:8000\"\r\n");
    bar->ShowPreferences();
    TConfigBox1* box = bar->ConfigBox();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());
    const struct {
        const char* Edit;
        QString Typed;
        QString ReadBack;
    } cases[] = {
        { "ShowTimeEdit", QStringLiteral("7"), QStringLiteral("15") },
        { "GenParamsEdit", QStringLiteral("\"Pulse:1\""), QStringLiteral("\"Delay:8000\"") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Edit);
        auto* edit = box->findChild<QLineEdit*>(QLatin1String(c.Edit));
        ASSERT_NE(edit, nullptr);
        edit->setText(c.Typed);
        Q_EMIT edit->editingFinished();
        // Taken on: the one setting the edit stands for holds what was typed.
        ASSERT_TRUE(
            bar->Settings().ShowTime == c.Typed.toInt() || bar->Settings().GenParams.trimmed() == c.Typed);
        bar->MenuClick(QStringLiteral("Reload"));
        EXPECT_EQ(bar->Settings().ShowTime, 15);
        EXPECT_EQ(bar->Settings().GenParams.trimmed(), QStringLiteral("\"Delay:8000\""));
        EXPECT_EQ(edit->text(), c.ReadBack);
        Q_EMIT edit->editingFinished();
        EXPECT_EQ(bar->Settings().ShowTime, 15);
        EXPECT_EQ(bar->Settings().GenParams.trimmed(), QStringLiteral("\"Delay:8000\""));
    }
}

// A UDP port changed in the preferences and then undone: popups from the network arrive on the
// port read back.
TEST_F(QuillbarTest, ReloadListensAgainOnTheUdpPortReadBack)
{
    // Two free ports, told apart while both are held.
    quint16 ports[2];
    {
        QUdpSocket probes[2];
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(probes[i].bind(QHostAddress::LocalHost, 0));
            ports[i] = probes[i].localPort();
        }
    }
    auto bar = Started("[Misc]\r\nFadeIn=0\r\nCheckForUpdates=0\r\n[Popup]\r\nShowTime=0\r\nUDPPort="
        + QByteArray::number(ports[0]) + "\r\n");
    bar->ShowPreferences();
    QLineEdit* edit = bar->ConfigBox()->UdpPortEdit();
    edit->setText(QString::number(ports[1]));
    Q_EMIT edit->editingFinished();
    ASSERT_EQ(bar->Settings().UDPPort, ports[1]);
    bar->MenuClick(QStringLiteral("Reload"));
    ASSERT_EQ(bar->Settings().UDPPort, ports[0]);

    QUdpSocket sender;
    ASSERT_GT(sender.writeDatagram("\"Title:From afar\" \"@EOF\"", QHostAddress::LocalHost, ports[0]), 0);
    ASSERT_TRUE(test::WaitFor([&] { return !bar->Popups()->OpenPopups().isEmpty(); }));
}

// A new user meets the desktop's own choices, the trash and the home folder on the first page;
// they are saved like any change, and a data folder that exists is left as it is.
TEST_F(QuillbarTest, FirstStartFillsTheFirstPageFromTheDesktop)
{
    const QString browser = QStringLiteral("org.example.Browser.desktop");
    const QString trash = QStringLiteral("::{645FF040-5081-101B-9F08-00AA002F954E}");
    Icons.Choices = { browser, QStringLiteral("org.example.Editor.desktop") };
    QImage logo(64, 64, QImage::Format_ARGB32);
    logo.fill(0xFF2080F0);
    Icons.Apps[browser] = { logo, {} };
    Icons.Names[QStringLiteral("shell:AppsFolder\\") + browser] = QStringLiteral("Browser");
    Icons.Names[trash] = QStringLiteral("Trash");
    Icons.ClassIds[QStringLiteral("{645FF040-5081-101B-9F08-00AA002F954E}")] = { logo, {} };

    const QStringList paths { QStringLiteral("shell:AppsFolder\\") + browser,
        QStringLiteral("shell:AppsFolder\\org.example.Editor.desktop"), trash, QDir::homePath() };
    {
        auto bar = Make();
        bar->FormCreate();
        for (int i = 0; i < paths.size(); ++i) {
            EXPECT_EQ(bar->Buttons()[i].BType, QStringLiteral("Exec")) << i;
            EXPECT_EQ(bar->Buttons()[i].Path, paths[i]) << i;
        }
        EXPECT_TRUE(bar->Buttons()[paths.size()].IsEmpty());
        EXPECT_EQ(bar->Buttons()[0].Hint, QStringLiteral("Browser"));
        EXPECT_EQ(bar->Buttons()[2].Hint, QStringLiteral("Trash"));
        EXPECT_EQ(bar->Buttons()[3].Hint, QDir(QDir::homePath()).dirName());
        const int side = bar->Layout().IconW;
        EXPECT_EQ(bar->Icons().GetBitmap(0), TBitmap32(side, side, 0xFF2080F0));
        EXPECT_TRUE(bar->State().Modified);
        bar->Show();
        CloseAndFinish(*bar);
    }
    ASSERT_TRUE(Exe.Exists(QStringLiteral("IconList.ini")));

    // The next start finds the folder and fills nothing.
    Icons.Choices = { QStringLiteral("org.example.Other.desktop") };
    auto bar = Make();
    bar->FormCreate();
    for (int i = 0; i < paths.size(); ++i)
        EXPECT_EQ(bar->Buttons()[i].Path, paths[i]) << i;
    EXPECT_FALSE(bar->State().Modified);
}

// "Save" and "Reload" of the menu: the one writes what changed, the other takes it back.
TEST_F(QuillbarTest, SaveAndReloadCommands)
{
    auto bar = Started("[Misc]\r\nFadeIn=0\r\n");
    bar->Settings().Cols = 4;
    bar->State().Modified = true;
    bar->MenuClick(QStringLiteral("Reload"));
    EXPECT_EQ(bar->Settings().Cols, 8);
    EXPECT_FALSE(bar->State().Modified);

    bar->Settings().Cols = 6;
    bar->State().Modified = true;
    Sound.Played.clear();
    bar->MenuClick(QStringLiteral("Save"));
    EXPECT_TRUE(Exe.Read(QStringLiteral("quillbar.ini")).contains("Cols=6\r\n"));
    EXPECT_FALSE(bar->State().Modified);
    EXPECT_EQ(Sound.Played, QStringList { QStringLiteral(":/sounds/CLICK.wav") });
}

// "Save" that cannot write the button pictures (their file's name is taken by a folder) keeps
// the changes unsaved and says so in a popup; the settings are still written.
TEST_F(QuillbarTest, SaveThatCannotWriteKeepsTheChangesAndSaysSo)
{
    auto bar = Started("[Misc]\r\nFadeIn=0\r\n");
    ASSERT_TRUE(QDir(Exe.Path()).mkpath(QStringLiteral("Bitmaps.Stream/x")));
    // The brightness tile brings a picture of its own onto the third button.
    const QPoint cell(16 + 2 * 36 + 18, 18);
    QTest::mousePress(bar->Window(), Qt::RightButton, {}, cell);
    QTest::mouseRelease(bar->Window(), Qt::RightButton, {}, cell);
    ASSERT_TRUE(bar->ContextMenu()->IsOpen());
    bar->ContextMenu()->Item(QStringLiteral("Brightness"))->trigger();
    bar->ContextMenu()->Close();
    ASSERT_TRUE(bar->State().Modified);

    bar->MenuClick(QStringLiteral("Save"));
    EXPECT_TRUE(bar->State().Modified);
    EXPECT_TRUE(Exe.Read(QStringLiteral("IconList.ini")).contains("Brightness"));
    ASSERT_NE(bar->Popups(), nullptr);
    const QList<TMyPopup*> shown = bar->Popups()->AllPopups();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.front()->Popup().Title, QStringLiteral("Not saved"));

    // With the folder gone the next "Save" writes everything and is quiet.
    ASSERT_TRUE(QDir(Exe.Path() + QStringLiteral("/Bitmaps.Stream")).removeRecursively());
    bar->MenuClick(QStringLiteral("Save"));
    EXPECT_FALSE(bar->State().Modified);
    EXPECT_TRUE(QFileInfo(Exe.Path() + QStringLiteral("/Bitmaps.Stream")).isFile());
    EXPECT_EQ(bar->Popups()->AllPopups().size(), 1);
}

// A right click on a button opens the context menu for that button; while it is open nothing
// re-arms the auto-hide, its end does; its items act on the button the click was on.
TEST_F(QuillbarTest, RightClickOpensTheMenuForTheButton)
{
    auto bar = Started("[Misc]\r\nFadeIn=0\r\nAutoHide=2000\r\n");
    ASSERT_TRUE(test::WaitFor([&] { return bar->AutoHideRunning(); }));
    bar->Buttons()[3].BType = QStringLiteral("Exec");
    bar->Buttons()[3].Path = QStringLiteral("/bin/true");
    TContextMenu* menu = bar->ContextMenu();
    ASSERT_NE(menu, nullptr);
    // Cell i of the first row of the 2 x 8 bar with its switcher on the left.
    const auto cell = [](int i) { return QPoint(16 + i * 36 + 18, 18); };
    const auto rightClick = [&](int i) {
        QTest::mousePress(bar->Window(), Qt::RightButton, {}, cell(i));
        QTest::mouseRelease(bar->Window(), Qt::RightButton, {}, cell(i));
    };

    rightClick(3);
    ASSERT_TRUE(menu->IsOpen());
    EXPECT_TRUE(menu->Item(QStringLiteral("IconSubM"))->isVisible());
    EXPECT_FALSE(menu->Item(QStringLiteral("SpecSubM"))->isVisible());
    EXPECT_FALSE(bar->AutoHideRunning());
    bar->RestartTimers(); // as the end of a slide would
    EXPECT_FALSE(bar->AutoHideRunning());
    menu->Close();
    EXPECT_TRUE(bar->AutoHideRunning());

    rightClick(4);
    ASSERT_TRUE(menu->IsOpen());
    EXPECT_FALSE(menu->Item(QStringLiteral("IconSubM"))->isVisible());
    EXPECT_TRUE(menu->Item(QStringLiteral("SpecSubM"))->isVisible());
    menu->Item(QStringLiteral("AnalogClock"))->trigger();
    menu->Close();
    EXPECT_EQ(bar->Buttons()[4].Path, QStringLiteral("AnalogClock"));
    EXPECT_EQ(bar->Tiles().ClockButton, 4);
    EXPECT_TRUE(bar->State().Modified);

    // The brightness tile brings its own picture, which its item shows too.
    EXPECT_FALSE(menu->Item(QStringLiteral("Brightness"))->icon().isNull());
    rightClick(5);
    menu->Item(QStringLiteral("Brightness"))->trigger();
    menu->Close();
    const TBitmap32& star = bar->Icons().GetBitmap(5);
    EXPECT_EQ(star.Width(), 64);
    EXPECT_EQ(star.Pixel(0, 0) >> 24, 0u);
    EXPECT_EQ(star.Pixel(32, 33) >> 24, 255u);

    rightClick(3);
    ASSERT_TRUE(menu->IsOpen());
    EXPECT_TRUE(menu->Item(QStringLiteral("Reload"))->isVisible());
    menu->Item(QStringLiteral("Delete"))->trigger();
    menu->Close();
    EXPECT_TRUE(bar->Buttons()[3].IsEmpty());

    // Without ShowMenu, or on the switcher, no menu.
    rightClick(-1);
    EXPECT_FALSE(menu->IsOpen());
    bar->Settings().ShowMenu = false;
    rightClick(3);
    EXPECT_FALSE(menu->IsOpen());

    // The bar may go while its menu is open.
    bar->Settings().ShowMenu = true;
    rightClick(3);
    ASSERT_TRUE(menu->IsOpen());
    bar.reset();
}

// Menu items named by an icon reference show the icon the icon source finds for it.
TEST_F(QuillbarTest, MenuItemsShowTheIconsOfTheirReferences)
{
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(0xFF20A040);
    // The menu asks at its own icon size, which follows the screen.
    for (int size = 8; size <= 128; ++size)
        Icons.FileIcons[QStringLiteral("wmploc.DLL#20#%1").arg(size)] = { picture, {} };
    auto bar = Started("[Misc]\r\nFadeIn=0\r\n");
    TContextMenu* menu = bar->ContextMenu();
    ASSERT_NE(menu, nullptr);
    const QIcon magnifier = menu->Item(QStringLiteral("Magnifier"))->icon();
    ASSERT_FALSE(magnifier.isNull());
    EXPECT_EQ(magnifier.pixmap(QSize(16, 16)).toImage().pixel(8, 8), 0xFF20A040u);
    EXPECT_TRUE(Icons.Asked.contains(
        QStringLiteral("FileIcon(wmploc.DLL#20#%1,%1)").arg(bar->Layout().MenuIconSizePx)));
    // A reference the source has nothing for leaves its item without a picture.
    EXPECT_TRUE(menu->Item(QStringLiteral("Save"))->icon().isNull());
}

// A wheel or touchpad that reports a notch in small steps scales a dragged icon outside the bar
// as a notched wheel does.
TEST_F(QuillbarTest, FineWheelStepsScaleADraggedIconOutsideTheBar)
{
    auto bar = Make();
    bar->FormCreate();
    bar->Show();
    bar->Pointer().Dragging = true;
    Input.Pointer = bar->Window()->geometry().bottomLeft() + QPoint(0, 200);
    for (int step = 0; step < 4; ++step) {
        QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(0, 30), QPoint(0, 30), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(bar->Window(), &wheel);
    }
    EXPECT_DOUBLE_EQ(bar->Pointer().Rubber.ExtraScale, KExtraScaleStep);
    bar->Pointer().Dragging = false;
}

// The notification-area icon follows ShowTrayIcon; its click brings a slid-out bar back.
TEST_F(QuillbarTest, TrayIconFollowsItsSettingAndItsClickBringsTheBarBack)
{
    Exe.Write(QStringLiteral("quillbar.ini"), "[Misc]\r\nFadeIn=0\r\nSlideSpeed=10\r\n");
    {
        auto bar = Make();
        bar->FormCreate();
        EXPECT_EQ(bar->TrayIcon(), nullptr) << "made though never asked for";
    }
    auto bar = Started("[Misc]\r\nFadeIn=0\r\nSlideSpeed=10\r\nShowTrayIcon=1\r\n");
    ASSERT_NE(bar->TrayIcon(), nullptr);
    EXPECT_TRUE(bar->TrayIcon()->isVisible());
    EXPECT_FALSE(bar->TrayIcon()->icon().isNull());

    bar->SwitcherClick();
    ASSERT_TRUE(bar->Docking().SlidOut);
    Sound.Played.clear();
    Q_EMIT bar->TrayIcon()->activated(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(bar->Docking().SlidOut);
    EXPECT_EQ(Sound.Played.value(0), QStringLiteral(":/sounds/GLICK.wav"));

    bar->ApplyTrayIcon(false);
    EXPECT_FALSE(bar->TrayIcon()->isVisible());
}

// Resized to its smallest, the bar keeps that size when the button is released, also where a
// quarter of its natural width is not a whole number of pixels (306 / 4 = 76.5).
TEST_F(QuillbarTest, ResizedToTheSmallestTheBarStaysSmall)
{
    auto bar = Started("[Size]\r\nCheviWidth=18\r\n[Misc]\r\nFadeIn=0\r\n");
    ASSERT_EQ(bar->Window()->width(), 306);
    const QRect full = bar->Window()->geometry();
    bar->StartResize(CornerBottomLeft);
    Input.Held.LeftButton = true;
    bar->FollowPointer(full.bottomRight() + QPoint(-10, 0), {});
    EXPECT_EQ(bar->Window()->width(), 76);
    // The zoom shows in the bar's hint window while the button is held.
    ASSERT_NE(bar->HintWindow(), nullptr);
    EXPECT_TRUE(bar->HintWindow()->isVisible());
    EXPECT_EQ(bar->HintWindow()->Text(), QStringLiteral("25%"));
    Input.Held.LeftButton = false;
    bar->EndMoveLoop();
    EXPECT_FALSE(bar->HintWindow()->isVisible());
    EXPECT_EQ(bar->Window()->width(), 76);
    EXPECT_GE(bar->Settings().Zoom, 0.25f);
    EXPECT_LT(bar->Settings().Zoom, 0.26f);
}

// A hand-edited page count as large as it gets: the last page is shown like any other.
TEST_F(QuillbarTest, TheLastOfCountlessPagesShows)
{
    auto bar = Started("[Size]\r\nBanks=2147483647\r\n[Misc]\r\nFadeIn=0\r\n");
    bar->SetCurPage(2147483647 - 2);
    bar->SwitcherClick();
    EXPECT_EQ(bar->CurPage(), 2147483647 - 1);
    bar->Pointer().HoverCell = 3;
    bar->DrawBank();
    bar->SwitcherClick();
    EXPECT_EQ(bar->CurPage(), 0);
}

// The switcher's slide on a one-page bar sounds when the bar is out, not when it starts moving.
TEST_F(QuillbarTest, TheSlideSoundsAtItsEnd)
{
    auto bar = Started("[Misc]\r\nFadeIn=0\r\n");
    Sound.Played.clear();
    bar->SwitcherClick();
    ASSERT_TRUE(bar->Docking().Sliding);
    Clock.Advance(700);
    bar->SlideTick();
    EXPECT_TRUE(Sound.Played.isEmpty()) << Sound.Played.join(u' ').toStdString();
    Clock.Advance(100);
    bar->SlideTick();
    EXPECT_TRUE(bar->Docking().SlidOut);
    EXPECT_EQ(Sound.Played, QStringList { QStringLiteral(":/sounds/GLICK.wav") }); // SLOUT is the glick
}

} // namespace
} // namespace qb

namespace qb {
namespace {

// Drags from other programs reach the bar through its window's drop events.
class QuillbarDropTest : public QuillbarTest {
protected:
    // The window point over the middle of a cell of the current page.
    QPoint CellPoint(const TQuillbar1& bar, int cell) const
    {
        const QPoint centre = bar.Layout().CalcRect(cell).center();
        const QSize window = bar.Window()->size();
        return QPoint(centre.x() * window.width() / bar.Display32().Width(),
            centre.y() * window.height() / bar.Display32().Height());
    }

    // Drags `data` over `cell` and drops it there; the action the bar answered to the move.
    Qt::DropAction DragAndDrop(
        TQuillbar1& bar, int cell, const QMimeData& data, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        const QPoint pt = CellPoint(bar, cell);
        const Qt::DropActions allowed = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        QDragEnterEvent enter(pt, allowed, &data, Qt::LeftButton, keys);
        QCoreApplication::sendEvent(bar.Window(), &enter);
        QDragMoveEvent move(pt, allowed, &data, Qt::LeftButton, keys);
        QCoreApplication::sendEvent(bar.Window(), &move);
        if (!move.isAccepted()) {
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(bar.Window(), &leave);
            return Qt::IgnoreAction;
        }
        QDropEvent drop(pt, allowed, &data, Qt::LeftButton, keys);
        QCoreApplication::sendEvent(bar.Window(), &drop);
        EXPECT_TRUE(drop.isAccepted());
        return move.dropAction();
    }

    static QMimeData* Files(const QStringList& paths)
    {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        data->setUrls(urls);
        return data;
    }
};

TEST_F(QuillbarDropTest, DroppedFilesBecomeButtonsOrAreOpenedOrTrashed)
{
    const QString odd = Exe.Write(QStringLiteral("docs/a \"b\" $(x) -n\nc.txt"), "x");
    const QString plain = Exe.Write(QStringLiteral("docs/plain.txt"), "x");
    QImage typeIcon(256, 256, QImage::Format_ARGB32);
    typeIcon.fill(0xFF3060C0);
    Icons.Types[odd] = { typeIcon, {} };
    Icons.Types[plain] = { typeIcon, {} };
    Exe.Write(QStringLiteral("IconList.ini"),
        "[3]\r\nType=Exec\r\nPath=/usr/bin/editor\r\n"
        "[4]\r\nType=Exec\r\nPath=trash:///\r\n"
        "[5]\r\nType=Exec\r\nPath=/usr/bin/editor\r\nFlags=Disabled\r\n");
    auto bar = Started("[Misc]\r\nFadeIn=0\r\n");
    const TBitmap32 before = bar->Icons().GetBitmap(2);

    // An empty button: a new entry named after the file, with the file type's picture.
    std::unique_ptr<QMimeData> one(Files({ odd }));
    EXPECT_EQ(DragAndDrop(*bar, 0, *one), Qt::CopyAction);
    EXPECT_EQ(bar->Buttons()[0].BType, QStringLiteral("Exec"));
    EXPECT_EQ(bar->Buttons()[0].Path, odd);
    EXPECT_EQ(bar->Buttons()[0].Hint, QStringLiteral("a \"b\" $(x) -n\nc"));
    EXPECT_TRUE(bar->Buttons()[0].Params.isEmpty());
    const int side = bar->Layout().IconW;
    EXPECT_EQ(bar->Icons().GetBitmap(0), TBitmap32(side, side, 0xFF3060C0));
    EXPECT_TRUE(bar->State().Modified);

    // A program button opens every file with the program, one call each, names unsplit.
    std::unique_ptr<QMimeData> two(Files({ plain, odd }));
    EXPECT_EQ(DragAndDrop(*bar, 2, *two), Qt::CopyAction);
    ASSERT_EQ(Shell.OpenedWith.size(), 2);
    EXPECT_EQ(Shell.OpenedWith[0].Target, QStringLiteral("/usr/bin/editor"));
    EXPECT_EQ(Shell.OpenedWith[0].Params, plain);
    EXPECT_EQ(Shell.OpenedWith[0].Verb, QStringLiteral("OPEN"));
    EXPECT_EQ(Shell.OpenedWith[1].Params, odd);
    EXPECT_EQ(bar->Icons().GetBitmap(2), before) << "a program's picture is kept";

    // With Ctrl only the picture changes.
    EXPECT_EQ(DragAndDrop(*bar, 2, *two, Qt::ControlModifier), Qt::MoveAction);
    EXPECT_EQ(Shell.OpenedWith.size(), 2);
    EXPECT_EQ(bar->Buttons()[2].Path, QStringLiteral("/usr/bin/editor"));
    EXPECT_EQ(bar->Icons().GetBitmap(2), TBitmap32(side, side, 0xFF3060C0));

    // A trash button moves the files to the trash; a disabled button takes nothing.
    EXPECT_EQ(DragAndDrop(*bar, 3, *two), Qt::CopyAction);
    EXPECT_EQ(Shell.Trashed, (QStringList { plain, odd }));
    EXPECT_EQ(DragAndDrop(*bar, 4, *two), Qt::IgnoreAction);
    EXPECT_EQ(Shell.OpenedWith.size(), 2);

    // A picture dragged as data names nothing a program could open.
    QMimeData image;
    image.setImageData(typeIcon);
    DragAndDrop(*bar, 2, image);
    EXPECT_EQ(Shell.OpenedWith.size(), 2);
}

// A dropped name reaches the button list and the programs exactly, or the drop does nothing and
// says why: bytes that are no UTF-8 text, or a new button's name the list file would trim.
TEST_F(QuillbarDropTest, NamesThatWouldArriveAlteredAreRefusedWithANotice)
{
    Exe.Write(QStringLiteral("IconList.ini"), "[3]\r\nType=Exec\r\nPath=/usr/bin/editor\r\n");
    auto bar = Started("[Misc]\r\nFadeIn=0\r\n");
    const TBitmap32 empty = bar->Icons().GetBitmap(0);
    const auto dropped = [](const QByteArray& uriList) {
        auto* data = new QMimeData;
        data->setData(QStringLiteral("text/uri-list"), uriList + "\r\n");
        return std::unique_ptr<QMimeData>(data);
    };
    const auto popups = [&] { return bar->Popups() ? bar->Popups()->AllPopups().size() : 0; };

    struct TCase {
        const char* UriList;
        int Cell;
    };
    const TCase refused[] = {
        { "file:///tmp/caf%E9.txt", 0 }, // Latin-1 bytes: Qt would give "caf\uFFFD.txt"
        { "file:///tmp/caf%E9.txt", 2 }, // nor may a program get the altered name
        { "file:///tmp/ok.txt\r\nfile:///tmp/%FF%FE", 2 }, // one bad name of several
        { "file:///tmp/ends%20in%20a%20blank%20", 0 }, // the list file trims the value
        { "file:///tmp/tab%09", 0 },
    };
    qsizetype shown = popups();
    for (const TCase& c : refused) {
        SCOPED_TRACE(c.UriList);
        const auto data = dropped(c.UriList);
        DragAndDrop(*bar, c.Cell, *data);
        EXPECT_EQ(popups(), ++shown) << "a notice says why nothing happened";
        if (bar->Popups() && !bar->Popups()->AllPopups().isEmpty()) {
            EXPECT_EQ(bar->Popups()->AllPopups().back()->Popup().Title, QStringLiteral("Not dropped"));
        }
        EXPECT_EQ(bar->Buttons()[0].BType, QStringLiteral("Empty"));
        EXPECT_EQ(bar->Icons().GetBitmap(0), empty);
        EXPECT_TRUE(Shell.OpenedWith.isEmpty());
    }

    // Names that have an exact text form go through: a program gets a trailing blank as it is,
    // and a UTF-8 name becomes a button.
    const auto blank = dropped("file:///tmp/ends%20in%20a%20blank%20");
    DragAndDrop(*bar, 2, *blank);
    ASSERT_EQ(Shell.OpenedWith.size(), 1);
    EXPECT_EQ(Shell.OpenedWith[0].Params, QStringLiteral("/tmp/ends in a blank "));
    const auto utf8 = dropped("file:///tmp/caf%C3%A9.txt");
    DragAndDrop(*bar, 0, *utf8);
    EXPECT_EQ(bar->Buttons()[0].Path, QStringLiteral("/tmp/caf\u00E9.txt"));
    const auto here = dropped("file://localhost/tmp/on%20this%20machine");
    DragAndDrop(*bar, 1, *here);
    EXPECT_EQ(bar->Buttons()[1].Path, QStringLiteral("/tmp/on this machine"));
    EXPECT_EQ(popups(), shown);
}

// Held over the switcher for more than 1103 ms, a drag turns the page, so it can reach the others.
TEST_F(QuillbarDropTest, HoveringOverTheSwitcherTurnsThePage)
{
    const QString file = Exe.Write(QStringLiteral("docs/a.txt"), "x");
    auto bar = Started("[Size]\r\nBanks=3\r\n[Misc]\r\nFadeIn=0\r\nSlideSpeed=10\r\n");
    std::unique_ptr<QMimeData> data(Files({ file }));
    const QPoint switcher = QPoint(4, bar->Window()->height() / 2);
    const Qt::DropActions allowed = Qt::CopyAction | Qt::LinkAction;
    QDragEnterEvent enter(switcher, allowed, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar->Window(), &enter);
    const auto moveAfter = [&](int ms) {
        Clock.Advance(ms);
        QDragMoveEvent move(switcher, allowed, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(bar->Window(), &move);
        EXPECT_FALSE(move.isAccepted()) << "no drop on the switcher";
    };
    moveAfter(600);
    moveAfter(503);
    EXPECT_EQ(bar->CurPage(), 0) << "turned at 1103 ms";
    moveAfter(1);
    EXPECT_EQ(bar->CurPage(), 1);
    // The hover starts anew.
    moveAfter(1000);
    EXPECT_EQ(bar->CurPage(), 1);
    moveAfter(1104);
    EXPECT_EQ(bar->CurPage(), 2);
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(bar->Window(), &leave);
}

TEST_F(QuillbarDropTest, DroppedAddressesAndPictures)
{
    QImage page(48, 48, QImage::Format_ARGB32);
    page.fill(0xFF808000);
    Icons.Types[QStringLiteral("page.htm")] = { page, {} };
    auto bar = Started("[Misc]\r\nFadeIn=0\r\n");
    const int side = bar->Layout().IconW;

    // A link from a browser: the host without "www." names it.
    QMimeData link;
    link.setData(QStringLiteral("_NETSCAPE_URL"), "https://www.example.org/news?id=1\nNews");
    link.setUrls({ QUrl(QStringLiteral("https://www.example.org/news?id=1")) });
    DragAndDrop(*bar, 0, link);
    EXPECT_EQ(bar->Buttons()[0].Path, QStringLiteral("https://www.example.org/news?id=1"));
    EXPECT_EQ(bar->Buttons()[0].Hint, QStringLiteral("example.org"));
    EXPECT_EQ(bar->Icons().GetBitmap(0), TBitmap32(side, side, 0xFF808000));
    // The site's icon replaces the page picture when it arrives.
    ASSERT_EQ(Pictures.Asked.size(), 1);
    EXPECT_EQ(Pictures.Asked[0].first, QUrl(QStringLiteral("https://www.example.org/favicon.ico")));
    QImage favicon(16, 16, QImage::Format_ARGB32);
    favicon.fill(0xFF00C0C0);
    Pictures.Asked[0].second(true, favicon);
    EXPECT_EQ(bar->Icons().GetBitmap(0), TBitmap32(side, side, 0xFF00C0C0));

    // A picture that arrives after a later drop on its button is not used.
    QMimeData second;
    second.setUrls({ QUrl(QStringLiteral("http://127.0.0.1:8080/logo.PNG?x#y")) });
    DragAndDrop(*bar, 4, second);
    DragAndDrop(*bar, 4, link, Qt::ControlModifier);
    ASSERT_EQ(Pictures.Asked.size(), 3);
    EXPECT_EQ(Pictures.Asked[1].first, QUrl(QStringLiteral("http://127.0.0.1:8080/logo.PNG?x#y")));
    EXPECT_EQ(bar->Buttons()[4].Hint, QStringLiteral("127.0.0.1:8080"));
    Pictures.Asked[1].second(true, favicon);
    EXPECT_EQ(bar->Icons().GetBitmap(4), TBitmap32(side, side, 0xFF808000));

    // A picture from a page: named after the picture's file; a local file named by the page is
    // not taken as the picture.
    QMimeData picture;
    picture.setUrls({ QUrl(QStringLiteral("https://example.org/gallery")) });
    picture.setHtml(QStringLiteral("<html><!--StartFragment--><img alt='x' src=\"https://cdn.example.org/p/"
                                   "sunset.large.jpg?w=1\"><!--EndFragment-->"));
    DragAndDrop(*bar, 1, picture);
    EXPECT_EQ(bar->Buttons()[1].Hint, QStringLiteral("sunset.large"));
    ASSERT_EQ(Pictures.Asked.size(), 4);
    EXPECT_EQ(
        Pictures.Asked[3].first, QUrl(QStringLiteral("https://cdn.example.org/p/sunset.large.jpg?w=1")));
    // An answer that is no picture leaves the page picture.
    Pictures.Asked[3].second(true, QImage());
    EXPECT_EQ(bar->Icons().GetBitmap(1), TBitmap32(side, side, 0xFF808000));
    QMimeData local;
    local.setUrls({ QUrl(QStringLiteral("https://example.org/gallery")) });
    local.setHtml(QStringLiteral("<img src=\"file:///etc/passwd\">"));
    DragAndDrop(*bar, 2, local);
    EXPECT_EQ(bar->Buttons()[2].Hint, QStringLiteral("example.org"));

    // A picture dragged as data becomes the picture of the button, which stays empty.
    QMimeData image;
    QImage dropped(20, 10, QImage::Format_ARGB32);
    dropped.fill(0xFF40C040);
    image.setImageData(dropped);
    EXPECT_EQ(DragAndDrop(*bar, 6, image), Qt::CopyAction);
    EXPECT_TRUE(bar->Buttons()[6].IsEmpty());
    EXPECT_EQ(bar->Icons().GetBitmap(6), TBitmap32(side, side, 0xFF40C040));

    // Plain text that is no address or file is taken as an application id.
    QMimeData text;
    text.setText(QStringLiteral("org.example.Editor.desktop"));
    Icons.Names[QStringLiteral("shell:AppsFolder\\org.example.Editor.desktop")] = QStringLiteral("Editor");
    DragAndDrop(*bar, 3, text);
    EXPECT_EQ(bar->Buttons()[3].Path, QStringLiteral("shell:AppsFolder\\org.example.Editor.desktop"));
    EXPECT_EQ(bar->Buttons()[3].Hint, QStringLiteral("Editor"));

    // Text that names nothing (a sentence, a command, an application that is not installed)
    // is refused and leaves the button as it was.
    for (const QString& words : { QStringLiteral("hello world"), QStringLiteral("rm -rf ~"),
             QStringLiteral("org.example.Missing.desktop"), QStringLiteral("note: see below") }) {
        QMimeData sentence;
        sentence.setText(words);
        EXPECT_EQ(DragAndDrop(*bar, 5, sentence), Qt::IgnoreAction) << words.toStdString();
        EXPECT_TRUE(bar->Buttons()[5].IsEmpty()) << words.toStdString();
    }
}

} // namespace
} // namespace qb

namespace qb {
namespace {

TEST(IconAnimationFrame, GrowsAndShrinksOverSixteenFrames)
{
    const struct {
        int Direction, Step, Size, Alpha;
        double Angle;
        bool Up;
    } rows[] = {
        { 1, 0, 2, 12, 60, false },
        { 1, 13, 28, 168, 8, false },
        { 1, 14, 30, 180, 4, true },
        { 1, 15, 32, 192, 0, false },
        { -1, 0, 32, 192, 5, false },
        { -1, 15, 2, 12, 65, false },
    };
    for (const auto& row : rows) {
        const TIconFrame frame = IconAnimationFrame(row.Direction, row.Step, 32, 32);
        SCOPED_TRACE(testing::Message() << row.Direction << " " << row.Step);
        EXPECT_EQ(frame.Width, row.Size);
        EXPECT_EQ(frame.Height, row.Size);
        EXPECT_EQ(frame.MasterAlpha, row.Alpha);
        EXPECT_DOUBLE_EQ(frame.Angle, row.Angle);
        EXPECT_EQ(frame.PlayUp, row.Up);
    }
}

// A new picture pops in over its button, one frame per tick, with the feedback sound near its
// end; the hover does not take the layer meanwhile.
TEST_F(QuillbarDropTest, ANewPicturePopsIn)
{
    const QString file = Exe.Write(QStringLiteral("docs/a.txt"), "x");
    QImage typeIcon(256, 256, QImage::Format_ARGB32);
    typeIcon.fill(0xFF3060C0);
    Icons.Types[file] = { typeIcon, {} };
    auto bar = Started("[Misc]\r\nFadeIn=0\r\n");
    std::unique_ptr<QMimeData> data(Files({ file }));
    DragAndDrop(*bar, 5, *data);
    ASSERT_TRUE(bar->IconAnimationRunning());
    EXPECT_EQ(bar->FloatLayer().Tag, 1);

    // The feedback cue "UP" plays the click sound.
    const auto ups = [&] { return Sound.Played.count(QStringLiteral(":/sounds/CLICK.wav")); };
    const qsizetype upsBefore = ups();
    const QRect cell = bar->Layout().CalcRect(5);
    for (int step = 0; step < 15; ++step) {
        bar->IconAnimationTick();
        ASSERT_TRUE(bar->FloatLayer().Visible) << step;
        EXPECT_EQ(bar->FloatLayer().Bitmap.MasterAlpha(), 12 * (step + 1));
        // Turned about the icon's centre.
        const QRect shown(bar->FloatLayer().Position, bar->FloatLayer().Bitmap.BoundsRect().size());
        EXPECT_LE(std::abs(shown.center().x() - cell.center().x()), 1) << step;
        EXPECT_EQ(ups(), upsBefore + (step >= 14 ? 1 : 0)) << step;
        bar->ShowHoverLayer(0, QPoint(20, 20));
        EXPECT_EQ(bar->FloatLayer().Tag, 1);
    }
    bar->IconAnimationTick();
    EXPECT_FALSE(bar->IconAnimationRunning());
    EXPECT_FALSE(bar->FloatLayer().Visible);
    EXPECT_EQ(bar->FloatLayer().Tag, 0);
    EXPECT_EQ(bar->FloatLayer().Bitmap.MasterAlpha(), 255);
}

// The menu's "Original" gives a button the picture of its target from the icon sources and pops
// it in; "Delete" pops the old picture out.
TEST_F(QuillbarDropTest, MenuPicturesComeFromTheIconSourcesAndPop)
{
    const QString file = Exe.Write(QStringLiteral("docs/b.txt"), "x");
    QImage typeIcon(256, 256, QImage::Format_ARGB32);
    typeIcon.fill(0xFF20A040);
    Icons.Types[file] = { typeIcon, {} };
    auto bar = Started("[Misc]\r\nFadeIn=0\r\n");
    bar->Buttons()[3].BType = QStringLiteral("Exec");
    bar->Buttons()[3].Path = file;
    TContextMenu* menu = bar->ContextMenu();
    ASSERT_NE(menu, nullptr);
    const auto menuOn = [&](int cell) {
        QTest::mousePress(bar->Window(), Qt::RightButton, {}, CellPoint(*bar, cell));
        QTest::mouseRelease(bar->Window(), Qt::RightButton, {}, CellPoint(*bar, cell));
        return menu->IsOpen();
    };

    ASSERT_TRUE(menuOn(3));
    menu->Item(QStringLiteral("Original"))->trigger();
    menu->Close();
    const TBitmap32& picture = bar->Icons().GetBitmap(3);
    ASSERT_GT(picture.Width(), 1);
    EXPECT_EQ(picture.Pixel(picture.Width() / 2, picture.Height() / 2), 0xFF20A040u);
    EXPECT_TRUE(bar->IconAnimationRunning());
    EXPECT_EQ(bar->FloatLayer().Tag, 1);
    while (bar->IconAnimationRunning())
        bar->IconAnimationTick();

    ASSERT_TRUE(menuOn(3));
    menu->Item(QStringLiteral("Delete"))->trigger();
    menu->Close();
    EXPECT_TRUE(bar->Buttons()[3].IsEmpty());
    EXPECT_TRUE(bar->IconAnimationRunning());
    EXPECT_EQ(bar->FloatLayer().Tag, -1);
}

// The screen as a pattern in which every pixel tells where it lies.
class TPatternCapture final : public IScreenCapture {
public:
    mutable int Grabs = 0;
    static QRgb Pattern(int x, int y)
    {
        return 0xFF000000u | quint32(x & 0xFF) << 16 | quint32(y & 0xFF) << 8 | 0x5A;
    }
    QImage Grab(const QRect& rect) const override
    {
        ++Grabs;
        QImage image(rect.size(), QImage::Format_ARGB32);
        for (int y = 0; y < rect.height(); ++y)
            for (int x = 0; x < rect.width(); ++x)
                image.setPixel(x, y, Pattern(rect.x() + x, rect.y() + y));
        return image;
    }
};

TEST_F(QuillbarTest, LanguageAndSkinComeFromTheFoldersBesideTheProgram)
{
    const TBitmap32 metal = [] {
        TBitmap32 b;
        b.SetSize(32, 16);
        b.Clear(0xFF405060);
        return b;
    }();
    Exe.Write(QStringLiteral("Skins/Metal-1.bmp"), EncodeBmp(metal));
    Exe.Write(QStringLiteral("Skins/Metal-2.bmp"), EncodeBmp(metal));
    Exe.Write(QStringLiteral("Lang/Deutsch (German).lng"),
        "\xEF\xBB\xBF; x\r\nCodePage=1252\r\nLocaleName=de-DE\r\n012=Quillbar beenden\r\n013=Hilfe\r\n");
    Exe.Write(QStringLiteral("Lang/Arabic.lng"), "x\r\nCodePage=1256\r\nLocaleName=ar-SA\r\n013=Help-ar\r\n");
    struct TRestoreEnglish {
        ~TRestoreEnglish() { LangTexts() = EnglishTexts(); }
    } restore;

    auto bar = Started("[Misc]\r\nLanguage=Deutsch (German)\r\n[Skin]\r\nSkinName=Metal\r\n");
    EXPECT_EQ(
        bar->ContextMenu()->Item(QStringLiteral("ExitQuillbar"))->text(), QStringLiteral("Quillbar beenden"));
    EXPECT_EQ(bar->ContextMenu()->Item(QStringLiteral("Exit3"))->text(), QStringLiteral("####"));
    EXPECT_EQ(bar->ContextMenu()->Item(QStringLiteral("Help"))->text(), QStringLiteral("Hilfe"));
    EXPECT_EQ(bar->LocaleName(), QStringLiteral("de-DE"));
    EXPECT_EQ(bar->ReadingDirection(), Qt::LeftToRight);
    EXPECT_EQ(bar->BackgroundImage().Width(), 32);
    EXPECT_EQ(bar->SwitcherImage().Width(), 32);
    // The help popup names the keys as a German keyboard labels them.
    bar->MenuClick(QStringLiteral("Help"));
    ASSERT_TRUE(test::WaitFor([&] { return !bar->Popups()->OpenPopups().isEmpty(); }));
    const TPopup& help = bar->Popups()->OpenPopups().last()->Popup();
    EXPECT_TRUE(help.Title.contains(QStringLiteral("Hilfe"))) << help.Title.toStdString();
    EXPECT_TRUE(help.Text.contains(QStringLiteral("Halte <Strg>"))) << help.Text.toStdString();

    // As the preferences choose them: a right-to-left language, and a skin whose pictures are
    // missing, which falls back to none, and the next save writes that.
    bar->Settings().Language = QStringLiteral("Arabic");
    bar->Settings().SkinName = QStringLiteral("Gone");
    bar->LoadSkin();
    bar->LoadLanguage();
    EXPECT_EQ(bar->ReadingDirection(), Qt::RightToLeft);
    EXPECT_EQ(bar->ContextMenu()->Menu().layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(bar->ContextMenu()->Item(QStringLiteral("Help"))->text(), QStringLiteral("Help-ar"));
    // Both dialogs read the same way, made before the language came or after.
    bar->EditButton(0);
    ASSERT_NE(bar->IcoProp(), nullptr);
    EXPECT_EQ(bar->IcoProp()->layoutDirection(), Qt::RightToLeft);
    bar->IcoProp()->hide();
    bar->ShowPreferences();
    EXPECT_EQ(bar->ConfigBox()->layoutDirection(), Qt::RightToLeft);
    bar->ConfigBox()->hide();
    EXPECT_EQ(bar->ContextMenu()->Item(QStringLiteral("ExitQuillbar"))->text(), QStringLiteral("####"));
    EXPECT_EQ(bar->Settings().SkinName, QStringLiteral("None"));
    EXPECT_TRUE(bar->BackgroundImage().IsEmpty());
    EXPECT_TRUE(bar->SwitcherImage().IsEmpty());
    ASSERT_TRUE(bar->SaveNow());
    EXPECT_TRUE(Exe.Read(QStringLiteral("quillbar.ini")).contains("SkinName=None"));
    // A skin chosen and then undone by "Reload" goes with it.
    bar->Settings().SkinName = QStringLiteral("Metal");
    bar->LoadSkin();
    ASSERT_EQ(bar->BackgroundImage().Width(), 32);
    bar->MenuClick(QStringLiteral("Reload"));
    EXPECT_EQ(bar->Settings().SkinName, QStringLiteral("None"));
    EXPECT_TRUE(bar->BackgroundImage().IsEmpty());

    // Back to English, which has no file: left to right, the texts stay until the next start.
    bar->Settings().Language = QStringLiteral("English (English)");
    bar->LoadLanguage();
    EXPECT_EQ(bar->ReadingDirection(), Qt::LeftToRight);
    EXPECT_EQ(bar->ContextMenu()->Item(QStringLiteral("Help"))->text(), QStringLiteral("Help-ar"));
}

// Besides the menu, the texts the bar shows by itself come from the language file: the words of
// a drive's hint, the time signal's title, the version the update check could not find, and the
// call monitor's name for an unknown caller and the language of its place names.
TEST_F(QuillbarTest, HintsPopupsAndLookupsSpeakTheLanguageFile)
{
    Exe.Write(QStringLiteral("Lang/Deutsch (German).lng"),
        "\xEF\xBB\xBF; x\r\nCodePage=1252\r\nLocaleName=de-DE\r\n015=Unbekannt\r\n050=Gesamt\r\n055=Frei\r\n"
        "151=Zeitansage\r\n");
    struct TRestoreEnglish {
        ~TRestoreEnglish() { LangTexts() = EnglishTexts(); }
    } restore;
    test::FakeHttpServer server;
    server.Set(QStringLiteral("/Quillbar.ver"), { 404, {}, {}, false });
    qputenv("QUILLBAR_VERSION_URL", (server.Base() + QStringLiteral("/Quillbar.ver")).toUtf8());
    Services.DriveSpace = [](const QString& path) -> std::optional<TDriveSpace> {
        if (path != QLatin1String("/media/stick"))
            return std::nullopt;
        return TDriveSpace { 4 * 1048576ULL, 1048576ULL, QStringLiteral("STICK") };
    };
    Clock.SetNow(QDateTime(QDate(2026, 12, 13), QTime(14, 14, 58)));

    auto bar = Started("[Misc]\r\nFadeIn=0\r\nCheckForUpdates=1\r\nLanguage=Deutsch (German)\r\n[Popup]\r\n"
                       "ShowTime=15\r\n[FritzBox]\r\nFritzIP=127.0.0.1\r\nFritzPort=1\r\n");
    qunsetenv("QUILLBAR_VERSION_URL");

    bar->Buttons()[13].BType = QStringLiteral("Exec");
    bar->Buttons()[13].Path = QStringLiteral("/media/stick");
    const QPoint cell(16 + 5 * 36 + 18, 36 + 18);
    Input.Pointer = bar->Window()->mapToGlobal(cell);
    QTest::mouseMove(bar->Window(), cell);
    ASSERT_TRUE(bar->HintTimerRunning());
    bar->HintTimerTimer();
    ASSERT_NE(bar->HintWindow(), nullptr);
    const QString hint = bar->HintWindow()->Text();
    EXPECT_TRUE(
        hint.contains(QStringLiteral("Gesamt: 4 MB")) && hint.contains(QStringLiteral("Frei:  1 MB [25%]")))
        << hint.toStdString();

    for (int s = 0; s < 3; ++s) {
        bar->Timer3Timer();
        Clock.Advance(1000);
    }
    QStringList titles;
    for (const TMyPopup* p : bar->Popups()->AllPopups())
        titles << p->Popup().Title;
    EXPECT_TRUE(titles.contains(QStringLiteral("Zeitansage"))) << titles.join(u',').toStdString();

    EXPECT_TRUE(test::WaitFor([&] { return bar->RemoteVersion() == QStringLiteral("Unbekannt"); }, 10000))
        << bar->RemoteVersion().toStdString();

    ASSERT_NE(bar->PhoneSide(), nullptr);
    EXPECT_EQ(bar->PhoneSide()->Settings().UnknownText, QStringLiteral("Unbekannt"));
    EXPECT_EQ(bar->PhoneSide()->Settings().Locale, QStringLiteral("de-DE"));
    // Another language chosen while the bar runs reaches the call monitor at once.
    Exe.Write(QStringLiteral("Lang/Fran\u00E7ais (French).lng"),
        "\xEF\xBB\xBF; x\r\nCodePage=1252\r\nLocaleName=fr-FR\r\n015=Inconnu\r\n");
    bar->Settings().Language = QStringLiteral("Fran\u00E7ais (French)");
    bar->LoadLanguage();
    EXPECT_EQ(bar->PhoneSide()->Settings().UnknownText, QStringLiteral("Inconnu"));
    EXPECT_EQ(bar->PhoneSide()->Settings().Locale, QStringLiteral("fr-FR"));
    CloseAndFinish(*bar);
}

TEST_F(QuillbarTest, GlassySkinShowsTheScreenUnderTheBar)
{
    TPatternCapture capture;
    Services.Capture = &capture;
    auto bar = Started("[Skin]\r\nSkinName=Glassy\r\n");
    const TBitmap32& glass = bar->BackgroundImage();
    ASSERT_EQ(glass.Width(), bar->Display32().Width());
    ASSERT_EQ(glass.Height(), bar->Display32().Height());
    const auto showsWhatIsUnder = [&] {
        const QPoint at = bar->Window()->geometry().topLeft();
        for (const QPoint p : { QPoint(0, 0), QPoint(7, 3), QPoint(glass.Width() - 1, glass.Height() - 1) })
            if (glass.Pixel(p.x(), p.y()) != TPatternCapture::Pattern(at.x() + p.x(), at.y() + p.y()))
                return false;
        return true;
    };
    EXPECT_TRUE(showsWhatIsUnder());

    // Moved, the bar shows what lies under its new place, cut from the picture taken before it
    // showed: the screen there now holds the bar itself.
    const int grabs = capture.Grabs;
    const QPoint before = bar->Window()->geometry().topLeft();
    bar->StartWindowMove(QPoint(10, 10));
    bar->FollowPointer(QPoint(200, 150), {});
    ASSERT_NE(bar->Window()->geometry().topLeft(), before);
    EXPECT_TRUE(showsWhatIsUnder());
    bar->EndMoveLoop();
    EXPECT_EQ(capture.Grabs, grabs);
}

// A picture address dropped on the preferences' skin preview is fetched by the bar: only a 200
// answer with a picture shows on the bar, and closing the dialog gives the skin before it back.
TEST_F(QuillbarTest, PreferencesSkinPictureFromAnAddress)
{
    test::FakeHttpServer server;
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(0xFF20C040);
    QByteArray png;
    {
        QBuffer out(&png);
        out.open(QIODevice::WriteOnly);
        picture.save(&out, "PNG");
    }
    server.Set(QStringLiteral("/sky.png"), png);
    server.Set(QStringLiteral("/page.html"), "<html></html>");
    auto bar = Started("[Misc]\r\nFadeIn=0\r\nCheckForUpdates=0\r\n");
    bar->ShowPreferences();
    TConfigBox1* box = bar->ConfigBox();
    ASSERT_NE(box, nullptr);
    const auto drop = [&](const QString& path) {
        QMimeData data;
        data.setUrls({ QUrl(server.Base() + path) });
        QWidget* preview = box->SkinPreview();
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(preview, &enter);
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(preview, &dropped);
    };
    const struct {
        const char* Path;
        const char* Why; // in the panel's message
    } refused[] = { { "/missing.png", "404" }, { "/page.html", "Not a picture" } };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.Path);
        drop(QLatin1String(c.Path));
        EXPECT_TRUE(
            test::WaitFor([&] { return box->SkinMessage()->text().contains(QLatin1String(c.Why)); }, 10000))
            << box->SkinMessage()->text().toStdString();
        EXPECT_TRUE(box->SkinPending().isNull());
        EXPECT_EQ(bar->Settings().SkinName, QStringLiteral("None"));
    }
    drop(QStringLiteral("/sky.png"));
    ASSERT_TRUE(test::WaitFor([&] { return !box->SkinPending().isNull(); }, 10000));
    EXPECT_EQ(bar->Settings().SkinName, QStringLiteral("CustomSkin0"));
    EXPECT_EQ(bar->BackgroundImage().Pixel(3, 3), 0xFF20C040u);

    // Saved while the picture is only shown, the file keeps the skin before it: "CustomSkin0"
    // is no skin a start can load. The bar keeps showing the picture.
    ASSERT_TRUE(bar->SaveNow());
    EXPECT_TRUE(Exe.Read(QStringLiteral("quillbar.ini")).contains("SkinName=None\r\n"))
        << Exe.Read(QStringLiteral("quillbar.ini")).toStdString();
    EXPECT_EQ(bar->Settings().SkinName, QStringLiteral("CustomSkin0"));
    EXPECT_EQ(bar->BackgroundImage().Pixel(3, 3), 0xFF20C040u);

    box->hide();
    EXPECT_EQ(bar->Settings().SkinName, QStringLiteral("None"));
    EXPECT_EQ(bar->BackgroundImage().Width(), 0);
    CloseAndFinish(*bar);
}

// The preferences reach the bar's own things: the About picture shows the update check's answer
// when it arrives while they are open, "www" opens the site of the version file, "»" the data
// folder, and a sound chosen is played from the program's "Sounds" folder.
TEST_F(QuillbarTest, PreferencesShowTheUpdateAnswerAndOpenTheBarsPlaces)
{
    test::FakeHttpServer server;
    server.Set(QStringLiteral("/Quillbar.ver"), "99.0.0\r\n");
    qputenv("QUILLBAR_VERSION_URL", (server.Base() + QStringLiteral("/Quillbar.ver")).toUtf8());
    Exe.Write(QStringLiteral("Sounds/Tupp.wav"), "RIFF");
    auto bar = Started("[Misc]\r\nFadeIn=0\r\nCheckForUpdates=1\r\n");
    // The server answers only from this thread's event loop: nothing has come yet.
    bar->ShowPreferences();
    TConfigBox1* box = bar->ConfigBox();
    ASSERT_NE(box, nullptr);
    box->Tabs()->setCurrentIndex(7);
    QWidget* picture = box->findChild<QWidget*>(QStringLiteral("AboutPicture"));
    ASSERT_NE(picture, nullptr);
    const auto darkRed = [&] {
        const QImage shown = picture->grab().toImage();
        int count = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QColor c = shown.pixelColor(x, y);
                count += c.red() > 110 && c.green() < 40 && c.blue() < 40 ? 1 : 0;
            }
        return count;
    };
    EXPECT_EQ(darkRed(), 0);
    ASSERT_TRUE(test::WaitFor([&] { return bar->RemoteVersion() == QStringLiteral("99.0.0"); }, 10000));
    EXPECT_GT(darkRed(), 20) << "no \"Update available\"";

    QTest::keyClick(picture, Qt::Key_Return);
    ASSERT_FALSE(Shell.Opened.isEmpty());
    EXPECT_EQ(Shell.Opened.last().Target, server.Base() + u'/');
    QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("DataFolderButton")), Qt::LeftButton);
    EXPECT_EQ(Shell.Opened.last().Target, bar->Locations().DataDir);

    auto* chevron = box->findChild<QComboBox*>(QStringLiteral("SoundList0"));
    ASSERT_NE(chevron, nullptr);
    const int played = Sound.Played.size();
    chevron->setCurrentIndex(chevron->findText(QStringLiteral("Tupp.wav")));
    EXPECT_EQ(bar->Settings().Chevron, "Tupp.wav");
    ASSERT_EQ(Sound.Played.size(), played + 1);
    EXPECT_EQ(Sound.Played.last(), Exe.FilePath(QStringLiteral("Sounds/Tupp.wav")));
    box->hide();
    CloseAndFinish(*bar);
    qunsetenv("QUILLBAR_VERSION_URL");
}

} // namespace
} // namespace qb
