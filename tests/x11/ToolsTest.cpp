// The bar's tool windows as a user meets them: the real program on Xvfb with openbox, keyed
// with xdotool, pasting into a text field of another program (this test).
#include "PointerGrab.h"
#include "UserActions.h"
#include "storage/BitmapCollection.h"
#include "storage/ButtonList.h"
#include "support/Process.h"
#include "support/RunningBar.h"
#include "support/TempDataDir.h"
#include "support/Wait.h"
#include "tools/ClipSlots.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace qb {
namespace {

using test::Xdotool;

const QString KClippingsTitle = QStringLiteral("Clippings   (Escape = Exit)");

// The shown windows with that exact title.
QStringList ShownWindows(const QString& title)
{
    const QString ids = test::OutputOf(QStringLiteral("xdotool"),
        { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
            QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$') });
    return ids.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

class ToolsTest : public ::testing::Test {
protected:
    void Start()
    {
        Dir.Write(QStringLiteral("quillbar.ini"), "[Misc]\r\nFadeIn=0\r\nCheckForUpdates=0\r\n");
        ASSERT_TRUE(Bar.Start()) << Bar.StandardError().toStdString();
    }

    // One page of 2 x 8 buttons; the first one's target is `target`.
    void PrepareButtons(const QString& target)
    {
        TBitmapCollection icons;
        TButtonList buttons;
        for (int i = 0; i < 16; ++i) {
            TBitmap32& icon = icons.Add();
            icon.SetSize(32, 32);
            icon.Clear(0xFF2040D0);
            TButtonEntry entry;
            entry.BType = QStringLiteral("Exec");
            entry.Path = i == 0 ? target : QStringLiteral("/bin/true");
            buttons.append(entry);
        }
        icons.WriteMaps(Dir.FilePath(QStringLiteral("Bitmaps.Stream")));
        SaveButtonList(Dir.Path(), buttons);
    }

    // Waits until the bar rests where it is put and clicks its first button.
    void ClickFirstButton()
    {
        ASSERT_TRUE(test::WaitFor([&] { return Bar.Geometry().width() == 304; })) << "bar not placed";
        QRect last;
        int stable = 0;
        ASSERT_TRUE(test::WaitFor([&] {
            const QRect now = Bar.Geometry();
            stable = now == last ? stable + 1 : 0;
            last = now;
            return stable >= 10;
        }));
        // The first cell's centre, right of the switcher strip.
        const QPoint p = last.topLeft() + QPoint(16 + 2 + 16, 2 + 16);
        Xdotool({ QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()),
            QStringLiteral("click"), QStringLiteral("1") });
    }

    // A text field of another program has the focus.
    void FocusEditor()
    {
        Editor.setWindowTitle(QStringLiteral("qb-editor"));
        Editor.setGeometry(100, 300, 400, 200);
        Editor.show();
        Editor.activateWindow();
        ASSERT_TRUE(test::WaitFor([&] { return Editor.isActiveWindow(); }));
    }

    test::TempDataDir Dir;
    test::TRunningBar Bar { Dir };
    QPlainTextEdit Editor;
};

TEST_F(ToolsTest, ClippingsDigitTypesTheSlotIntoTheWindowThatWasInFront)
{
    const QByteArray file = "\xEF\xBB\xBF[>3>]\r\nfirst line\r\nzweite Zeile \xC3\xA4\xC3\x9F\r\n[<3<]";
    Dir.Write(QStringLiteral("Clippings.txt"), file);
    Start();
    FocusEditor();
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

    Xdotool({ QStringLiteral("key"), QStringLiteral("ctrl+F5") });
    ASSERT_TRUE(test::WaitFor([&] { return ShownWindows(KClippingsTitle).size() == 1; }))
        << "the clippings window did not show";
    ASSERT_TRUE(test::WaitFor([&] { return !Editor.isActiveWindow(); }));

    Xdotool({ QStringLiteral("key"), QStringLiteral("3") });
    EXPECT_TRUE(test::WaitFor([&] {
        return Editor.toPlainText() == QStringLiteral("first line\nzweite Zeile äß");
    })) << Editor.toPlainText().toStdString();
    EXPECT_TRUE(Editor.isActiveWindow());
    EXPECT_TRUE(test::WaitFor([&] { return ShownWindows(KClippingsTitle).isEmpty(); }));
    // The clipboard holds what it held before.
    EXPECT_TRUE(test::WaitFor([&] {
        return QGuiApplication::clipboard()->text() == QStringLiteral("before");
    })) << QGuiApplication::clipboard()->text().toStdString();

    // Nothing was edited: hiding wrote nothing.
    EXPECT_EQ(Dir.Read(QStringLiteral("Clippings.txt")), file);

    // The focus stays on the button of the slot last used: Tab goes to its edit. The edit is kept
    // when the program ends with the window open.
    Xdotool({ QStringLiteral("key"), QStringLiteral("ctrl+F5") });
    ASSERT_TRUE(test::WaitFor([&] { return ShownWindows(KClippingsTitle).size() == 1; }));
    ASSERT_TRUE(test::WaitFor([&] { return !Editor.isActiveWindow(); }));
    Xdotool({ QStringLiteral("key"), QStringLiteral("Tab") });
    Xdotool({ QStringLiteral("type"), QStringLiteral("new ") });
    test::WaitFor([] { return false; }, 300); // typed
    EXPECT_EQ(Bar.Stop(), 0);
    const TClipSlots slots = ParseClippings(Dir.Read(QStringLiteral("Clippings.txt")));
    EXPECT_EQ(slots[3], QStringLiteral("new first line\nzweite Zeile äß"))
        << Dir.Read(QStringLiteral("Clippings.txt")).toStdString();
    EXPECT_EQ(slots[1], QString());
}

TEST_F(ToolsTest, BrightnessBoxSetsTheMonitorThroughDdcAndEscapeGivesItsBrightnessBack)
{
    // A ddcutil of the test's own, first on the program's PATH, with one monitor at 30 %.
    const QString ddcutil = Dir.Write(QStringLiteral("bin/ddcutil"),
        "#!/bin/sh\n"
        "echo \"$*\" >> \"$(dirname \"$0\")/../ddc-calls.txt\"\n"
        "case \"$*\" in\n"
        "  detect*) printf 'Display 1\\n   I2C bus:  /dev/i2c-6\\n' ;;\n"
        "  *getvcp*) echo 'VCP 10 C 30 100' ;;\n"
        "esac\n");
    QFile::setPermissions(ddcutil, QFile::permissions(ddcutil) | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"),
        Dir.FilePath(QStringLiteral("bin")) + u':' + environment.value(QStringLiteral("PATH")));
    Bar.SetEnvironment(environment);
    PrepareButtons(QStringLiteral("Brightness"));
    Start();
    const auto calls = [&] {
        return QString::fromUtf8(Dir.Read(QStringLiteral("ddc-calls.txt"))).split(u'\n', Qt::SkipEmptyParts);
    };

    ClickFirstButton();
    ASSERT_TRUE(test::WaitFor([&] { return calls().size() == 2; })) << calls().join(u'|').toStdString();
    EXPECT_EQ(calls(), QStringList({ "detect --terse", "--bus 6 getvcp 10 --brief" }));
    ASSERT_TRUE(test::WaitFor([&] { return ShownWindows(QStringLiteral("Brightness")).size() == 1; }));

    // One step brighter, then Escape: back to what the monitor had.
    Xdotool({ QStringLiteral("key"), QStringLiteral("Up") });
    ASSERT_TRUE(test::WaitFor([&] { return calls().size() == 3; }));
    Xdotool({ QStringLiteral("key"), QStringLiteral("Escape") });
    ASSERT_TRUE(test::WaitFor([&] { return calls().size() == 4; }));
    EXPECT_EQ(calls().mid(2), QStringList({ "--bus 6 setvcp 10 31", "--bus 6 setvcp 10 30" }));
    EXPECT_TRUE(test::WaitFor([&] { return ShownWindows(QStringLiteral("Brightness")).isEmpty(); }));
    EXPECT_EQ(Bar.Stop(), 0);
}

TEST_F(ToolsTest, MagnifierShowsWhatLiesAroundThePointerAndFollowsIt)
{
    PrepareButtons(QStringLiteral("Magnifier"));
    Start();
    // Two windows of the test's own, one colour each, away from where the magnifier opens.
    const auto solid = [](QWidget& w, QColor colour, QRect geometry) {
        w.setWindowTitle(QStringLiteral("qb-solid"));
        QPalette palette = w.palette();
        palette.setColor(QPalette::Window, colour);
        w.setPalette(palette);
        w.setAutoFillBackground(true);
        w.setGeometry(geometry);
        w.show();
    };
    QWidget red;
    QWidget green;
    solid(red, QColor(200, 0, 0), QRect(40, 500, 300, 300));
    solid(green, QColor(0, 180, 0), QRect(400, 500, 300, 300));
    ASSERT_TRUE(test::WaitFor([&] { return red.isVisible() && green.isVisible(); }));

    ClickFirstButton();
    ASSERT_TRUE(test::WaitFor([&] { return ShownWindows(QStringLiteral("Magnifier")).size() == 1; }));
    const QString id = ShownWindows(QStringLiteral("Magnifier")).first();
    const auto magnifierRect = [&] {
        const QStringList geometry = test::OutputOf(
            QStringLiteral("xdotool"), { QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id })
                                         .split(u'\n');
        const auto value = [&](const char* name) {
            for (const QString& line : geometry)
                if (line.startsWith(QLatin1String(name) + u'='))
                    return line.mid(int(qstrlen(name)) + 1).toInt();
            return -1;
        };
        return QRect(value("X"), value("Y"), value("WIDTH"), value("HEIGHT"));
    };
    QRect magnifier = magnifierRect();
    ASSERT_EQ(magnifier.size(), QSize(480, 320));
    const auto centreColour = [&] {
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        return QColor(screen.pixel(magnifier.center())).rgb() | 0xFF000000u;
    };
    for (const QWidget* target : { &red, &green }) {
        const QPoint p = target->geometry().center();
        Xdotool({ QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()) });
        const QRgb wanted = target->palette().color(QPalette::Window).rgb() | 0xFF000000u;
        EXPECT_TRUE(test::WaitFor([&] { return centreColour() == wanted; }))
            << "centre shows " << std::hex << centreColour() << " instead of " << wanted;
    }

    // Frozen: a press inside takes the screen; dragged onto the red window, the magnifier shows
    // the red of the picture it took, not itself.
    const auto moveTo = [](QPoint p) {
        Xdotool({ QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()) });
    };
    moveTo(magnifier.center());
    Xdotool({ QStringLiteral("mousedown"), QStringLiteral("1") });
    test::WaitFor([] { return false; }, 300); // the picture is taken
    const QPoint delta = red.geometry().center() - magnifier.center();
    moveTo(red.geometry().center());
    ASSERT_TRUE(test::WaitFor([&] { return magnifierRect().topLeft() == magnifier.topLeft() + delta; }))
        << "the magnifier was not dragged";
    magnifier = magnifierRect();
    EXPECT_TRUE(test::WaitFor(
        [&] { return centreColour() == (red.palette().color(QPalette::Window).rgb() | 0xFF000000u); }));
    test::WaitFor([] { return false; }, 600); // held longer than a click
    Xdotool({ QStringLiteral("mouseup"), QStringLiteral("1") });
    EXPECT_TRUE(test::WaitFor([] { return test::PointerFreeForOthers(); })) << "the pointer stayed taken";

    // A quick click keeps it frozen and holding the pointer until the next click.
    Xdotool({ QStringLiteral("click"), QStringLiteral("1") });
    EXPECT_TRUE(test::WaitFor([] { return !test::PointerFreeForOthers(); }));
    Xdotool({ QStringLiteral("click"), QStringLiteral("1") });
    EXPECT_TRUE(test::WaitFor([] { return test::PointerFreeForOthers(); })) << "the pointer stayed taken";

    Xdotool({ QStringLiteral("key"), QStringLiteral("Escape") });
    EXPECT_TRUE(test::WaitFor([&] { return ShownWindows(QStringLiteral("Magnifier")).isEmpty(); }));
    EXPECT_EQ(Bar.Stop(), 0);
}

} // namespace
} // namespace qb
