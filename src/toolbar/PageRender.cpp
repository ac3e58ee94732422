/*
 * Draws a bar page into a 32-bit bitmap in a fixed order: background, tint by page colour, cell
 * frames, the orange docked-border line, each cell's button icon with its look and markers, then
 * the switcher's arrow. TLayout supplies every rectangle and pointer zone, and TPageState (filled
 * partly by TakeSettings) supplies the skin, buttons, icons and pointer state. DrawBank reports
 * back the tint colour and which hovered cell is left to the separate float layer. DrawHintLayer
 * paints the button labels into their own transparent layer of the same size.
 */
#include "toolbar/PageRender.h"

#include "storage/ButtonList.h"

#include "raster/ColorOps.h"
#include "raster/Filters.h"
#include "raster/Resamplers.h"
#include "raster/Round.h"
#include "raster/Text.h"

#include <QFontDatabase>

#include <algorithm>
#include <utility>

namespace qb {

namespace {

constexpr TColor32 KBlack = 0xFF000000;
constexpr TColor32 KWhite = 0xFFFFFFFF;
constexpr TColor32 KRed = 0xFFFF0000;
constexpr TColor32 KBlue = 0xFF0000FF;
constexpr TColor32 KOrange = 0xFFFFA500;

const QString KWeather = QStringLiteral("Weather");

// A null pointer and an empty bitmap both count as no picture, so callers need only one test.
bool IsEmptyPicture(const TBitmap32* b)
{
    return b == nullptr || b->IsEmpty();
}

// A button picture of one pixel is a placeholder, not a picture.
bool IsPlaceholder(const TBitmap32& b)
{
    // Also true for a zero-pixel bitmap.
    return b.PixelCount() <= 1;
}

// Lines with both end points included. A run whose end lies before its start draws nothing, as
// the frame rings of degenerate rectangles (an absent switcher) must not leave stray pixels.
void HLine(TBitmap32& b, int x1, int y, int x2, TColor32 c)
{
    if (x2 >= x1)
        b.HorzLine(x1, y, x2, c);
}

void VLine(TBitmap32& b, int x, int y1, int y2, TColor32 c)
{
    if (y2 >= y1)
        b.VertLine(x, y1, y2, c);
}

// Copies `src` unscaled with its top-left corner at (x, y), replacing the pixels.
void CopyAt(TBitmap32& dst, int x, int y, const TBitmap32& src)
{
    // The target is clipped to the destination; source row and column are offset by the same
    // amount. Example: x = -3, a 10-wide source, a 100-wide page gives to.left() 0, width 7,
    // copied from source column 3. QRect::bottom() is the last row inside, hence <=.
    const QRect to = QRect(x, y, src.Width(), src.Height()).intersected(dst.BoundsRect());
    for (int row = to.top(); row <= to.bottom(); ++row)
        std::copy_n(src.ScanLine(row - y) + (to.left() - x), to.width(), dst.ScanLine(row) + to.left());
}

// Stretches the whole source into dstRect with the shared draft resampler, opaque, at full master
// alpha.
void StretchDraft(TBitmap32& dst, const QRect& dstRect, const TBitmap32& src)
{
    static const TDraftResampler draft;
    draft.Transfer(dst, dstRect, src, src.BoundsRect(), TDrawMode::Opaque, TCombineMode::Blend, 255);
}

// Four cases, checked in order: the Glassy snapshot, a plain ButtonFace fill when there is no
// image, a CustomSkin tiled unscaled, or any other skin stretched as a strip. Only that last case
// goes on to draw the switcher picture; the others return early.
void DrawBackground(TBitmap32& page, const TLayout& layout, const TPageState& state)
{
    const TBitmap32* bg = state.BackgroundImage;
    const int barW = layout.BarW;
    const int barH = layout.BarH;

    if (state.SkinName == QStringLiteral("Glassy") && !IsEmptyPicture(bg)) {
        // The snapshot is made at the bar's size; should a layout change have outrun it, the
        // stale picture still covers the whole page.
        if (bg->Width() == barW && bg->Height() == barH)
            CopyAt(page, 0, 0, *bg);
        else
            StretchDraft(page, page.BoundsRect(), *bg);
        return;
    }
    if (IsEmptyPicture(bg)) {
        page.Clear(state.Colors.ButtonFace);
        return;
    }
    if (state.SkinName.startsWith(QStringLiteral("CustomSkin"))) {
        const int w = bg->Width();
        const int h = bg->Height();
        // One tile more than barH / h fits covers the remainder; CopyAt clips it. Example: barH
        // 70, h 32 gives rows 0, 1, 2, covering 96 pixels.
        for (int row = 0; row <= barH / h; ++row)
            for (int col = 0; col <= barW / w; ++col)
                CopyAt(page, col * w, row * h, *bg);
        return;
    }
    // A wide bar repeats the strip across, each copy keeping its width and stretched to the bar's
    // height; a tall bar turns the strip a quarter and repeats it downward.
    if (barW >= barH) {
        const int w = bg->Width();
        for (int k = 0; k <= barW / w; ++k)
            StretchDraft(page, QRect(k * w, 0, w, barH), *bg);
    } else {
        TBitmap32 rotated = *bg;
        rotated.Rotate90();
        const int h = rotated.Height();
        for (int k = 0; k <= barH / h; ++k)
            StretchDraft(page, QRect(0, k * h, barW, h), rotated);
    }
    const TBitmap32* sw = state.SwitcherImage;
    const QRect& nRect = layout.Switcher.NRect;
    if (!IsEmptyPicture(sw) && !nRect.isEmpty()) {
        // Positions above SwNone are SwTop and SwBottom, where the strip runs across, so its
        // picture is turned.
        if (layout.Switcher.Position > SwNone) {
            TBitmap32 rotated = *sw;
            rotated.Rotate90();
            StretchDraft(page, nRect, rotated);
        } else {
            StretchDraft(page, nRect, *sw);
        }
    }
}

// Only pages 0..KPageColours-1 have a colour; when TintPage reports it did nothing, no form colour
// is returned either.
std::optional<TColor32> Tint(TBitmap32& page, const TPageState& state)
{
    if (state.CurPage < 0 || state.CurPage >= KPageColours)
        return std::nullopt;
    const TColor32 colour = state.SkinColor[static_cast<std::size_t>(state.CurPage)];
    if (!TintPage(page, colour))
        return std::nullopt;
    return colour;
}

void DrawFrames(TBitmap32& page, const TLayout& layout, const TPageState& state)
{
    // Any value above 2 draws two rings; only 3 etches them (ShowFrames is 0..65535).
    const int showFrames = state.ShowFrames;
    if (showFrames <= 0)
        return;
    // A value of 1 draws a single ring, anything above draws two.
    const int rings = std::min(showFrames, 2);
    const int cells = layout.CellsPerPage;
    const bool pressing = state.ButtonDown && !state.Dragging && state.PointerInside;
    // Index cells itself is not a cell: CellRect returns the switcher strip for it, so the
    // switcher gets the same frame.
    for (int i = 0; i <= cells; ++i) {
        TColor32 light = state.Colors.Highlight;
        TColor32 dark = state.Colors.Shadow;
        // A pressed cell, or the pressed switcher, swaps light and dark so it looks sunken.
        if (pressing && (i == state.PressedCell || (i == cells && layout.Switcher.Down)))
            std::swap(light, dark);
        QRect r = layout.CellRect(i);
        for (int ring = 0; ring < rings; ++ring) {
            if (ring > 0)
                r.adjust(1, 1, -1, -1);
            // Swapping on every ring makes the outer and inner rings opposite, which gives the
            // etched look.
            if (showFrames == 3)
                std::swap(light, dark);
            // Light runs along the left and top, dark along the right and bottom. Example: r =
            // (0,0,10,10) gives the left column at x 0 for y 0..8, the top row x 1..8, the right
            // column at x 9 for y 0..9, and the bottom row at y 9 for x 0..8.
            const int left = r.x();
            const int top = r.y();
            const int right = OuterRight(r);
            const int bottom = OuterBottom(r);
            VLine(page, left, top, bottom - 2, light);
            HLine(page, left + 1, top, right - 2, light);
            VLine(page, right - 1, top, bottom - 1, dark);
            HLine(page, left, bottom - 1, right - 2, dark);
        }
    }
}

void DrawBorderLine(TBitmap32& page, const TLayout& layout)
{
    const int w = layout.BarW;
    const int h = layout.BarH;
    // An orange line along the edge the pointer is on, starting one pixel in from the corner.
    switch (layout.BorderEdge) {
    case EdgeLeft:
        VLine(page, 0, 1, h - 1, KOrange);
        break;
    case EdgeTop:
        HLine(page, 1, 0, w - 1, KOrange);
        break;
    case EdgeRight:
        VLine(page, w - 1, 1, h - 1, KOrange);
        break;
    case EdgeBottom:
        HLine(page, 1, h - 1, w - 1, KOrange);
        break;
    default:
        break;
    }
}

// The weather tile's temperature in the top-right corner of its icon, over a one-pixel shadow.
void DrawTemperature(TBitmap32& page, const TLayout& layout, const QRect& r, const TTemperature& t)
{
    // The size follows the cell height, CellH / 5 - 2, kept within 12..24; CellH 80 gives 14. The
    // black copy sits one pixel right and down as the shadow, and the page's font is restored
    // afterwards.
    const TFont saved = page.Font();
    page.SetFont(TFont { QString(), std::min(24, std::max(12, layout.CellH / 5 - 2)), 700, false });
    const int tw = page.TextWidth(t.Text);
    page.RenderText(OuterRight(r) - tw - 7, r.y() + 1, t.Text, KBlack);
    page.RenderText(OuterRight(r) - tw - 8, r.y(), t.Text, t.Color);
    page.SetFont(saved);
}

// The arrow is drawn into a small 10x10 glyph and turned to suit the strip. It points one way by
// default, is mirrored for the right strip, turned a quarter for top and bottom (and flipped for
// top), and reversed along the strip's axis while the bar is slid out. It is then centred in
// NRect.
void DrawCaption(TBitmap32& page, const TLayout& layout, const TPageState& state)
{
    const TSwitcher& sw = layout.Switcher;
    if (sw.Position == SwNone || !state.ShowArrow)
        return;
    const TColor32 colour = state.Modified ? KRed : state.Colors.WindowText;
    TBitmap32 glyph(10, 10);
    glyph.SetDrawMode(TDrawMode::Blend);
    glyph.SetCombineMode(TCombineMode::Merge);
    glyph.SetResampler(TResamplerKind::Linear);
    glyph.SetFont(TFont { QString(), 19, 400, false });
    // Only the lower part of the glyph falls into the little picture: the arrow itself.
    glyph.RenderText(0, -10, state.CheviCap, colour);
    // At scale 1.5 the glyph becomes 15x15.
    if (layout.DpiScale > 1) {
        const int side = RoundHalfEven(layout.DpiScale * 10);
        ResizeLinear(glyph, side, side);
    }
    if (sw.Position == SwRight) {
        glyph.FlipHorz();
    } else if (sw.Position == SwTop || sw.Position == SwBottom) {
        glyph.Rotate270();
        if (sw.Position == SwTop)
            glyph.FlipVert();
    }
    if (state.SlidOut) {
        if (sw.Position > SwRight)
            glyph.FlipVert();
        else
            glyph.FlipHorz();
    }
    const QRect& n = sw.NRect;
    page.Draw(n.x() + (n.width() - glyph.Width()) / 2, n.y() + (n.height() - glyph.Height()) / 2, glyph);
}

} // namespace

// A std::span is only a view: the lambda keeps pointing at the caller's images, so they must
// outlive this object.
TIconImages::TIconImages(std::span<const TBitmap32> images)
    : FCount(static_cast<int>(images.size()))
    , FAt([images](int i) -> const TBitmap32& { return images[static_cast<std::size_t>(i)]; })
{
}

// A negative count is read as 0.
TIconImages::TIconImages(int count, std::function<const TBitmap32&(int)> at)
    : FCount(std::max(0, count))
    , FAt(std::move(at))
{
}

void TPageState::TakeSettings(const TSettings& settings)
{
    // An empty skin name is stored as "None", so later name tests see a real name.
    SkinName = settings.SkinName.isEmpty() ? QStringLiteral("None") : settings.SkinName;
    SkinColor = settings.SkinColor;
    ShowFrames = settings.ShowFrames;
    ColorFrames = settings.ColorFrames;
    ZoomSize = settings.ZoomSize;
    IconLight = settings.IconLight;
    Blend = settings.Blend;
    ShowArrow = settings.ShowArrow;
    FontSize = settings.FontSize;
    TextBelow = settings.TextBelow;
    IconPad = settings.IconPad;
    CheviCap = settings.CheviCap;
}

// "Weather3..." gives slot 3; "Weather", or "Weather" followed by a non-digit, gives 0; a path
// without the prefix gives -1. The prefix test is case-sensitive.
int WeatherSlot(const QString& path)
{
    if (!path.startsWith(KWeather))
        return -1;
    if (path.size() > KWeather.size()) {
        const QChar c = path.at(KWeather.size());
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            return c.unicode() - '0';
    }
    return 0;
}

// Only the first '|' field is read. An unreadable number shows as 0 degrees in blue. Example:
// "-2,6|..." reads as -2.6 and shows "-3°" in blue; only values above 0 are red.
std::optional<TTemperature> WeatherTemperature(const QStringList& weatherData, int slot)
{
    if (slot < 0 || slot >= weatherData.size() || weatherData.at(slot).isEmpty())
        return std::nullopt;
    const QString first = weatherData.at(slot).section(QLatin1Char('|'), 0, 0);
    if (first.isEmpty())
        return std::nullopt;
    // The services write a decimal point, older records a comma; either reads the same whatever
    // the desktop's number format is.
    QString number = first;
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    double t = number.toDouble(&ok);
    if (!ok)
        t = 0;
    return TTemperature { QString::number(RoundHalfEven(t)) + QChar(0x00B0), t > 0 ? KRed : KBlue };
}

// Looked up once. When neither family is installed the empty name leaves the choice of font to Qt.
QString LabelFontFamily()
{
    static const QString family = [] {
        for (const QString& name : { QStringLiteral("Arial"), QStringLiteral("Liberation Sans") }) {
            if (QFontDatabase::hasFamily(name))
                return name;
        }
        return QString();
    }();
    return family;
}

// A bar of zero size returns the default result with nothing drawn.
TBankResult DrawBank(TBitmap32& page, const TLayout& layout, const TPageState& state)
{
    TBankResult result;
    page.SetSize(layout.BarW, layout.BarH);
    if (page.IsEmpty())
        return result;

    DrawBackground(page, layout, state);
    // Without ColorFrames the tint goes on before the frames, so the frames keep their own
    // colours; with it the tint also covers the frames.
    if (!state.ColorFrames)
        result.FormColor = Tint(page, state);
    DrawFrames(page, layout, state);
    if (state.ColorFrames)
        result.FormColor = Tint(page, state);
    DrawBorderLine(page, layout);

    const int cells = layout.CellsPerPage;
    // Only buttons that have both an entry and an icon are drawn.
    const int available = std::min(static_cast<int>(state.Buttons.size()), state.Icons.Count());
    const int zoomSize = std::clamp(state.ZoomSize, 0, 4);
    const bool pointerOnEdge = layout.OnBorder || layout.CornerCursor;
    result.HideFloatLayer = pointerOnEdge;

    TBitmap32 scratch;
    scratch.SetDrawMode(TDrawMode::Blend);
    scratch.SetCombineMode(TCombineMode::Merge);
    scratch.SetResampler(TResamplerKind::Linear);

    for (int i = 0; i < cells && available > 0; ++i) {
        const QRect r = layout.CalcRect(i);
        const int index = ButtonIndex(state.CurPage, cells, i);
        const int n = index < 0 ? -1 : std::min(index, available - 1);
        if (n < 0)
            continue;
        const TButtonEntry& button = state.Buttons[static_cast<std::size_t>(n)];
        const TBitmap32& image = state.Icons.At(n);
        // Drawing works on a copy, so the effects below never alter the stored icon.
        scratch.SetSize(image.Width(), image.Height());
        std::copy_n(image.Bits(), image.PixelCount(), scratch.Bits());

        // The battery picture is painted onto the copy only when not dragging, with FloatTag 0,
        // and when a painter is set.
        if (n == state.BatteryButton && !state.Dragging && state.FloatTag == 0 && state.PaintBattery)
            state.PaintBattery(scratch);

        // When a button has both flags, Admin's marker wins over Disabled.
        QChar marker;
        if (button.Flags.contains(QStringLiteral("Disabled")))
            marker = QLatin1Char('-');
        if (button.Flags.contains(QStringLiteral("Admin")))
            marker = QLatin1Char('!');

        if (!IsPlaceholder(scratch)) {
            QRect src = scratch.BoundsRect();
            // The plain look applies unless this is the hovered cell while the pointer is over the
            // bar, not on its border, with nothing being dragged and the switcher not pressed.
            const bool normalLook = i != state.HoverCell || layout.OnBorder
                || state.PressedCell == KSwitcherCell || state.Dragging || !state.PointerOverBar;
            if (normalLook) {
                if (state.Blend > 0)
                    BlendToColor(scratch, KBlack, state.Blend * 16);
                if (marker == QLatin1Char('-'))
                    Grayscale(scratch);
            } else {
                int amount;
                // Pressed: the source rectangle is widened by a pixel on each side, so the icon
                // lands a little smaller in r, and it is darkened. Hovered: the source is narrowed
                // by zoomSize on each side, so the icon is drawn larger, and it is brightened.
                if (state.ButtonDown && i == state.PressedCell) {
                    src.adjust(-1, -1, 1, 1);
                    amount = -state.IconLight;
                } else {
                    src.adjust(zoomSize, zoomSize, -zoomSize, -zoomSize);
                    amount = state.IconLight;
                }
                if (state.Blend == 0 && marker == QLatin1Char('-'))
                    Grayscale(scratch);
                Lighten(scratch, amount);
            }
            // A hovered cell with zoom on is left out of the page and reported in FloatCell for
            // the float layer. Its markers are still drawn on the page.
            const bool onFloatLayer
                = zoomSize > 0 && i == state.HoverCell && !pointerOnEdge && !state.LeftButtonDown;
            if (onFloatLayer)
                result.FloatCell = i;
            else if (!src.isEmpty())
                page.Draw(r, src, scratch);
        }

        if (marker == QLatin1Char('!') && !IsEmptyPicture(state.AdminMarker)) {
            const TBitmap32& m = *state.AdminMarker;
            // Without labels (FontSize below 1) the admin marker goes to the bottom-right, else to
            // the top-right, clear of the label strip.
            const int y = state.FontSize < 1 ? OuterBottom(r) - m.Height() : r.y();
            page.Draw(OuterRight(r) - m.Width(), y, m);
        }
        if ((n == state.Mp3Button || n == state.WavButton) && !IsEmptyPicture(state.SoundMarker)) {
            const TBitmap32& m = *state.SoundMarker;
            page.Draw(OuterRight(r) - m.Width(), r.y(), m);
        }
        if (const int slot = WeatherSlot(button.Path); slot >= 0) {
            if (const auto t = WeatherTemperature(state.WeatherData, slot))
                DrawTemperature(page, layout, r, *t);
        }
    }

    DrawCaption(page, layout, state);
    return result;
}

// Starts fully transparent at the bar's size, so only the label strips show.
void DrawHintLayer(TBitmap32& layer, const TLayout& layout, const TPageState& state)
{
    layer.SetSize(layout.BarW, layout.BarH);
    layer.Clear(0);
    layer.SetDrawMode(TDrawMode::Blend);
    layer.SetResampler(TResamplerKind::Draft);
    if (layer.IsEmpty())
        return;

    // The font is at least 10 before scaling. Example: FontSize 4 at scale 1.5 gives both a font
    // and a strip height of 18.
    const int fontSize = std::clamp(state.FontSize, 0, 16);
    const double dpi = layout.DpiScale;
    layer.SetFont(TFont { LabelFontFamily(), RoundHalfEven(std::max(fontSize + 8, 10) * dpi), 700, false });
    const int stripH = RoundHalfEven((fontSize + 8) * dpi);
    const int pad = std::clamp(state.IconPad, 0, 32);
    const int cells = layout.CellsPerPage;
    const int buttons = static_cast<int>(state.Buttons.size());

    for (int i = 0; i < cells; ++i) {
        const int n = ButtonIndex(state.CurPage, cells, i);
        // Buttons fill a page in order, so the first index without a button ends the page.
        if (n < 0 || n >= buttons)
            break;
        const TButtonEntry& button = state.Buttons[static_cast<std::size_t>(n)];
        QString label;
        // A weather tile's label is the sixth '|' field of its data, when there is one; otherwise
        // the button's hint is used.
        if (const int slot = WeatherSlot(button.Path); slot >= 0 && slot < state.WeatherData.size()) {
            const QStringList fields = state.WeatherData.at(slot).split(QLatin1Char('|'));
            if (fields.size() > 5)
                label = fields.at(5);
        }
        if (label.isEmpty())
            label = button.Hint;
        if (label.isEmpty())
            continue;

        const QRect icon = layout.CalcRect(i);
        const int left = icon.x() - pad;
        const int width = icon.width() + 2 * pad;
        // With labels below, the strip starts Inset pixels under the icon; otherwise it covers the
        // icon's bottom stripH rows.
        const int top = (state.TextBelow && fontSize > 0) ? OuterBottom(icon) + layout.Inset
                                                          : OuterBottom(icon) - stripH;

        const int xFrom = std::max(left, 0);
        const int xTo = std::min(left + width, layer.Width());
        for (int y = std::max(top, 0); y < std::min(top + stripH, layer.Height()); ++y) {
            // The blend weight runs from 0 on the strip's top row to 255 on its bottom row. The
            // strip is clipped to the layer on all four sides.
            const TColor32 c = CombineReg(0xC0808080, 0x40D0D0D0, (y - top) * 255 / std::max(stripH - 1, 1));
            FillLongWord(layer.ScanLine(y) + xFrom, xTo - xFrom, c);
        }

        // The text is shortened to fit the strip and centred in it. The white copy sits one pixel
        // right and down from the black text.
        const QString text = EllipsizeEnd(layer.Font(), label, width);
        const QSize extent = layer.TextExtent(text);
        const int x = left + (width - extent.width()) / 2;
        const int y = top + (stripH - extent.height()) / 2;
        layer.RenderText(x + 1, y, text, KWhite);
        layer.RenderText(x, y - 1, text, KBlack);
    }
}

} // namespace qb
