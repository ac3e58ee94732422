/*
 * Tests how a popup's parameters become its picture and checks the helper functions around that
 * picture. Completed parses a quoted parameter string into a TPopup through fresh defaults and
 * then completes it with the program's path. Build turns that popup into a TPopupPicture using the
 * built-in art, a fixed time text and the popup's own tint. The tests check the picture's size
 * limits, the tint of frame pixels, the icon rectangle, magnification, wrapping and line limits.
 * They also check PopupTimeText, PopupTint, BalanceWidth, PopupFont and PulseFrame on their own.
 */
#include "notify/PopupPicture.h"

#include "raster/Filters.h"
#include "raster/Text.h"

#include <QTime>

#include <gtest/gtest.h>

#include <numbers>

namespace qb {
namespace {

// Splits params into lines at the double quote, merges them into fresh defaults and parses the
// result into p. CompletePopup then fills in whatever depends on the executable path.
TPopup Completed(const QString& params)
{
    TPopupDefaults defaults;
    TPopup p;
    ParsePopupLines(defaults.Merge(PopupParamLines(params, u'"', {}), true), p, defaults, true);
    TPopupCompletion completion;
    completion.ExeFile = QStringLiteral("/opt/q/quillbar");
    CompletePopup(p, completion);
    return p;
}

// The time text is fixed at "12:34", so pictures never depend on the clock. As TimeTextAndTint
// shows, the 0.5 passed to PopupTint only changes a random tint (BGColor -1).
TPopupPicture Build(const QString& params, TPopupArt art = BuiltinPopupArt())
{
    const TPopup p = Completed(params);
    return BuildPopupPicture(p, art, QStringLiteral("12:34"), PopupTint(p.BGColor, 0.5));
}

// The skin's pixel `at`, tinted as the popup tints its frame.
TColor32 Tinted(QPoint at, TColor32 tint)
{
    // A one-pixel bitmap makes TintOverlay act on exactly that skin pixel and nothing else.
    TBitmap32 pixel(1, 1, BuiltinPopupArt().Skin.Pixel(at.x(), at.y()));
    TintOverlay(pixel, tint, 255);
    // Forcing full alpha makes the comparison ignore whatever alpha TintOverlay leaves, since the
    // built picture is checked to be fully opaque.
    return pixel.Pixel(0, 0) | 0xFF000000;
}

bool AllOpaque(const TBitmap32& bit)
{
    // Walks the raw pixel array; any pixel with alpha below 255 fails the check.
    for (qsizetype i = 0; i < bit.PixelCount(); ++i)
        if (AlphaOf(bit.Bits()[i]) != 255)
            return false;
    return true;
}

TEST(PopupPicture, TheBuiltInArtIsThere)
{
    const TPopupArt art = BuiltinPopupArt();
    // The skin is 61 by 40 pixels, and both built-in icons are 24 pixels square.
    EXPECT_EQ(art.Skin.BoundsRect(), QRect(0, 0, 61, 40));
    EXPECT_EQ(art.In24.BoundsRect(), QRect(0, 0, 24, 24));
    EXPECT_EQ(art.Out24.BoundsRect(), QRect(0, 0, 24, 24));
}

TEST(PopupPicture, FrameTintedWithinTheDefaultWidth)
{
    const TPopupPicture picture = Build(QStringLiteral(R"("Title:Build done" "Text:all green")"));
    const TBitmap32& bit = picture.Bit;
    // Without MaxWidth the picture stays within 255 pixels, yet a title and a short text still
    // make it wider than 100.
    EXPECT_LE(bit.Width(), 255);
    EXPECT_GT(bit.Width(), 100);
    EXPECT_TRUE(AllOpaque(bit));
    // The title band is the skin's title column in the standard tint.
    EXPECT_EQ(bit.Pixel(3, 20), Tinted(QPoint(2, 20), 0xADCEF7));
    // With no ISize the icon is 16 pixels square, with its top-left corner at (5, 4).
    EXPECT_EQ(picture.IcoR, QRect(5, 4, 16, 16));

    // Red tint.
    const TPopupPicture red = Build(QStringLiteral(R"("Title:x" "BGColor:$C10026")"));
    EXPECT_EQ(red.Bit.Pixel(3, 20), Tinted(QPoint(2, 20), 0xC10026));
    const TColor32 band = red.Bit.Pixel(3, 12);
    // The band at y 12 also takes the red tint: C1 red against 00 green leaves red more than twice
    // green.
    EXPECT_GT(RedOf(band), 2 * GreenOf(band));
}

TEST(PopupPicture, LongTextsWrapAndStopAtMaxLines)
{
    // Thirty repeats of a 27-character phrase make 810 characters, far more than one line holds.
    const QString words = QStringLiteral("lorem ipsum dolor sit amet ").repeated(30);
    const TPopupPicture wrapped = Build(QStringLiteral("\"Title:t\" \"Text:") + words + u'"');
    EXPECT_LE(wrapped.Bit.Width(), 255);
    const TPopupPicture three = Build(QStringLiteral("\"Title:t\" \"MaxLines:3\" \"Text:") + words + u'"');
    EXPECT_LT(three.Bit.Height(), wrapped.Bit.Height());
    // The height grows by 18 pixels per text line, so three lines give 16 + 19 + 54 = 89 pixels.
    EXPECT_EQ(three.Bit.Height(), 16 + 19 + 3 * 18);
    const TPopupPicture wide = Build(QStringLiteral("\"Title:t\" \"MaxWidth:600\" \"Text:") + words + u'"');
    // MaxWidth 600 lifts the 255-pixel default limit without being exceeded itself.
    EXPECT_GT(wide.Bit.Width(), 255);
    EXPECT_LE(wide.Bit.Width(), 600);
}

TEST(PopupPicture, MagnificationScalesPictureAndIconRectangle)
{
    const TPopupPicture one = Build(QStringLiteral(R"("Title:x" "Text:y")"));
    const TPopupPicture two = Build(QStringLiteral(R"("Title:x" "Text:y" "Mag:200")"));
    EXPECT_EQ(two.Bit.Width(), 2 * one.Bit.Width());
    EXPECT_EQ(two.Bit.Height(), 2 * one.Bit.Height());
    // Mag 200 doubles the icon rectangle as well: (5, 4, 16, 16) becomes (10, 8, 32, 32).
    EXPECT_EQ(two.IcoR, QRect(10, 8, 32, 32));
}

TEST(PopupPicture, BuiltInIconsAndFileIcons)
{
    // A file name the art cannot load gives the baseline picture that the built-in icon is
    // compared against.
    const TPopupPicture none = Build(QStringLiteral(R"("Title:x" "Icon:nothing.jpg" "ISize:32")"));
    const TPopupPicture call = Build(QStringLiteral(R"("Title:x" "Icon:IN24" "ISize:32")"));
    // ISize 32 keeps the top-left corner at (5, 4) and makes the icon 32 pixels square.
    EXPECT_EQ(call.IcoR, QRect(5, 4, 32, 32));
    int differing = 0;
    // Compares the 1024 pixels of the icon rectangle, x 5 to 36 and y 4 to 35.
    for (int y = 4; y < 36; ++y)
        for (int x = 5; x < 37; ++x)
            differing += none.Bit.Pixel(x, y) != call.Bit.Pixel(x, y);
    // More than 100 differing pixels show that IN24 is drawn into the rectangle.
    EXPECT_GT(differing, 100);

    TPopupArt art = BuiltinPopupArt();
    QString asked;
    // Records the arguments it is called with and returns an opaque green square of the asked
    // size.
    art.FileIcon = [&asked](const QString& file, int index, int size) {
        asked = file + u'|' + QString::number(index) + u'|' + QString::number(size);
        return TBitmap32(size, size, 0xFF00FF00);
    };
    const TPopupPicture file = Build(QStringLiteral(R"("Title:x" "Icon:shell32.dll,134")"), art);
    // The parameter is split at the comma into file and index, and the size is the default 16.
    EXPECT_EQ(asked, u"shell32.dll|134|16");
    EXPECT_EQ(file.Bit.Pixel(5, 4), 0xFF00FF00);
    // (5, 4) and (20, 19) are the opposite corners of the 16-pixel icon rectangle, so the file
    // icon fills it exactly.
    EXPECT_EQ(file.Bit.Pixel(20, 19), 0xFF00FF00);
}

TEST(PopupPicture, ThePictureStaysBoundedWhateverItIsAskedFor)
{
    // A megabyte of text, a 65536-character title, Mag 500 and the largest width and line limits
    // together.
    const TPopupPicture huge
        = Build(QStringLiteral(R"("MaxWidth:65535" "MaxLines:65535" "Mag:500" "FSize:42" "Text:)")
            + QString(1 << 20, u'x') + QStringLiteral(R"(" "Title:)") + QString(1 << 16, u'y') + u'"');
    // KMaxPopupSide caps each side no matter what the parameters ask for.
    EXPECT_LE(huge.Bit.Width(), KMaxPopupSide);
    EXPECT_LE(huge.Bit.Height(), KMaxPopupSide);
}

TEST(PopupPicture, TimeTextAndTint)
{
    TPopup p;
    // Without a Time the given clock time is used, zero-padded as hours:minutes.
    EXPECT_EQ(PopupTimeText(p, QTime(9, 5)), u"09:05");
    p.Time = QStringLiteral("12:34:56");
    // A given Time is cut down to its hours and minutes.
    EXPECT_EQ(PopupTimeText(p, QTime(9, 5)), u"12:34");
    // Colour 0 stands for the standard tint 0xADCEF7, and an explicit colour is returned
    // unchanged. The second argument changes neither.
    EXPECT_EQ(PopupTint(0, 0.3), 0xADCEF7u);
    EXPECT_EQ(PopupTint(0xC10026, 0.3), 0xC10026u);
    // Colour -1 gives a colour that depends on the second argument, with saturation about 0.5 and
    // value about 0.95.
    EXPECT_NE(PopupTint(-1, 0.1), PopupTint(-1, 0.6));
    const QColor random = QColor::fromRgb(PopupTint(-1, 0.1));
    EXPECT_NEAR(random.hsvSaturationF(), 0.5, 0.01);
    EXPECT_NEAR(random.valueF(), 0.95, 0.01);
}

TEST(BalanceWidth, EvensOutTheLinesOfAWrappedText)
{
    const TFont font = PopupFont(QStringLiteral("Arial"), 18, false);
    const QString text = QStringLiteral("one two three four five six seven eight nine ten eleven");
    // The width and height the text takes when wrapped at word breaks within 236 pixels.
    const QSize at236 = MeasureText(font, text, 236, TextFlag::WordBreak);
    // BalanceWidth narrows the width as long as the wrapped height, that is the line count, stays
    // the same.
    const int balanced = BalanceWidth(font, at236.width(), at236.height(), text);
    EXPECT_LT(balanced, at236.width());
    // The returned width is the narrowest that keeps the height: one pixel less needs another
    // line.
    EXPECT_EQ(MeasureText(font, text, balanced, TextFlag::WordBreak).height(), at236.height());
    EXPECT_GT(MeasureText(font, text, balanced - 1, TextFlag::WordBreak).height(), at236.height());
    // No blank, or a line break: unchanged.
    EXPECT_EQ(BalanceWidth(font, 200, 18, QStringLiteral("abcdef")), 200);
    // A CR LF line break also leaves the width at 200, even though the text has blanks.
    EXPECT_EQ(BalanceWidth(font, 200, 36, QStringLiteral("a b\r\nc")), 200);
}

TEST(PopupFont, LinesAreAsHighAsAsked)
{
    // Each cell height asked of PopupFont must give a line of text between cell - 3 and cell
    // pixels high.
    for (int cell : { 16, 18, 30, 42 }) {
        const TFont font = PopupFont(QStringLiteral("Arial"), cell, true);
        EXPECT_LE(MeasureText(font, QStringLiteral("Ag"), 100, 0).height(), cell);
        EXPECT_GE(MeasureText(font, QStringLiteral("Ag"), 100, 0).height(), cell - 3);
    }
}

TEST(PulseFrame, TintsMoreAsThePhaseNearsItsMiddle)
{
    // A 4 by 4 opaque mid-grey bitmap, so any shift of red away from 128 comes from the tint.
    TBitmap32 copy(4, 4, 0xFF808080);
    TBitmap32 bit;
    // Phase 0 leaves the frame identical to the copy.
    PulseFrame(bit, copy, 0xADCEF7, 0.0);
    EXPECT_EQ(bit, copy);
    PulseFrame(bit, copy, 0xADCEF7, std::numbers::pi / 2);
    EXPECT_NE(bit, copy);
    const TColor32 strong = bit.Pixel(0, 0);
    PulseFrame(bit, copy, 0xADCEF7, 0.4);
    const TColor32 weak = bit.Pixel(0, 0);
    // At pi/2 red moves further from 128 than at phase 0.4, so the tint grows toward the middle of
    // the phase.
    EXPECT_GT(std::abs(RedOf(strong) - 128), std::abs(RedOf(weak) - 128));
}

} // namespace
} // namespace qb
