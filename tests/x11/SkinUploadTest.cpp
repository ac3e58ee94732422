// The preferences' custom skins on the real program: a picture dragged from another program onto
// the skin preview shows on the bar at once and is saved as a skin of the data folder.
#include "UserActions.h"
#include "storage/ButtonList.h"
#include "support/FakeHttpServer.h"
#include "support/Process.h"
#include "support/RunningBar.h"
#include "support/TempDataDir.h"
#include "support/Wait.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>

#include <gtest/gtest.h>

#include <cstdlib>

namespace qb {
namespace {

using test::DragFromSource;
using test::Keys;
using test::MoveTo;
using test::WindowRect;
using test::Xdotool;

QImage Screen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

QRgb Pixel(QPoint p)
{
    return Screen().pixel(p) | 0xFF000000u;
}

QByteArray Png(QRgb colour)
{
    QImage picture(40, 40, QImage::Format_ARGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    picture.save(&out, "PNG");
    return bytes;
}

// The middle of the skin preview: the largest block of the dialog painted in its light grey,
// rows of it at least 200 pixels long.
QPoint PreviewCentre(const QRect& dialog)
{
    const QImage shot = Screen();
    QRect best, block;
    for (int y = dialog.top(); y <= dialog.bottom(); ++y) {
        QRect run;
        for (int x = dialog.left(); x <= dialog.right() && run.width() < 200; ++x)
            run = (shot.pixel(x, y) | 0xFF000000u) == 0xFFF0F0F0u ? run | QRect(x, y, 1, 1) : QRect();
        if (run.width() < 200) {
            block = QRect();
            continue;
        }
        block = block.isNull() ? run : block | run;
        if (block.height() > best.height())
            best = block;
    }
    return best.height() >= 20 ? best.center() : QPoint(-1, -1);
}

TEST(SkinUploadTest, DroppedPicturesBecomeTheBarsSkinAndSaveAsCustomSkin)
{
    constexpr QRgb KFileColour = 0xFF2080C0;
    constexpr QRgb KWebColour = 0xFFC0A020;
    test::FakeHttpServer site;
    site.Set(QStringLiteral("/sand.png"), Png(KWebColour));
    test::TempDataDir dir;
    dir.Write(QStringLiteral("quillbar.ini"), "[Misc]\r\nFadeIn=0\r\nCheckForUpdates=0\r\n");
    SaveButtonList(dir.Path(), TButtonList(16));
    const QString sea = dir.Write(QStringLiteral("pictures/sea.png"), Png(KFileColour));
    test::TRunningBar bar(dir);
    MoveTo({ 10, 900 });
    ASSERT_TRUE(bar.Start()) << bar.StandardError().toStdString();
    ASSERT_TRUE(test::WaitFor([&] { return bar.Geometry().width() == 304; }));
    test::WaitFor([] { return false; }, 1000);
    const QRect place = bar.Geometry();
    // An empty cell's middle: the bar's background.
    const QPoint cell = place.topLeft() + QPoint(16 + 5 * 36 + 18, 36 + 18);
    const QRgb plain = Pixel(cell);
    ASSERT_NE(plain, KFileColour);

    MoveTo(cell);
    Xdotool({ QStringLiteral("click"), QStringLiteral("3") });
    test::WaitFor([] { return false; }, 500);
    Keys({ QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Up"),
        QStringLiteral("Return") });
    QString window;
    ASSERT_TRUE(test::WaitFor(
        [&] {
            window = test::OutputOf(QStringLiteral("xdotool"),
                { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                    QStringLiteral("^Preferences$") })
                         .trimmed();
            return !window.isEmpty();
        },
        5000));
    ASSERT_TRUE(test::WaitFor([&] { return test::ActiveWindow() == window; }, 3000));
    Keys({ QStringLiteral("ctrl+Tab"), QStringLiteral("ctrl+Tab"), QStringLiteral("ctrl+Tab") });
    test::WaitFor([] { return false; }, 500);
    const QRect dialog = WindowRect(window);
    const QPoint preview = PreviewCentre(dialog);
    ASSERT_TRUE(dialog.contains(preview)) << "no skin preview on the Background tab";

    const QPoint source(20, dialog.bottom() + 40 < 1000 ? dialog.bottom() + 20 : 20);

    // An address that answers 404 changes nothing; one that answers with a picture shows it.
    DragFromSource(source, preview, { QStringLiteral("--url"), site.Base() + QStringLiteral("/gone.png") });
    ASSERT_TRUE(test::WaitFor([&] { return site.Paths().contains(QStringLiteral("/gone.png")); }, 5000));
    test::WaitFor([] { return false; }, 500);
    EXPECT_EQ(Pixel(cell), plain);
    DragFromSource(source, preview, { QStringLiteral("--url"), site.Base() + QStringLiteral("/sand.png") });
    EXPECT_TRUE(test::WaitFor([&] { return Pixel(cell) == KWebColour; }, 10000)) << Qt::hex << Pixel(cell);

    // A picture file: the bar takes its colours at once.
    EXPECT_EQ(
        DragFromSource(source, preview, { QStringLiteral("--file"), sea }), QStringLiteral("dropped 1"));
    EXPECT_TRUE(test::WaitFor([&] { return Pixel(cell) == KFileColour; }, 5000)) << Qt::hex << Pixel(cell);
    if (const char* keep = std::getenv("QUILLBAR_TEST_SCREENSHOT"))
        Screen().save(QString::fromLocal8Bit(keep));

    // "Save", reached from the preview with the keyboard.
    Xdotool({ QStringLiteral("mousemove"), QString::number(preview.x()), QString::number(preview.y()),
        QStringLiteral("click"), QStringLiteral("1") });
    Keys({ QStringLiteral("Tab"), QStringLiteral("space") });
    const QString saved = dir.FilePath(QStringLiteral("Skins/CustomSkin1.png"));
    ASSERT_TRUE(test::WaitFor([&] { return QFile::exists(saved); }, 3000));
    EXPECT_EQ(QImage(saved).pixel(5, 5), KFileColour);

    // Another picture, not saved: closing the dialog brings the saved skin back.
    DragFromSource(source, preview, { QStringLiteral("--url"), site.Base() + QStringLiteral("/sand.png") });
    EXPECT_TRUE(test::WaitFor([&] { return Pixel(cell) == KWebColour; }, 10000));
    // Closed as a user does, through the window manager.
    Keys({ QStringLiteral("alt+F4") });
    ASSERT_TRUE(test::WaitFor(
        [&] {
            return test::OutputOf(QStringLiteral("xdotool"),
                { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                    QStringLiteral("^Preferences$") })
                .trimmed()
                .isEmpty();
        },
        3000));
    EXPECT_TRUE(test::WaitFor([&] { return Pixel(cell) == KFileColour; }, 5000)) << Qt::hex << Pixel(cell);
    EXPECT_EQ(bar.Stop(), 0);
}

} // namespace
} // namespace qb
