/*
 * Tests the raster text layer: turning a TFont into a QFont, then measuring text, drawing it into
 * a TBitmap32, wrapping it into lines and shortening it with an ellipsis. Expected sizes come from
 * QFontMetrics of the same font, so the checks follow the installed face rather than fixed pixel
 * counts. Drawn output is judged by scanning the bitmap for pixels with any alpha. LayoutText,
 * MeasureText and DrawText take the same flag set, and the tests check that they agree:
 * MeasureText sizes the lines LayoutText returns, and DrawText paints those same lines.
 */
#include "raster/Text.h"

#include <QFontInfo>
#include <QFontMetrics>

#include <algorithm>

#include <gtest/gtest.h>

namespace qb {
namespace {

// Every test uses one fixed family, so all metrics come from one face; weight 400 is the normal
// weight, and 700 is expected to map to QFont::Bold.
TFont Sans(int height, int weight = 400)
{
    TFont f;
    f.Name = QStringLiteral("DejaVu Sans");
    f.Height = height;
    f.Weight = weight;
    return f;
}

// The bounding box of pixels with any alpha, and the strongest alpha found.
struct TInk {
    // Grows as the union of a 1 x 1 rectangle for each inked pixel, so it stays empty when no
    // pixel has alpha; the tests check that with isEmpty.
    QRect Box;
    int MaxAlpha = 0;
    // The whole pixel where MaxAlpha was first reached in row-major order; the strict comparison
    // keeps the earlier pixel when later ones tie.
    TColor32 Strongest = 0;
};

// A pixel counts as ink when its alpha is nonzero; the tests rely on a freshly made TBitmap32
// having no ink.
TInk InkOf(const TBitmap32& b)
{
    TInk ink;
    for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x) {
            const TColor32 c = b.Pixel(x, y);
            if (AlphaOf(c) == 0)
                continue;
            ink.Box |= QRect(x, y, 1, 1);
            if (AlphaOf(c) > ink.MaxAlpha) {
                ink.MaxAlpha = AlphaOf(c);
                ink.Strongest = c;
            }
        }
    }
    return ink;
}

} // namespace

TEST(Text, FontIsTheOneAskedFor)
{
    // Height becomes the pixel size, not a point size.
    const QFont q = ToQFont(Sans(19, 700));
    EXPECT_EQ(q.pixelSize(), 19);
    EXPECT_EQ(q.weight(), QFont::Bold);
    EXPECT_EQ(QFontInfo(q).family(), QStringLiteral("DejaVu Sans"));
    // DejaVu Sans is also what a font without a family resolves to; a family of another look
    // shows that the name is passed on.
    TFont serif = Sans(12);
    serif.Name = QStringLiteral("DejaVu Serif");
    EXPECT_EQ(QFontInfo(ToQFont(serif)).family(), QStringLiteral("DejaVu Serif"));
    // Without Arial itself its metric twin stands in (fonts-liberation2 is a dependency), not the
    // default family.
    TFont arial = Sans(12);
    arial.Name = QStringLiteral("Arial");
    const QString substitute = QFontInfo(ToQFont(arial)).family();
    EXPECT_TRUE(substitute == QStringLiteral("Arial") || substitute == QStringLiteral("Liberation Sans"))
        << substitute.toStdString();
}

TEST(Text, RenderedInkLiesInsideTheMeasuredCell)
{
    TBitmap32 b(120, 40);
    b.SetFont(Sans(20, 700));
    // The ascender, the descender and the degree sign outside ASCII make the ink span nearly the
    // whole cell height.
    const QString text = QStringLiteral("Hg 42°");
    const QSize extent = b.TextExtent(text);
    // The cell's top-left corner is at (10, 5), and its size is the extent measured before
    // drawing.
    b.RenderText(10, 5, text, 0xFF204080);
    const TInk ink = InkOf(b);
    ASSERT_FALSE(ink.Box.isEmpty());
    // Anti-aliased glyphs: fully covered pixels carry the colour exactly, edges are partial.
    EXPECT_EQ(ink.MaxAlpha, 255);
    EXPECT_EQ(ink.Strongest, 0xFF204080u);
    // A pixel of tolerance for glyphs that overhang their advance.
    EXPECT_TRUE(QRect(10 - 1, 5, extent.width() + 2, extent.height()).contains(ink.Box))
        << ink.Box.x() << "," << ink.Box.y() << " " << ink.Box.width() << "x" << ink.Box.height();
    // Ink taller than half the 20-pixel height shows that the glyphs were drawn at the requested
    // size.
    EXPECT_GT(ink.Box.height(), 20 / 2);
}

TEST(Text, SizeAndWeightChangeTheExtent)
{
    TBitmap32 b;
    b.SetFont(Sans(12));
    const QSize small = b.TextExtent(QStringLiteral("Quillbar"));
    // Font() gives access to the bitmap's own font, so a changed field applies to the next
    // measurement without another SetFont.
    b.Font().Height = 24;
    const QSize large = b.TextExtent(QStringLiteral("Quillbar"));
    b.Font().Weight = 700;
    const QSize bold = b.TextExtent(QStringLiteral("Quillbar"));
    // Going from 12 to 24 should double both dimensions; the tolerances of 4 and 3 pixels absorb
    // rounding and hinting.
    EXPECT_NEAR(large.width(), 2 * small.width(), 4);
    EXPECT_NEAR(large.height(), 2 * small.height(), 3);
    EXPECT_GT(bold.width(), large.width());
    // An empty string measures zero wide.
    EXPECT_EQ(b.TextWidth(QString()), 0);
}

TEST(Text, WordWrappedHeightAndWidth)
{
    const TFont font = Sans(14);
    const QFontMetrics fm(ToQFont(font));
    const int lineH = fm.height();
    const QString text = QStringLiteral("one two three four five six seven");
    // One pixel more than "three four" lets that pair fit while "three four five" cannot, so
    // breaking at words gives the four lines expected below.
    const int limit = fm.horizontalAdvance(QStringLiteral("three four")) + 1;
    const quint32 flags
        = TextFlag::WordBreak | TextFlag::NoPrefix | TextFlag::EditControl | TextFlag::CalcRect;

    const QStringList lines = LayoutText(font, text, limit, flags);
    EXPECT_EQ(lines,
        (QStringList { QStringLiteral("one two"), QStringLiteral("three four"), QStringLiteral("five six"),
            QStringLiteral("seven") }));
    const QSize size = MeasureText(font, text, limit, flags);
    EXPECT_EQ(size.height(), 4 * lineH);
    // The width is that of the widest line, not the limit, which is one pixel larger.
    EXPECT_EQ(size.width(), fm.horizontalAdvance(QStringLiteral("three four")));

    // Explicit line breaks start new lines; without word break nothing else wraps.
    EXPECT_EQ(MeasureText(font, QStringLiteral("a\r\nb\nc"), 1000, flags).height(), 3 * lineH);
    // With flags 0 there is no word break, so the 10-pixel limit is ignored and everything stays
    // on one line.
    EXPECT_EQ(MeasureText(font, text, 10, 0).height(), lineH);
    // SingleLine keeps even an explicit newline on one line.
    EXPECT_EQ(MeasureText(font, QStringLiteral("a\nb"), 1000, TextFlag::SingleLine).height(), lineH);
    // Empty text measures 0 x 0, not the height of one empty line.
    EXPECT_EQ(MeasureText(font, QString(), 100, flags), QSize(0, 0));
}

TEST(Text, OverlongWordsBreakOrEndInEllipsis)
{
    const TFont font = Sans(14);
    const QFontMetrics fm(ToQFont(font));
    const QString word = QStringLiteral("Donaudampfschifffahrt");
    // A third of the word's width forces at least three pieces.
    const int limit = fm.horizontalAdvance(word) / 3;

    // With word break and EditControl, a word wider than the limit is split between characters,
    // and the pieces joined give the word back.
    const QStringList broken = LayoutText(font, word, limit, TextFlag::WordBreak | TextFlag::EditControl);
    EXPECT_GE(broken.size(), 3);
    EXPECT_EQ(broken.join(QString()), word);
    for (const QString& piece : broken)
        EXPECT_LE(fm.horizontalAdvance(piece), limit) << piece.toStdString();

    // With EndEllipsis instead, the word becomes a single line that ends in U+2026 and still fits
    // the limit.
    const QStringList elided = LayoutText(font, word, limit, TextFlag::WordBreak | TextFlag::EndEllipsis);
    ASSERT_EQ(elided.size(), 1);
    EXPECT_TRUE(elided[0].endsWith(QChar(0x2026)));
    EXPECT_TRUE(word.startsWith(elided[0].chopped(1)));
    EXPECT_LE(fm.horizontalAdvance(elided[0]), limit);
    EXPECT_LE(MeasureText(font, word, limit, 0xAC10).width(), limit) << "the popup's body flags";
}

TEST(Text, EllipsizeEndForLabels)
{
    const TFont font = Sans(12, 700);
    const QFontMetrics fm(ToQFont(font));
    const QString label = QStringLiteral("Documents and Settings");
    const QString ellipsis(QChar(0x2026));

    // Fits with room for the ellipsis: unchanged, no ellipsis.
    EXPECT_EQ(EllipsizeEnd(font, label, fm.horizontalAdvance(label + ellipsis)), label);
    // One pixel less: shortened, ends in the ellipsis, fits.
    const int w = fm.horizontalAdvance(label + ellipsis) - 1;
    const QString cut = EllipsizeEnd(font, label, w);
    EXPECT_TRUE(cut.endsWith(ellipsis));
    // Fewer characters than the label plus the ellipsis means at least one character was dropped.
    EXPECT_LT(cut.size(), label.size() + 1);
    EXPECT_TRUE(label.startsWith(cut.chopped(1)));
    EXPECT_LE(fm.horizontalAdvance(cut), w);
    // Nothing fits: the ellipsis alone.
    EXPECT_EQ(EllipsizeEnd(font, label, 1), ellipsis);
    // A character outside the basic plane is removed whole.
    const QString emoji = QStringLiteral("ab\U0001F5F2");
    // The width holds "ab" plus the ellipsis exactly, so the last character, which is a surrogate
    // pair in QString, has to go; removing only one UTF-16 unit would leave half a pair behind.
    const QString shortened
        = EllipsizeEnd(font, emoji, fm.horizontalAdvance(QStringLiteral("ab") + ellipsis));
    EXPECT_EQ(shortened, QStringLiteral("ab") + ellipsis);
}

TEST(Text, DrawTextStaysInItsRectangle)
{
    TBitmap32 b(100, 60);
    b.SetFont(Sans(14));
    // A 50 x 20 box holds far less than this text, so wrapped lines have to be clipped or elided
    // inside it.
    const QRect rect(10, 10, 50, 20);
    DrawText(b, rect, QStringLiteral("a long text that wraps over several lines"), 0xFF000000,
        TextFlag::WordBreak | TextFlag::EndEllipsis);
    const TInk ink = InkOf(b);
    ASSERT_FALSE(ink.Box.isEmpty());
    // Every inked pixel lies inside the rectangle, so no line is painted below or beside it.
    EXPECT_TRUE(rect.contains(ink.Box));

    // Single line, centred both ways.
    TBitmap32 c(100, 60);
    c.SetFont(Sans(14));
    DrawText(c, c.BoundsRect(), QStringLiteral("X"), 0xFF000000,
        TextFlag::SingleLine | TextFlag::VCenter | TextFlag::Center);
    const TInk x = InkOf(c);
    // The bitmap is 100 x 60, so centred ink should sit around (50, 30); the looser vertical
    // tolerance allows for the ink centre differing from the line box centre.
    EXPECT_NEAR(x.Box.center().x(), 50, 2);
    EXPECT_NEAR(x.Box.center().y(), 30, 3);
}

TEST(Text, ALineLimitKeepsTheFirstLinesAndTheirPicture)
{
    // Builds at least 1500 characters of words that differ in length: i * 7919 % 1000 scatters the
    // numbers, and repeated(1 + i % 3) writes each word one to three times.
    QString words;
    for (int i = 0; words.size() < 1500; ++i)
        words += QStringLiteral("w%1 ").arg(i * 7919 % 1000).repeated(1 + i % 3);
    QString mixed = QString(1500, u'a');
    // Every 37th character is replaced from a six-character cycle of wide and narrow letters, a
    // dot and a space, so break points and widths vary.
    for (int i = 0; i < mixed.size(); i += 37)
        mixed[i] = QChar(u"WiMl. "[i % 6]);
    // The texts cover a run with no break point, many words, sparse breaks, explicit and empty
    // lines followed by an overlong word, and a long word after short ones.
    const QString texts[] = { QString(1500, u'a'), words, mixed,
        QStringLiteral("one\r\ntwo three four five six seven eight\r\n\r\nnine ") + QString(200, u'W'),
        QString(40, u'W') + QStringLiteral(" i ") + QString(300, u'i') };
    const quint32 flags
        = TextFlag::WordBreak | TextFlag::NoPrefix | TextFlag::EditControl | TextFlag::EndEllipsis;
    const TFont font = Sans(18);
    const int lineH = QFontMetrics(ToQFont(font)).height();
    for (const QString& text : texts) {
        for (const int width : { 30, 97, 236 }) {
            SCOPED_TRACE(QStringLiteral("%1 in %2").arg(text.left(12)).arg(width).toStdString());
            const QStringList all = LayoutText(font, text, width, flags);
            // Each text must make more than four lines at every width, so that each of the limits
            // 0, 1, 3 and 4 cuts the layout short.
            ASSERT_GT(all.size(), 4);
            // The last argument caps the number of lines; the result must be a prefix of the
            // uncapped layout, so a cap never moves a break.
            for (const qsizetype limit : { 0, 1, 3, 4 })
                EXPECT_EQ(LayoutText(font, text, width, flags, limit), all.mid(0, limit));
            // A cap above the line count returns every line unchanged.
            EXPECT_EQ(LayoutText(font, text, width, flags, all.size() + 5), all);

            // Drawn into room for three lines and a part of one: the lines of the whole text.
            const QRect rect(2, 3, width, 3 * lineH + lineH / 2);
            TBitmap32 drawn(width + 4, rect.bottom() + 4);
            drawn.SetFont(font);
            DrawText(drawn, rect, text, 0xFF000000, flags);
            TBitmap32 first(drawn.Width(), drawn.Height());
            first.SetFont(font);
            // The reference draws only the first three laid-out lines, joined by CRLF so that they
            // break exactly there.
            DrawText(first, rect, all.mid(0, 3).join(QStringLiteral("\r\n")), 0xFF000000, flags);
            // Comparing pixel for pixel shows that the whole text paints exactly those three
            // lines, and the half line of spare room leaves no mark.
            EXPECT_TRUE(std::equal(drawn.Bits(), drawn.Bits() + drawn.PixelCount(), first.Bits()));
            EXPECT_FALSE(InkOf(drawn).Box.isEmpty());
        }
    }
}

} // namespace qb
