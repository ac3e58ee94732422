/*
 * Draws a popup's picture into one 32-bit bitmap. BuildPopupPicture measures title and body with
 * fonts from PopupFont and narrows the body with BalanceWidth, then paints skin pieces, the tint,
 * the icon that ClassifyPopupIcon picks, and the three texts, and finally scales everything by Mag
 * and makes it opaque. Pictures come in through TPopupArt, whose callbacks supply file icons and
 * PNG files. PulseFrame redraws pulse frames from a kept copy of the finished picture, and
 * PopupFont keeps a static cache shared by all calls.
 */
#include "notify/PopupPicture.h"

#include "raster/Filters.h"
#include "raster/ImageIo.h"
#include "raster/Round.h"
#include "raster/Text.h"

#include <QColor>
#include <QFontMetrics>
#include <QHash>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace qb {

namespace {

// The pieces of the skin (x, y, right, bottom).
QRect Piece(int x, int y, int right, int bottom)
{
    // Right and bottom are exclusive: Piece(4, 0, 6, 2) is the 2 x 2 square at (4, 0).
    return QRect(x, y, right - x, bottom - y);
}
const QRect KBodyPiece = Piece(0, 0, 1, 40);
const QRect KTitlePiece = Piece(2, 0, 3, 23);
const QRect KTopLeftPiece = Piece(4, 0, 6, 2);
const QRect KBottomLeftPiece = Piece(4, 3, 6, 5);
const QRect KBottomRightPiece = Piece(4, 6, 6, 8);
const QRect KBottomEdgePiece = Piece(4, 9, 5, 11);
const QRect KLeftEdgePiece = Piece(4, 12, 6, 13);
const QRect KRightEdgePiece = Piece(4, 14, 6, 15);
const QRect KSeparatorPiece = Piece(4, 16, 5, 18);
const QRect KTitleEndPiece = Piece(7, 0, 61, 23);
const QRect KClockPiece = Piece(7, 24, 23, 40);
const QRect KNotePiece = Piece(24, 24, 40, 40);

constexpr TColor32 KStandardTint = 0xADCEF7;
constexpr quint32 KMeasureFlags = TextFlag::WordBreak | TextFlag::CalcRect | TextFlag::NoPrefix
    | TextFlag::EditControl | TextFlag::EndEllipsis; // 0xAC10
constexpr quint32 KDrawFlags
    = TextFlag::WordBreak | TextFlag::NoPrefix | TextFlag::EditControl | TextFlag::EndEllipsis; // 0xA810
constexpr quint32 KBalanceFlags = TextFlag::WordBreak | TextFlag::CalcRect | TextFlag::NoPrefix;

// Draws `src` (the part `srcRect`) stretched onto `dstRect` of `dst`.
void Stretch(TBitmap32& dst, const QRect& dstRect, const TBitmap32& src, const QRect& srcRect)
{
    // An empty or inverted target is skipped instead of being handed to Draw.
    if (dstRect.width() <= 0 || dstRect.height() <= 0)
        return;
    dst.Draw(dstRect, srcRect, src);
}

// An icon scaled into `rect` and blended.
void BlendScaled(TBitmap32& dst, const QRect& rect, TBitmap32 icon, TResamplerKind resampler)
{
    if (icon.IsEmpty())
        return;
    icon.SetDrawMode(TDrawMode::Blend);
    icon.SetCombineMode(TCombineMode::Merge);
    icon.SetResampler(resampler);
    // Blend with Merge lets the icon's alpha show the frame beneath it; the whole icon is scaled
    // into `rect`.
    dst.Draw(rect, icon.BoundsRect(), icon);
}

TBitmap32 Part(const TBitmap32& sheet, const QRect& rect)
{
    TBitmap32 part(rect.width(), rect.height());
    // Copies the part of `sheet` at `rect` to (0, 0) of a bitmap of the part's size.
    part.Draw(0, 0, rect, sheet);
    return part;
}

TColor32 FromWindowsColour(qint32 colour)
{
    // Red sits in the low byte: $000000FF gives red 255, $00FF0000 gives blue 255.
    const quint32 c = quint32(colour);
    return Color32(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

TBitmap32 LoadResource(const QString& path)
{
    TBitmap32 bitmap;
    try {
        // Any std::exception from loading leaves an empty bitmap, which the callers check or draw
        // as nothing.
        LoadFromFile(path, bitmap);
    } catch (const std::exception&) {
        bitmap = TBitmap32();
    }
    return bitmap;
}

} // namespace

TFont PopupFont(const QString& name, int cellHeight, bool bold)
{
    // Cached by name, cell height and weight for the program's life, because finding a size lays
    // the font out several times.
    static QHash<QString, int> sizes;
    const int weight = bold ? 700 : 400;
    const QString key = name + u'/' + QString::number(cellHeight) + u'/' + QString::number(weight);
    auto found = sizes.constFind(key);
    if (found == sizes.cend()) {
        // The largest pixel size whose line height is at most the cell height.
        int low = 1;
        int high = std::max(1, cellHeight);
        while (low < high) {
            // Rounding mid up keeps the loop moving when high is low + 1; for cellHeight 18 sizes
            // 1..18 are tried, and if even size 1 is too tall, 1 is kept.
            const int mid = (low + high + 1) / 2;
            if (QFontMetrics(ToQFont(TFont { name, mid, weight, false })).height() <= cellHeight)
                low = mid;
            else
                high = mid - 1;
        }
        found = sizes.insert(key, low);
    }
    return TFont { name, *found, weight, false };
}

TPopupArt BuiltinPopupArt()
{
    TPopupArt art;
    art.Skin = LoadResource(QStringLiteral(":/popup/CALI.png"));
    art.In24 = LoadResource(QStringLiteral(":/popup/IN24.png"));
    art.Out24 = LoadResource(QStringLiteral(":/popup/OT24.png"));
    art.PngFile = [](const QString& file) { return LoadResource(file); };
    return art;
}

TColor32 PopupTint(qint32 bgColor, double randomHue)
{
    // The hue is clamped to 0..1 and scaled by 0.999 to stay below a full turn; the mask drops the
    // alpha byte that rgb() carries.
    if (bgColor < 0)
        return QColor::fromHsvF(float(std::clamp(randomHue, 0.0, 1.0) * 0.999), 0.5f, 0.95f).rgb() & 0xFFFFFF;
    if (bgColor == 0)
        return KStandardTint;
    return TColor32(bgColor);
}

QString PopupTimeText(const TPopup& popup, const QTime& now)
{
    // A given Time is cut to five characters, the length of "hh:mm".
    if (!popup.Time.isEmpty())
        return popup.Time.left(5);
    return now.toString(QStringLiteral("hh:mm"));
}

int BalanceWidth(const TFont& font, int width, int height, const QString& text)
{
    if (!text.contains(u' ') || text.contains(u'\r') || text.contains(u'\n'))
        return width;
    // Narrower lines never take fewer lines, so the narrowest width that keeps the height is
    // found by halving instead of trying every width.
    // A width fits when the text takes no more lines than `height` holds; laying out one line
    // more than that tells a width that does not fit without laying out the rest.
    const int lineH = QFontMetrics(ToQFont(font)).height();
    // most is how many whole lines fit: height 60 with line height 20 gives 3, so fits lays out at
    // most 4 lines and accepts a width needing 3 or fewer.
    const qsizetype most = lineH > 0 ? height / lineH : 0;
    const auto fits = [&](int w) {
        // With no usable line height the whole text is measured instead.
        if (lineH <= 0)
            return MeasureText(font, text, w, KBalanceFlags).height() <= height;
        return height >= 0 && LayoutText(font, text, w, KBalanceFlags, most + 1).size() <= most;
    };
    int low = 48;
    int high = width - 1;
    // If even width - 1 needs more lines, width comes back unchanged; the search never goes below
    // 48.
    if (high < low || !fits(high))
        return width;
    while (low < high) {
        // A fitting mid becomes the new top, so low ends on the narrowest fitting width.
        const int mid = (low + high) / 2;
        if (fits(mid))
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

TPopupPicture BuildPopupPicture(
    const TPopup& p, const TPopupArt& art, const QString& timeText, TColor32 tint, bool fromNetwork)
{
    // These bounds hold here whatever values the popup carries.
    const int mag = std::clamp(int(p.Mag), 25, 500);
    // The picture stays within KMaxPopupSide on each side once magnified.
    const int maxSide = KMaxPopupSide * 100 / mag;
    const int maxWidth = std::clamp(int(p.MaxWidth), 48, maxSide);
    const int fsize = std::clamp(int(p.FSize), 18, 42);
    const int isize = p.ISize == 32 ? 32 : 16;
    // Only the first KMaxPopupTextChars characters are measured and drawn.
    const QString text = p.Text.left(KMaxPopupTextChars);
    const QString title = p.Title.left(KMaxPopupTextChars);

    // Measure.
    const int iconSpace = isize + 10;
    const TFont bodyFont = PopupFont(p.FName, fsize, false);
    // The body is measured 19 pixels narrower than maxWidth, and w below adds the 19 back.
    const QSize body = MeasureText(bodyFont, text, maxWidth - 19, KMeasureFlags);
    int bodyH = body.height();
    const int bodyW = BalanceWidth(bodyFont, body.width(), bodyH, text);
    // A measured height of 1 becomes -7, so h = titleH + 19 - 7 = titleH + 12 and no separator is
    // drawn, as bodyH > 1 fails.
    if (bodyH == 1)
        bodyH = -7;
    // MaxLines counts lines of fsize pixels: fsize 18 with MaxLines 48 caps the body at 864
    // pixels; 0 counts as one line.
    bodyH = std::min<qint64>(bodyH, qint64(fsize) * std::max(1, int(p.MaxLines)));

    const int f = fsize - 2;
    const TFont titleFont = PopupFont(p.FName, f, true);
    const QSize titleSize = MeasureText(titleFont, title, maxWidth - iconSpace - 60, KMeasureFlags);
    // The title takes one or two lines: its height is held between f and 2f, f being fsize - 2.
    int titleH = std::max(std::min(titleSize.height(), 2 * f), f);
    quint32 titleFlags = 0;
    // A one-line title beside a 32-pixel icon is centred in a field of double height; with fsize
    // 18 that field is 32 pixels.
    if (isize == 32 && titleH == f) {
        titleFlags = TextFlag::VCenter | TextFlag::SingleLine;
        titleH = 2 * titleH;
    }
    // Keeps h = titleH + 19 + bodyH within maxSide.
    bodyH = std::min(bodyH, maxSide - titleH - 19);
    // Width is the larger of what the title needs (icon space, title and 60 pixels after it) and
    // what the body needs, capped at maxSide.
    const int w = std::min(std::max(iconSpace + titleSize.width() + 60, bodyW + 19), maxSide);
    const int h = titleH + 19 + bodyH;

    TPopupPicture picture;
    TBitmap32& bit = picture.Bit;
    bit.SetResampler(TResamplerKind::Linear);
    bit.SetSize(w, h);

    // Frame.
    const TBitmap32& skin = art.Skin;
    // Without a skin no frame is drawn and the tint covers the plain bitmap. Later pieces
    // overwrite earlier ones, so corners and the title end lie over the edges.
    if (!skin.IsEmpty()) {
        Stretch(bit, Piece(0, 23, w, h), skin, KBodyPiece);
        Stretch(bit, Piece(0, 0, w, 23), skin, KTitlePiece);
        Stretch(bit, Piece(0, h - 2, w, h), skin, KBottomEdgePiece);
        if (bodyH > 1 && p.NoLine == 0)
            Stretch(bit, Piece(6, titleH + 8, w - 6, titleH + 10), skin, KSeparatorPiece);
        Stretch(bit, Piece(0, 2, 2, h - 1), skin, KLeftEdgePiece);
        Stretch(bit, Piece(w - 2, 21, w, h - 1), skin, KRightEdgePiece);
        Stretch(bit, Piece(0, 0, 2, 2), skin, KTopLeftPiece);
        Stretch(bit, Piece(0, h - 2, 2, h), skin, KBottomLeftPiece);
        Stretch(bit, Piece(w - 54, 0, w, 23), skin, KTitleEndPiece);
        Stretch(bit, Piece(w - 2, h - 2, w, h), skin, KBottomRightPiece);
    }

    // Colour.
    TintOverlay(bit, tint, 255);

    // Icon.
    QRect icoR(5, 4, isize, isize);
    // icoR is in unmagnified coordinates; it is scaled with the picture at the end.
    const TPopupIconRef ref = ClassifyPopupIcon(p.Icon);
    const TResamplerKind scaling = isize == 16 ? TResamplerKind::Linear : TResamplerKind::Draft;
    using K = TPopupIconRef::TKind;
    switch (ref.Kind) {
    case K::Clock:
    case K::Note:
        // Clock and note come from 16-pixel squares of the skin, scaled with Linear whatever isize
        // is.
        if (!skin.IsEmpty())
            BlendScaled(bit, icoR, Part(skin, ref.Kind == K::Clock ? KClockPiece : KNotePiece),
                TResamplerKind::Linear);
        break;
    case K::In24:
        BlendScaled(bit, icoR, art.In24, scaling);
        break;
    case K::Out24:
        BlendScaled(bit, icoR, art.Out24, scaling);
        break;
    case K::FileIndex:
        // File icons are asked for at isize and drawn unscaled at the icon corner.
        if (art.FileIcon) {
            TBitmap32 icon = art.FileIcon(ref.File, ref.Index, isize);
            icon.SetDrawMode(TDrawMode::Blend);
            icon.SetCombineMode(TCombineMode::Merge);
            bit.Draw(5, 4, icon);
        }
        break;
    case K::Png:
        // A PNG named by a network popup is not opened.
        if (!fromNetwork && art.PngFile)
            BlendScaled(bit, icoR, art.PngFile(ref.File), scaling);
        break;
    case K::None:
        break;
    }

    // Texts.
    bit.SetFont(titleFont);
    const QRect titleRect = Piece(iconSpace, 6, w - 60, titleH + 6);
    // Black first, then white one pixel up and left, so the white title has a dark shadow.
    DrawText(bit, titleRect, title, 0xFF000000, KDrawFlags | titleFlags);
    DrawText(bit, titleRect.translated(-1, -1), title, 0xFFFFFFFF, KDrawFlags | titleFlags);
    bit.SetFont(PopupFont(p.FName, 16, false));
    // The time sits in the top right corner in a 16-pixel font, drawn without flags.
    DrawText(bit, Piece(w - 35, 3, w, 16), timeText, 0xFFFFFFFF, 0);
    bit.SetFont(bodyFont);
    // The body colour is converted from TXColor's red-low order and drawn at full alpha.
    DrawText(bit, Piece(8, titleH + 12, w - 6, h - 6), text, 0xFF000000 | FromWindowsColour(p.TXColor),
        KDrawFlags);

    // Magnification.
    if (mag != 100) {
        // For mag 150 and a 16-pixel icon, corner (5, 4) becomes (8, 6) and the far corner (21,
        // 20) becomes (32, 30) minus one, so icoR spans 24 x 24 pixels.
        ResizeLinear(bit, RoundHalfEven(w * mag / 100.0), RoundHalfEven(h * mag / 100.0));
        icoR
            = QRect(QPoint(RoundHalfEven(icoR.left() * mag / 100.0), RoundHalfEven(icoR.top() * mag / 100.0)),
                QPoint(RoundHalfEven((icoR.left() + isize) * mag / 100.0) - 1,
                    RoundHalfEven((icoR.top() + isize) * mag / 100.0) - 1));
    }
    // Sets every pixel's alpha to 255 after all drawing and scaling.
    SetAlpha(bit, 255);
    picture.IcoR = icoR;
    return picture;
}

void PulseFrame(TBitmap32& bit, const TBitmap32& copy, TColor32 tint, double phase)
{
    // s = sin(phase)^2: 0 at phase 0, 1 at pi/2.
    const double s = std::sin(phase) * std::sin(phase);
    // Same size: the pixels are copied into the existing buffer; otherwise bit is reassigned.
    if (bit.Width() == copy.Width() && bit.Height() == copy.Height())
        std::copy(copy.Bits(), copy.Bits() + copy.PixelCount(), bit.Bits());
    else
        bit = copy;
    // Frames where 96 s rounds to 0, s below about 0.005, stay an exact copy.
    if (RoundHalfEven(96 * s) == 0)
        return;
    // Each channel is brightened by up to 70 percent within 1..255: at phase pi/4, s = 0.5, a red
    // of 173 becomes 234 and the overlay strength is round(84 x 0.5) = 42.
    const auto brighter
        = [s](int channel) { return std::clamp(RoundHalfEven(channel * (1 + 0.7 * s)), 1, 255); };
    const TColor32 colour
        = Color32(brighter(RedOf(tint)), brighter(GreenOf(tint)), brighter(BlueOf(tint)), 0);
    TintOverlay(bit, colour, std::clamp(RoundHalfEven(84 * s), 1, 255));
}

} // namespace qb
