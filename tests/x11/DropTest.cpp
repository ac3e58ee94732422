// Files and addresses dragged from another program onto the real program, with real pointer
// events: the button list on disk then holds the new buttons and their pictures.
#include "UserActions.h"
#include "storage/BitmapCollection.h"
#include "storage/ButtonList.h"
#include "support/Process.h"
#include "support/RunningBar.h"
#include "support/TempDataDir.h"
#include "support/Wait.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>

namespace qb {
namespace {

using test::DragFromSource;
using test::MoveTo;
using test::Xdotool;

// Cell i's icon centre in the default 2 x 8 bar of 32-pixel icons, switcher on the left.
QPoint CellCentre(int cell)
{
    // The first 16 pixels belong to the switcher. Cells are 36 pixels apart, with a 2-pixel offset
    // and 16 more to the icon's centre. Cell 9 is column 1, row 1: (16 + 36 + 2 + 16, 36 + 2 + 16)
    // = (70, 54). Also, 16 + 8 × 36 = 304 is the bar width the test waits for.
    return { 16 + (cell % 8) * 36 + 2 + 16, (cell / 8) * 36 + 2 + 16 };
}

// A web site on 127.0.0.1 whose only page is its icon, a solid 16 x 16 square.
class TSite {
public:
    // The colour of every favicon pixel; the bar's picture for the dropped address is expected to
    // be filled with it.
    static constexpr QRgb KColour = 0xFF10A0F0;

    TSite()
    {
        // Listens on a free port of the loopback address; Url reads that port back.
        FServer.listen(QHostAddress::LocalHost);
        QObject::connect(&FServer, &QTcpServer::newConnection, [this] {
            // Each new connection is answered when its request data arrives.
            while (QTcpSocket* socket = FServer.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Answer(socket); });
        });
    }
    QString Url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(FServer.serverPort()).arg(path);
    }
    // Paths of the requests received, in order; printed when the icon does not show.
    QStringList Asked;

private:
    void Answer(QTcpSocket* socket)
    {
        const QByteArray request = socket->readAll();
        // The request line's second space-separated token is the path, e.g. "/favicon.ico" from
        // "GET /favicon.ico HTTP/1.1".
        Asked << QString::fromLatin1(request.split(' ').value(1));
        QByteArray body;
        QByteArray head = "HTTP/1.1 404 Not Found\r\n";
        // Only /favicon.ico gets a 200 with a PNG body; every other path, including the dropped
        // address itself, gets a 404 with an empty body.
        if (Asked.last() == QStringLiteral("/favicon.ico")) {
            QImage icon(16, 16, QImage::Format_ARGB32);
            icon.fill(KColour);
            QBuffer buffer(&body);
            buffer.open(QIODevice::WriteOnly);
            icon.save(&buffer, "PNG");
            head = "HTTP/1.1 200 OK\r\n";
        }
        socket->write(head + "Content-Length: " + QByteArray::number(body.size())
            + "\r\nConnection: close\r\n\r\n" + body);
        // The connection is closed after one answer, as the Connection: close header announces.
        socket->disconnectFromHost();
    }

    QTcpServer FServer;
};

bool HasVisiblePixels(const TBitmap32& image)
{
    const TColor32* bits = image.Bits();
    // An image counts as visible when any pixel's alpha exceeds 128.
    return std::any_of(bits, bits + image.PixelCount(), [](TColor32 c) { return AlphaOf(c) > 128; });
}

TEST(DropTest, DraggedFilesAndAnAddressBecomeButtonsWithPictures)
{
    TSite site;
    test::TempDataDir dir;
    // Settings that turn off fading in and update checks.
    dir.Write(QStringLiteral("quillbar.ini"), "[Misc]\r\nFadeIn=0\r\nCheckForUpdates=0\r\n");
    // Starts from a list of 16 empty buttons.
    SaveButtonList(dir.Path(), TButtonList(16));
    // The file name has spaces and parentheses; the hint expected for it is the name without its
    // extension.
    const QString note = dir.Write(QStringLiteral("files/a note (1).txt"), "hello\n");
    const QString folder = dir.FilePath(QStringLiteral("files/Sub folder"));
    dir.Write(QStringLiteral("files/Sub folder/x"), "x");

    test::TRunningBar bar(dir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Enables the drop logging category; its output ends up in the standard error that is shown on
    // failure.
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("quillbar.drop.debug=true"));
    bar.SetEnvironment(env);
    // The pointer is moved away from where the bar will appear before the bar starts.
    MoveTo({ 10, 900 });
    ASSERT_TRUE(bar.Start()) << bar.StandardError().toStdString();
    ASSERT_TRUE(test::WaitFor([&] { return bar.Geometry().width() == 304; })) << "bar not placed";
    // Settled: the same place for a while, as a user would see it before dragging onto it.
    QRect last = bar.Geometry();
    int stable = 0;
    ASSERT_TRUE(test::WaitFor(
        [&] {
            const QRect now = bar.Geometry();
            // Counts consecutive samples with the same geometry; ten in a row within 10 seconds
            // count as settled.
            stable = now == last ? stable + 1 : 0;
            last = now;
            return stable >= 10;
        },
        10000));
    const QPoint origin = last.topLeft();

    // The bar answers with a copy (action 1).
    EXPECT_EQ(DragFromSource({ 200, 400 }, origin + CellCentre(0), { QStringLiteral("--file"), note })
                  .toStdString(),
        "dropped 1");
    // A folder is dropped onto cell 1 in the same way as a file.
    EXPECT_EQ(DragFromSource({ 200, 400 }, origin + CellCentre(1), { QStringLiteral("--file"), folder })
                  .toStdString(),
        "dropped 1");
    // Cell 9 is the second icon of the second row, away from the two file buttons.
    EXPECT_EQ(DragFromSource({ 200, 400 }, origin + CellCentre(9),
                  { QStringLiteral("--url"), site.Url(QStringLiteral("/news?id=7")) })
                  .toStdString(),
        "dropped 1");
    // Outside every button the drop is refused.
    EXPECT_EQ(DragFromSource({ 200, 400 }, origin + QPoint(4, 30), { QStringLiteral("--file"), note }, 0)
                  .toStdString(),
        "dropped 0");

    // The site's icon arrives and shows on the button.
    const QPoint centre = origin + CellCentre(9);
    EXPECT_TRUE(test::WaitFor(
        [&] {
            const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            // The alpha byte is forced to full, so only the colour channels of the grabbed pixel
            // are compared with KColour.
            return (screen.pixel(centre) | 0xFF000000u) == TSite::KColour;
        },
        10000))
        << site.Asked.join(u' ').toStdString();

    // The files on disk are read only after the bar has stopped with exit code 0.
    EXPECT_EQ(bar.Stop(), 0);
    const QString trace = bar.StandardError();
    SCOPED_TRACE(trace.toStdString());
    const TButtonList buttons = LoadButtonList(dir.Path(), 16);
    ASSERT_EQ(buttons.size(), 16);
    EXPECT_EQ(buttons[0].Path, note);
    EXPECT_EQ(buttons[0].Hint, QStringLiteral("a note (1)"));
    EXPECT_EQ(buttons[1].Path, folder);
    EXPECT_EQ(buttons[1].Hint, QStringLiteral("Sub folder"));
    EXPECT_EQ(buttons[9].Path, site.Url(QStringLiteral("/news?id=7")));
    // The hint for the address is its host and port.
    EXPECT_EQ(buttons[9].Hint, QStringLiteral("127.0.0.1:%1").arg(QUrl(site.Url({})).port()));
    // The cells next to the filled ones stay empty.
    for (int i : { 2, 8, 10 })
        EXPECT_TRUE(buttons[i].IsEmpty()) << i;

    TBitmapCollection icons;
    icons.ReadMaps(dir.FilePath(QStringLiteral("Bitmaps.Stream")));
    for (int i : { 0, 1, 9 }) {
        ASSERT_GT(icons.Count(), i);
        // Each picture is stored at the bar's 32-pixel icon size.
        EXPECT_EQ(icons.GetBitmap(i).Width(), 32) << i;
        EXPECT_TRUE(HasVisiblePixels(icons.GetBitmap(i))) << i;
    }
    // The 16 x 16 favicon must end up as a 32 x 32 picture of solid KColour, compared as a whole.
    EXPECT_EQ(icons.GetBitmap(9), [] {
        TBitmap32 expected(32, 32, TSite::KColour);
        return expected;
    }());
}

} // namespace
} // namespace qb
