/*
 * Checks the Background tab of the dialog: the skin list and its tiled previews; a picture
 * dropped, pasted or fetched as a pending skin, with its saving, deleting, greying and discarding;
 * how answers from the web are read; and where and how large the dialog opens. TSkinBar prepares a
 * fake bar whose temporary folder holds a built-in skin split over two picture files and two
 * custom skins, with the built-in one in use. The helpers send drag and drop events straight to a
 * widget and assert that the drop was accepted, and Open shows the dialog on its Background tab.
 * Pending pictures reach the fake through UseSkinPicture and are checked as ShownSkin and Calls.
 */
#include "tools/ConfigBox.h"

#include "ConfigHostFake.h"

#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QGroupBox>
#include <QHideEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QUrl>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

namespace qb {
namespace {

QImage Filled(int w, int h, QRgb colour)
{
    QImage picture(w, h, QImage::Format_ARGB32);
    picture.fill(colour);
    return picture;
}

// Sends an enter and then a drop straight to the widget's centre. A refused enter stops the helper
// with a fatal failure before any drop is sent, and the calling test goes on.
void Drop(QWidget* target, QMimeData& data)
{
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

void DropFile(QWidget* target, const QString& file)
{
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(file) });
    Drop(target, data);
}

// Shows the dialog on its Background tab, as the user opens it there.
void Open(TConfigBox1& box)
{
    box.ShowBox(QRect(0, 0, 1366, 768));
    box.Tabs()->setCurrentWidget(box.findChild<QWidget*>(QStringLiteral("BackgroundTab")));
}

QStringList Names(const QListWidget* list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

// A 2 x 8 bar with the built-in skin "Paper" (in use) and the custom skins 1 and 3.
struct TSkinBar {
    TFakeBar Bar { 2, 8, 1 };

    TSkinBar()
    {
        const QString root = Bar.Folder.path();
        QDir().mkpath(root + "/Skins");
        QDir().mkpath(root + "/Data/Skins");
        // Paper-1 is plain blue; the preview tested below shows the columns of Paper-2.
        Filled(4, 4, 0xFF0000FF).save(root + "/Skins/Paper-1.bmp", "BMP");
        // Two columns, red then green: a tiled preview repeats them every 8 pixels.
        QImage paper = Filled(8, 8, 0xFFFF0000);
        for (int y = 0; y < 8; ++y)
            for (int x = 4; x < 8; ++x)
                paper.setPixel(x, y, 0xFF00FF00);
        paper.save(root + "/Skins/Paper-2.bmp", "BMP");
        // Custom numbers 1 and 3, with different extensions, leave 2 as the first free number,
        // which the save test relies on.
        Filled(5, 5, 0xFF112233).save(root + "/Data/Skins/CustomSkin1.png", "PNG");
        Filled(5, 5, 0xFF445566).save(root + "/Data/Skins/CustomSkin3.jpg", "JPG");
        // Paper is stored without an extension, as built-in skin names are.
        Bar.S.SkinName = QStringLiteral("Paper");
    }
    // With an empty name this returns the custom skins folder itself.
    QString Custom(const QString& name) const { return Bar.Folder.path() + "/Data/Skins/" + name; }
};

TEST(ConfigSkins, ListShowsCustomSkinsWithoutExtensionAndStoresTheFileName)
{
    TSkinBar skins;
    TFakeBar& bar = skins.Bar;
    bar.S.SkinName = QStringLiteral("CustomSkin3.jpg");
    TConfigBox1 box(bar);
    Open(box);
    EXPECT_EQ(
        Names(box.SkinList()), QStringList({ "None", "Glassy", "Paper", "CustomSkin1", "CustomSkin3" }));
    // None, Glassy and Paper come first, so CustomSkin3 is row 4.
    EXPECT_EQ(box.SkinList()->currentRow(), 4);
    EXPECT_TRUE(box.SkinDeleteButton()->isEnabled());
    box.SkinList()->setCurrentRow(3);
    EXPECT_EQ(bar.S.SkinName, "CustomSkin1.png");
    box.SkinList()->setCurrentRow(2);
    EXPECT_EQ(bar.S.SkinName, "Paper");
    EXPECT_FALSE(box.SkinDeleteButton()->isEnabled()) << "a built-in skin is not deleted";
    // Save stays off while no picture is pending.
    EXPECT_FALSE(box.SkinSaveButton()->isEnabled());
}

TEST(ConfigSkins, PreviewTilesTheSkinPicture)
{
    TSkinBar skins;
    TFakeBar& bar = skins.Bar;
    TConfigBox1 box(bar);
    Open(box);
    QListWidget* list = box.SkinList();
    const QRect item = list->visualItemRect(list->item(2));
    // At least 20 pixels high, so the middle row lies well inside the strip.
    ASSERT_GE(item.height(), 20);
    QImage shot = list->viewport()->grab().toImage();
    const int y = item.top() + item.height() / 2;
    // Red and green columns of 4 repeated from the strip's left edge (2 pixels in) to 96 wide.
    for (int x : { 2, 5, 6, 9, 10, 97 }) {
        SCOPED_TRACE(x);
        // Pixels 2 to 5 are red, 6 to 9 green and 10 red again; x 97, the strip's last pixel,
        // gives (95 / 4) % 2 = 1, which is green.
        const QRgb expected = ((x - 2) / 4) % 2 == 0 ? 0xFFFF0000 : 0xFF00FF00;
        EXPECT_EQ(shot.pixel(item.left() + x, y), expected);
    }
    // x = 2 + 96 + 2 = 100 lies 2 pixels past the strip's last column, 97.
    EXPECT_NE(shot.pixel(item.left() + 2 + 96 + 2, y), 0xFF00FF00u) << "the strip ends at 96 pixels";
    // The custom skin's own colour in its strip.
    const QRect custom = list->visualItemRect(list->item(3));
    // 20 pixels in lies inside the strip, which shows CustomSkin1's single colour.
    EXPECT_EQ(shot.pixel(custom.left() + 20, custom.top() + custom.height() / 2), 0xFF112233u);

    // Read from right to left, the preview leads on the right.
    box.setLayoutDirection(Qt::RightToLeft);
    shot = list->viewport()->grab().toImage();
    const QRect mirrored = list->visualItemRect(list->item(3));
    const int middle = mirrored.top() + mirrored.height() / 2;
    // Mirrored, the strip runs from the right edge, so 20 pixels in from the left no longer hits
    // it.
    EXPECT_EQ(shot.pixel(mirrored.right() - 20, middle), 0xFF112233u);
    EXPECT_NE(shot.pixel(mirrored.left() + 20, middle), 0xFF112233u);
}

TEST(ConfigSkins, DroppedPictureSavedDeletedAndDiscarded)
{
    TSkinBar skins;
    TFakeBar& bar = skins.Bar;
    TConfigBox1 box(bar);
    Open(box);
    const QString dropped = bar.Folder.path() + "/dropped.png";
    Filled(6, 4, qRgb(200, 40, 40)).save(dropped, "PNG");

    // Dropping makes a pending picture, and the bar shows it as CustomSkin0 at once, before
    // anything is saved.
    DropFile(box.SkinPreview(), dropped);
    ASSERT_FALSE(box.SkinPending().isNull());
    EXPECT_EQ(bar.S.SkinName, "CustomSkin0");
    EXPECT_EQ(bar.Calls.last(), "Use CustomSkin0");
    EXPECT_EQ(bar.ShownSkin.pixel(0, 0), qRgb(200, 40, 40));
    EXPECT_TRUE(box.SkinSaveButton()->isEnabled());
    // The preview shows it over light grey: a 6 x 4 picture fitted leaves bands above and below.
    const QImage preview = box.SkinPreview()->grab().toImage();
    const QPoint middle = box.SkinPreview()->rect().center();
    // The centre lies in the fitted picture, not in the grey bands.
    EXPECT_EQ(preview.pixel(middle), qRgb(200, 40, 40));

    // "Grayscale": the preview and the bar both take the grey picture; off again, the colour.
    box.SkinGrayBox()->click();
    // qGray weights red, green and blue by 11, 16 and 5 out of 32: (200 x 11 + 40 x 16 + 40 x 5) /
    // 32 = 95.
    const int grey = qGray(qRgb(200, 40, 40));
    EXPECT_EQ(bar.ShownSkin.pixel(0, 0), qRgb(grey, grey, grey));
    EXPECT_EQ(box.SkinPreview()->grab().toImage().pixel(middle), qRgb(grey, grey, grey));
    box.SkinGrayBox()->click();
    EXPECT_EQ(bar.ShownSkin.pixel(0, 0), qRgb(200, 40, 40));
    // A third click leaves grey on, so the picture saved next is the grey one.
    box.SkinGrayBox()->click();

    // Save: the first free number (2: 1 and 3 are taken, whatever their extension).
    QTest::mouseClick(box.SkinSaveButton(), Qt::LeftButton);
    const QString saved = skins.Custom("CustomSkin2.png");
    ASSERT_TRUE(QFile::exists(saved));
    EXPECT_EQ(QImage(saved).pixel(0, 0), qRgb(grey, grey, grey));
    EXPECT_EQ(bar.S.SkinName, "CustomSkin2.png");
    EXPECT_EQ(bar.Calls.last(), "Skin CustomSkin2.png");
    EXPECT_TRUE(box.SkinPending().isNull());
    // The list gains the saved skin and selects it, and Save goes off because nothing is pending.
    EXPECT_EQ(box.SkinList()->currentItem()->text(), "CustomSkin2");
    EXPECT_FALSE(box.SkinSaveButton()->isEnabled());

    // Delete: the file goes and the entry before it (CustomSkin1) is applied.
    ASSERT_TRUE(box.SkinDeleteButton()->isEnabled());
    QTest::mouseClick(box.SkinDeleteButton(), Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(saved));
    EXPECT_EQ(
        Names(box.SkinList()), QStringList({ "None", "Glassy", "Paper", "CustomSkin1", "CustomSkin3" }));
    // The deleted skin came after CustomSkin1, so row 3 is chosen and applied.
    EXPECT_EQ(box.SkinList()->currentRow(), 3);
    EXPECT_EQ(bar.S.SkinName, "CustomSkin1.png");
    EXPECT_EQ(bar.Calls.last(), "Skin CustomSkin1.png");

    // Closing with a picture not saved brings the skin before it back.
    DropFile(box.SkinPreview(), dropped);
    EXPECT_EQ(bar.S.SkinName, "CustomSkin0");
    // Closing with the dropped picture still pending writes no file, so the folder holds only the
    // two custom skins from TSkinBar.
    box.close();
    EXPECT_EQ(bar.S.SkinName, "CustomSkin1.png");
    EXPECT_EQ(bar.Calls.last(), "Skin CustomSkin1.png");
    EXPECT_EQ(
        QDir(skins.Custom("")).entryList(QDir::Files), QStringList({ "CustomSkin1.png", "CustomSkin3.jpg" }));
    // Reopened, the list stands on the skin restored when the dialog closed.
    Open(box);
    EXPECT_TRUE(box.SkinPending().isNull());
    EXPECT_EQ(box.SkinList()->currentRow(), 3);
}

TEST(ConfigSkins, PictureFilePastedOnTheFocusedPreview)
{
    TSkinBar skins;
    TFakeBar& bar = skins.Bar;
    TConfigBox1 box(bar);
    Open(box);
    const QString file = bar.Folder.path() + "/pasted.png";
    Filled(3, 3, 0xFF0000FF).save(file, "PNG");
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    auto* data = new QMimeData;
    data->setUrls({ QUrl::fromLocalFile(file) });
    QApplication::clipboard()->setMimeData(data);
    QWidget* preview = box.SkinPreview();
    EXPECT_EQ(preview->focusPolicy(), Qt::StrongFocus);
    preview->setFocus();
    // Ctrl+V on the focused preview reads the clipboard in the same way as a drop.
    QTest::keyClick(preview, Qt::Key_V, Qt::ControlModifier);
    ASSERT_FALSE(box.SkinPending().isNull());
    EXPECT_EQ(bar.ShownSkin.pixel(1, 1), 0xFF0000FFu);
    // Tab goes from the list to the preview, then to "Save" and, "Delete" being unusable while
    // a picture is pending, "Grayscale".
    const auto next = [](QWidget* w) {
        // Walks the focus chain, skipping widgets that take no Tab focus, are disabled or are
        // hidden in the window.
        do
            w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || !w->isVisibleTo(w->window()));
        return w;
    };
    EXPECT_EQ(next(box.SkinList()), preview);
    EXPECT_EQ(next(preview), box.SkinSaveButton());
    EXPECT_EQ(next(box.SkinSaveButton()), box.SkinGrayBox());
}

TEST(ConfigSkins, SaveMakesTheSkinsFolderWhenMissing)
{
    // A bare bar: neither skins folder exists and no custom skin is there, so the first free
    // number is 1.
    TFakeBar bar(1, 1, 1);
    TConfigBox1 box(bar);
    Open(box);
    QMimeData data;
    // Image data, not a file address.
    data.setImageData(Filled(3, 3, 0xFF00FF00));
    Drop(box.SkinPreview(), data);
    ASSERT_FALSE(box.SkinPending().isNull());
    QTest::mouseClick(box.SkinSaveButton(), Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(bar.Folder.path() + "/Data/Skins/CustomSkin1.png"));
    EXPECT_EQ(bar.S.SkinName, "CustomSkin1.png");
}

TEST(ConfigSkins, WhatIsNoPictureLeavesNothingPending)
{
    TSkinBar skins;
    TFakeBar& bar = skins.Bar;
    const QString broken = bar.Folder.path() + "/broken.png";
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A file whose bytes do not read as a picture.
        f.write("\x89PNG\r\n\x1a\nnot really");
    }
    struct TCase {
        const char* Name;
        std::function<void(QMimeData&)> Fill;
    };
    const TCase cases[] = {
        { "a broken picture file", [&](QMimeData& d) { d.setUrls({ QUrl::fromLocalFile(broken) }); } },
        { "a file that is not there",
            [&](QMimeData& d) { d.setUrls({ QUrl::fromLocalFile(bar.Folder.path() + "/gone.png") }); } },
        { "plain text", [](QMimeData& d) { d.setText("hello"); } },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh dialog for each case on the same bar; Calls is cleared after opening, so only
        // the drop's calls count.
        TConfigBox1 box(bar);
        Open(box);
        bar.Calls.clear();
        QMimeData data;
        c.Fill(data);
        Drop(box.SkinPreview(), data);
        EXPECT_TRUE(box.SkinPending().isNull());
        EXPECT_FALSE(box.SkinMessage()->text().isEmpty());
        EXPECT_FALSE(box.SkinSaveButton()->isEnabled());
        EXPECT_TRUE(bar.Calls.filter(QRegularExpression("^Use")).isEmpty());
        // None of the three inputs may change the skin in use.
        EXPECT_EQ(bar.S.SkinName, "Paper");
    }
}

TEST(ConfigSkins, AddressGoesToTheBarAndOnlyTheLastAnswerWhileOpenCounts)
{
    TSkinBar skins;
    TFakeBar& bar = skins.Bar;
    TConfigBox1 box(bar);
    Open(box);
    QMimeData first;
    // Port 1 on the loopback address is never contacted, because the fake only logs the address.
    first.setUrls({ QUrl("http://127.0.0.1:1/a.png") });
    Drop(box.SkinPreview(), first);
    ASSERT_EQ(bar.Calls.last(), "Fetch http://127.0.0.1:1/a.png");
    // The callback of the first fetch is kept before the second fetch overwrites Fetched.
    TSkinFetchDone answerFirst = bar.Fetched;
    QMimeData second;
    second.setText("https://127.0.0.1:1/b.png");
    Drop(box.SkinPreview(), second);
    ASSERT_EQ(bar.Calls.last(), "Fetch https://127.0.0.1:1/b.png");

    // An answer is a picture plus a reason. This one has been overtaken by the second drop and is
    // ignored.
    answerFirst({ Filled(2, 2, 0xFFFF0000), {} });
    EXPECT_TRUE(box.SkinPending().isNull()) << "an answer overtaken by another drop";
    // A 404 answer to the latest fetch puts its status in the message and leaves nothing pending.
    bar.Fetched(SkinPictureOfAnswer(404, {}));
    EXPECT_TRUE(box.SkinPending().isNull());
    EXPECT_TRUE(box.SkinMessage()->text().contains("404"));

    Drop(box.SkinPreview(), second);
    TSkinFetchDone late = bar.Fetched;
    // Closing the dialog discards the fetch it was waiting for.
    box.close();
    late({ Filled(2, 2, 0xFFFF0000), {} });
    EXPECT_TRUE(box.SkinPending().isNull()) << "an answer after the dialog closed";
    EXPECT_EQ(bar.S.SkinName, "Paper");

    Open(box);
    Drop(box.SkinPreview(), second);
    // Only this answer, to the latest drop of the open dialog, is applied.
    bar.Fetched({ Filled(2, 2, 0xFF0000FF), {} });
    EXPECT_EQ(bar.S.SkinName, "CustomSkin0");
    EXPECT_EQ(bar.ShownSkin.pixel(0, 0), 0xFF0000FFu);
}

TEST(ConfigSkins, AnswersAndFilesReadAsPictures)
{
    QByteArray png;
    {
        QBuffer out(&png);
        out.open(QIODevice::WriteOnly);
        Filled(3, 2, 0xFF123456).save(&out, "PNG");
    }
    QByteArray huge;
    {
        QBuffer out(&huge);
        out.open(QIODevice::WriteOnly);
        // One bit per pixel keeps this file small, while its width is one more than KMaxSkinSide.
        QImage(KMaxSkinSide + 1, 1, QImage::Format_Mono).save(&out, "PNG");
    }
    struct TCase {
        const char* Name;
        int Status;
        QByteArray Body;
        bool Picture;
    };
    // A picture results only from status 200 with a readable picture inside both limits; status 0
    // is the case with no answer.
    const TCase cases[] = {
        { "200 with a picture", 200, png, true },
        { "404 with a picture", 404, png, false },
        { "no answer", 0, {}, false },
        { "200 with a page", 200, "<html></html>", false },
        { "200 with a picture too wide", 200, huge, false },
        { "200 beyond the size limit", 200, QByteArray(KMaxSkinFileBytes + 1, 'x'), false },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TSkinPicture read = SkinPictureOfAnswer(c.Status, c.Body);
        EXPECT_EQ(!read.Picture.isNull(), c.Picture);
        // Why is empty exactly when a picture is returned.
        EXPECT_EQ(read.Why.isEmpty(), c.Picture);
    }
    // The decoded picture keeps its pixels: (2, 1) is the last pixel of the 3 x 2 picture.
    EXPECT_EQ(SkinPictureOfAnswer(200, png).Picture.pixel(2, 1), 0xFF123456u);
}

TEST(ConfigSkins, IconSizeCaptionShowsThePixels)
{
    TSkinBar skins;
    TFakeBar& bar = skins.Bar;
    bar.S.IconSize = 4;
    TConfigBox1 box(bar);
    Open(box);
    EXPECT_EQ(box.SliderBox("IconSizeSlider")->title(), " Size: 48 x 48 ");
    // Qt shows && in a group box title as a single ampersand.
    EXPECT_EQ(box.findChild<QGroupBox*>("SkinUpload")->title(), " Upload picture (Drag && Drop) ");
    EXPECT_EQ(box.SkinGrayBox()->text(), "Grayscale");
    EXPECT_EQ(box.SkinSaveButton()->text(), "Save");
    EXPECT_EQ(box.SkinDeleteButton()->text(), "Delete");
}

// Minimised, the dialog is still open: the picture stays. The settings file keeps the skin the
// picture stands in for; the dialog closed, that skin is back unless the bar took another one
// meanwhile (its settings read anew).
TEST(ConfigSkins, PendingPictureOutlivesMinimisingAndIsNeverStored)
{
    TSkinBar skins;
    TFakeBar& bar = skins.Bar;
    TConfigBox1 box(bar);
    Open(box);
    const QString dropped = bar.Folder.path() + "/dropped.png";
    Filled(6, 4, qRgb(200, 40, 40)).save(dropped, "PNG");
    // Empty while nothing is pending; the drop records Paper, the skin in use, as the one to go
    // back to.
    EXPECT_TRUE(box.SkinBeforePending().isEmpty());
    DropFile(box.SkinPreview(), dropped);
    ASSERT_FALSE(box.SkinPending().isNull());
    EXPECT_EQ(box.SkinBeforePending(), "Paper");

    QHideEvent minimised;
    QSpontaneKeyEvent::setSpontaneous(&minimised);
    qApp->notify(&box, &minimised); // as the window system sends it: sendEvent is never spontaneous
    // A hide from the window system, such as minimising, keeps the pending picture and
    // CustomSkin0.
    EXPECT_FALSE(box.SkinPending().isNull());
    EXPECT_EQ(bar.S.SkinName, "CustomSkin0");

    box.close();
    // Closing restores Paper and forgets the skin to go back to.
    EXPECT_EQ(bar.S.SkinName, "Paper");
    EXPECT_TRUE(box.SkinBeforePending().isEmpty());

    Open(box);
    DropFile(box.SkinPreview(), dropped);
    ASSERT_EQ(bar.S.SkinName, "CustomSkin0");
    // The bar takes another skin while the picture is pending, and closing keeps that skin, not
    // Paper.
    bar.S.SkinName = QStringLiteral("CustomSkin1.png");
    box.close();
    EXPECT_EQ(bar.S.SkinName, "CustomSkin1.png");
    EXPECT_TRUE(box.SkinPending().isNull());

    // Read back while the dialog is open, the settings bring their skin and the picture goes.
    Open(box);
    DropFile(box.SkinPreview(), dropped);
    ASSERT_FALSE(box.SkinPending().isNull());
    bar.S.SkinName = QStringLiteral("Paper");
    // Refresh reads the settings anew: their skin wins and the pending picture is dropped.
    box.Refresh();
    EXPECT_TRUE(box.SkinPending().isNull());
    EXPECT_FALSE(box.SkinSaveButton()->isEnabled());
    EXPECT_EQ(box.SkinList()->currentItem()->text(), "Paper");
    EXPECT_EQ(bar.S.SkinName, "Paper");
    box.close();
    EXPECT_EQ(bar.S.SkinName, "Paper");
}

// The dialog opens at its own size, not at the one a window has before its first showing, with
// every skin in sight: centred across the work area, at a third of its height, inside it.
TEST(ConfigSkins, DialogOpensAtItsOwnSizeInTheWorkArea)
{
    TSkinBar skins;
    TFakeBar& bar = skins.Bar;
    {
        TConfigBox1 box(bar);
        const QRect area(0, 0, 1366, 768);
        box.ShowBox(area);
        // The window manager's frame is known from the first showing on.
        box.hide();
        box.ShowBox(area);
        // The dialog's own size is its size hint, grown to the minimum size hint wherever that is
        // larger.
        const QSize wanted = box.sizeHint().expandedTo(box.minimumSizeHint());
        ASSERT_LE(wanted.width(), 1366);
        ASSERT_LE(wanted.height(), 768);
        EXPECT_EQ(box.size(), wanted);
        EXPECT_EQ(box.frameGeometry().left(), (1366 - box.frameGeometry().width()) / 2);
        // For example, a frame of 800 x 600 gives a left of (1366 - 800) / 2 = 283 and a top of
        // (768 - 600) / 3 = 56.
        EXPECT_EQ(box.frameGeometry().top(), (768 - box.frameGeometry().height()) / 3);
        box.Tabs()->setCurrentWidget(box.findChild<QWidget*>(QStringLiteral("BackgroundTab")));
        QListWidget* list = box.SkinList();
        ASSERT_EQ(list->count(), 5);
        // Every skin row lies wholly inside the list's viewport, so none is scrolled out of sight.
        for (int i = 0; i < list->count(); ++i)
            EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->item(i)))) << i;
    }
    // A work area hardly taller than the dialog: its frame fits from the first showing on.
    {
        TConfigBox1 box(bar);
        // Only 40 pixels taller than the dialog's minimum height.
        const QRect tight(0, 0, 1366, box.minimumSizeHint().height() + 40);
        box.ShowBox(tight);
        EXPECT_TRUE(tight.contains(box.frameGeometry()))
            << box.frameGeometry().top() << " " << box.frameGeometry().bottom() << " in " << tight.height();
    }
    TConfigBox1 box(bar);
    // A work area away from the origin and smaller than 1366 x 768.
    const QRect small(100, 50, 1024, 700);
    box.ShowBox(small);
    box.hide();
    box.ShowBox(small);
    EXPECT_TRUE(small.contains(box.frameGeometry()))
        << box.frameGeometry().width() << " x " << box.frameGeometry().height();
}

TEST(ConfigSkins, DialogFitsTheSmallScreen)
{
    TSkinBar skins;
    TFakeBar& bar = skins.Bar;
    TConfigBox1 box(bar);
    box.ShowBox(QRect(0, 0, 1366, 768));
    // With each tab current in turn, the dialog's minimum must stay within 700 pixels high and
    // 1366 wide.
    for (int i = 0; i < box.Tabs()->count(); ++i) {
        box.Tabs()->setCurrentIndex(i);
        SCOPED_TRACE(i);
        EXPECT_LE(box.minimumSizeHint().height(), 700);
        EXPECT_LE(box.minimumSizeHint().width(), 1366);
    }
    // The frame, title bar included, fits within the 768 pixels of the work area.
    EXPECT_LE(box.frameGeometry().height(), 768);
}

} // namespace
} // namespace qb
