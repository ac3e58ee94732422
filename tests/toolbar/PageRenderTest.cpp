/*
 * Checks how DrawBank paints one page of the bar into a bitmap from a TLayout and a TPageState,
 * and how DrawHintLayer paints the label strips into a separate transparent layer of the same
 * size. TBar holds the settings, layout, button list and pictures. Its Build must run after the
 * settings change and before any state field is set, because it re-lays the bar and copies
 * settings, buttons and pictures into the state. Each test then samples single pixels or counts
 * pixels against fixed colours. The checks cover skins, frame rings, page tint, the docked-edge
 * line, icon looks by state, markers, weather temperatures, the switcher caption and hint strips.
 */
#include "toolbar/PageRender.h"

#include "GeometryPrinters.h"
#include "raster/ColorOps.h"
#include "raster/Text.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QList>

#include <functional>
#include <vector>

namespace qb {
namespace {

// The four theme colours TBar sets as State.Colors, in the order face, light, dark, text. A pixel
// still equal to KFace means nothing was painted there.
constexpr TColor32 KFace = 0xFFC0C0C0;
constexpr TColor32 KLight = 0xFFFFFFFF;
constexpr TColor32 KDark = 0xFF404040;
constexpr TColor32 KText = 0xFF000000;
// Colour of the line on the docked edge, counted in the border tests; no other drawing here
// produces it.
constexpr TColor32 KOrange = 0xFFFFA500;
// Solid colour of the pictures FillButtons makes, with channels 0x33, 0x66 and 0xCC, from which
// the grey, lightened, darkened and desaturated looks in PageIcons are worked out.
constexpr TColor32 KIconColour = 0xFF3366CC;

// A bar with its buttons and pictures. The defaults give the 304 x 72 bar (2 x 8 cells of
// 32-pixel icons, one frame ring, a 16-pixel switcher on the left) on a plain button face, with
// no buttons, no caption and white pages.
struct TBar {
    TSettings Settings;
    TLayout Layout;
    QList<TButtonEntry> Buttons;
    std::vector<TBitmap32> Icons;
    // Filled by Build from the fields above, so any field Build copies is overwritten if set
    // earlier; fields Build does not copy (colours, pointer and press state, markers) are set on
    // it directly.
    TPageState State;

    // With the arrow off the switcher shows no caption glyph; CaptionStrip turns it back on.
    TBar()
    {
        Settings.ShowArrow = false;
        State.Colors = { KFace, KLight, KDark, KText };
    }

    // Lays the bar out from the settings; call after changing them, before the state.
    TBar& Build()
    {
        // Layout comes first: NewSize works out BarW, BarH and the cell rectangles that later
        // layout queries and DrawBank read.
        Layout.NewSize(Settings);
        State.TakeSettings(Settings);
        // A copy, so later edits to bar.Buttons reach the drawing only after another Build or a
        // direct assignment to State.Buttons.
        State.Buttons = Buttons;
        State.Icons = TIconImages(Icons);
        return *this;
    }

    // `count` buttons, each with a solid icon of the bar's icon size.
    void FillButtons(int count, TColor32 colour = KIconColour)
    {
        // IconSize counts from 1, so size 1 is IconSizes[0]; icons are square at that side.
        const int side = IconSizes[static_cast<std::size_t>(Settings.IconSize - 1)];
        for (int i = 0; i < count; ++i) {
            TButtonEntry e;
            e.BType = QStringLiteral("Exec");
            e.Path = QStringLiteral("/usr/bin/true");
            Buttons << e;
            Icons.emplace_back(side, side, colour);
        }
    }

    TBitmap32 Draw(TBankResult* result = nullptr)
    {
        TBitmap32 page;
        // The page starts empty and DrawBank gives it its size; the check on 288 x 68 below shows
        // that size comes from the layout.
        const TBankResult r = DrawBank(page, Layout, State);
        if (result)
            *result = r;
        return page;
    }
};

// Solid w x h picture whose draw mode is Blend and combine mode Merge, set explicitly rather than
// left at the bitmap's defaults.
TBitmap32 Solid(int w, int h, TColor32 c)
{
    TBitmap32 b(w, h, c);
    b.SetDrawMode(TDrawMode::Blend);
    b.SetCombineMode(TCombineMode::Merge);
    return b;
}

// Exact colour matches over the whole bitmap; a count equal to PixelCount() means the page is that
// colour throughout.
int CountPixels(const TBitmap32& b, TColor32 c)
{
    int n = 0;
    for (qsizetype i = 0; i < b.PixelCount(); ++i)
        n += b.Bits()[i] == c ? 1 : 0;
    return n;
}

// Colour classes for drawn text, which is anti-aliased. Each needs full alpha plus one strong
// channel and two weak ones, so half-transparent edge pixels and the grey face fall outside.
bool IsReddish(TColor32 c)
{
    return AlphaOf(c) == 255 && RedOf(c) > 150 && GreenOf(c) < 90 && BlueOf(c) < 90;
}
bool IsBluish(TColor32 c)
{
    return AlphaOf(c) == 255 && BlueOf(c) > 150 && RedOf(c) < 90 && GreenOf(c) < 90;
}

bool IsDark(TColor32 c)
{
    return AlphaOf(c) == 255 && RedOf(c) < 80 && GreenOf(c) < 80 && BlueOf(c) < 80;
}

// QRect's right() and bottom() are the last column and row, so the inclusive loops visit exactly
// width x height pixels.
int CountIn(const TBitmap32& b, const QRect& area, const std::function<bool(TColor32)>& test)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += test(b.Pixel(x, y)) ? 1 : 0;
    return n;
}

// With no skin and no frame rings, every pixel is the button face, and page 0 reports no form
// colour.
TEST(PageBackground, SkinNoneIsTheButtonFaceAndWhitePagesStayUntinted)
{
    TBar bar;
    bar.Settings.ShowFrames = 0;
    bar.Build();
    TBankResult result;
    const TBitmap32 page = bar.Draw(&result);
    // Without frame rings the bar shrinks from the 304 x 72 of the defaults to 288 x 68.
    ASSERT_EQ(page.BoundsRect(), QRect(0, 0, 288, 68));
    EXPECT_EQ(CountPixels(page, KFace), page.PixelCount());
    EXPECT_FALSE(result.FormColor.has_value());
}

// A custom skin is repeated at its own size, starting at the page origin and running under the
// switcher too.
TEST(PageBackground, CustomSkinIsTiledUnscaledFromTheOrigin)
{
    TBar bar;
    bar.Settings.ShowFrames = 0;
    bar.Settings.SkinName = QStringLiteral("CustomSkin3.png");
    bar.Build();
    TBitmap32 tile(5, 3);
    // Pixel (4, 2) has alpha 128. The page must still equal the tile there, so the skin is copied
    // in, not blended over the face.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            tile.SetPixel(x, y, Color32(40 * x, 70 * y, 9, x == 4 && y == 2 ? 128 : 255));
    bar.State.BackgroundImage = &tile;
    const TBitmap32 page = bar.Draw();
    // For example, page pixel (7, 5) must equal tile pixel (2, 2).
    int wrong = 0;
    for (int y = 0; y < page.Height(); ++y)
        for (int x = 0; x < page.Width(); ++x)
            wrong += page.Pixel(x, y) != tile.Pixel(x % 5, y % 3) ? 1 : 0;
    EXPECT_EQ(wrong, 0);
}

// A named skin is stretched only in height. Every 4 rows fill all 68, but the period of 10 columns
// shows its width is kept. The switcher is filled with its own picture instead.
TEST(PageBackground, SkinPictureStretchedToTheBarsHeightAndRepeated)
{
    // Left half red, right half blue; the switcher picture solid green.
    TBitmap32 skin(10, 4, 0xFF0000FF);
    skin.FillRect(QRect(0, 0, 5, 4), 0xFFFF0000);
    const TBitmap32 switcher(4, 4, 0xFF00FF00);

    TBar wide;
    wide.Settings.ShowFrames = 0;
    wide.Settings.SkinName = QStringLiteral("Bricks");
    wide.Build();
    wide.State.BackgroundImage = &skin;
    wide.State.SwitcherImage = &switcher;
    const TBitmap32 w = wide.Draw();
    // Columns are counted from the page origin, not from the switcher edge. x 16 is skin column 6
    // (blue), and x 20 is column 0 (red).
    for (const int y : { 0, 33, 67 }) {
        SCOPED_TRACE(y);
        for (const int x : { 16, 19, 20, 24, 25, 29, 283, 284, 287 })
            EXPECT_EQ(w.Pixel(x, y), x % 10 < 5 ? 0xFFFF0000 : 0xFF0000FF) << x;
        EXPECT_EQ(w.Pixel(0, y), 0xFF00FF00u);
        EXPECT_EQ(w.Pixel(15, y), 0xFF00FF00u);
    }

    // A tall bar turns the picture clockwise: its left half becomes the top rows of each band.
    TBar tall;
    tall.Settings.ShowFrames = 0;
    tall.Settings.Rows = 8;
    tall.Settings.Cols = 1;
    tall.Settings.SkinName = QStringLiteral("Bricks");
    tall.Build();
    ASSERT_LT(tall.Layout.BarW, tall.Layout.BarH);
    tall.State.BackgroundImage = &skin;
    const TBitmap32 t = tall.Draw();
    // In the tall bar the period runs down the page: rows 0 to 4 of each 10 are red, rows 5 to 9
    // blue.
    for (const int y : { 0, 4, 5, 9, 10, 265, 270, 271 })
        EXPECT_EQ(t.Pixel(30, y), y % 10 < 5 ? 0xFFFF0000 : 0xFF0000FF) << y;
}

// Glassy copies the given screen picture pixel for pixel; every pixel differs from its neighbours,
// so any shift or blend would break the equality.
TEST(PageBackground, GlassyCopiesTheScreenPictureUnderTheBar)
{
    TBar bar;
    bar.Settings.ShowFrames = 0;
    bar.Settings.SkinName = QStringLiteral("Glassy");
    bar.Build();
    // The screen picture must match the bar's size exactly.
    TBitmap32 screen(bar.Layout.BarW, bar.Layout.BarH);
    for (int y = 0; y < screen.Height(); ++y)
        for (int x = 0; x < screen.Width(); ++x)
            screen.SetPixel(x, y, Color32(x, y, x ^ y));
    bar.State.BackgroundImage = &screen;
    EXPECT_EQ(bar.Draw(), screen);
}

// Pixels of one ring on the rectangle r (exclusive right and bottom).
struct TRingPixels {
    QPoint LeftSide, TopSide, RightSide, BottomSide, TopRight, BottomLeft;
};
// Sample points of a ring: one on each side 10 pixels from the top-left corner, plus the top-right
// and bottom-left corners. These two corners tell which side owns the pixel where light and dark
// meet.
TRingPixels RingOf(const QRect& r)
{
    // OuterRight and OuterBottom give exclusive ends, so the minus 1 yields the last column and
    // row.
    const int l = r.x(), t = r.y(), rt = OuterRight(r) - 1, b = OuterBottom(r) - 1;
    return { { l, t + 10 }, { l + 10, t }, { rt, t + 10 }, { l + 10, b }, { rt, t }, { l, b } };
}

// Cell 0's rings, and the right side of cell 1's, for each frame setting and press state.
TEST(PageFrames, RaisedSunkenAndEtchedRings)
{
    struct TCase {
        const char* Name;
        int ShowFrames;
        bool Pressed, Dragging, PointerInside;
        // light/dark sides of the outer and the inner ring; 0: no inner ring
        TColor32 OuterLight, OuterDark, InnerLight, InnerDark;
    };
    // A press sinks the ring only while the pointer is inside and no drag runs. Etched rings are a
    // sunken outer ring around a raised inner one, and pressing swaps both.
    const std::vector<TCase> cases = {
        { "raised", 1, false, false, true, KLight, KDark, 0, 0 },
        { "sunken while pressed", 1, true, false, true, KDark, KLight, 0, 0 },
        { "pressed, but a drag runs", 1, true, true, true, KLight, KDark, 0, 0 },
        { "pressed, pointer outside", 1, true, false, false, KLight, KDark, 0, 0 },
        { "two raised rings", 2, false, false, true, KLight, KDark, KLight, KDark },
        { "etched", 3, false, false, true, KDark, KLight, KLight, KDark },
        { "etched and pressed", 3, true, false, true, KLight, KDark, KDark, KLight },
        // The file may hold any value up to 65535: above 2 two rings, etched only for 3.
        { "four: two raised rings", 4, false, false, true, KLight, KDark, KLight, KDark },
        { "65535: two raised rings", 65535, false, false, true, KLight, KDark, KLight, KDark },
        { "negative: none", -1, false, false, true, KFace, KFace, 0, 0 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TBar bar;
        bar.Settings.ShowFrames = c.ShowFrames;
        bar.Build();
        bar.State.ButtonDown = c.Pressed;
        bar.State.PressedCell = 0;
        bar.State.Dragging = c.Dragging;
        bar.State.PointerInside = c.PointerInside;
        const TBitmap32 page = bar.Draw();

        const QRect cell = bar.Layout.CellRect(0);
        // Only the one-ring layout is pinned to numbers: cell 0 starts at x 16, right of the
        // 16-pixel switcher, and is 36 square.
        if (c.ShowFrames == 1) {
            ASSERT_EQ(cell, QRect(16, 0, 36, 36));
        }
        const TRingPixels outer = RingOf(cell);
        EXPECT_EQ(page.Pixel(outer.LeftSide.x(), outer.LeftSide.y()), c.OuterLight);
        EXPECT_EQ(page.Pixel(outer.TopSide.x(), outer.TopSide.y()), c.OuterLight);
        EXPECT_EQ(page.Pixel(outer.RightSide.x(), outer.RightSide.y()), c.OuterDark);
        EXPECT_EQ(page.Pixel(outer.BottomSide.x(), outer.BottomSide.y()), c.OuterDark);
        // The dark sides own both corners where they meet the light ones, in every case.
        EXPECT_EQ(page.Pixel(outer.TopRight.x(), outer.TopRight.y()), c.OuterDark)
            << "right side from the top";
        EXPECT_EQ(page.Pixel(outer.BottomLeft.x(), outer.BottomLeft.y()), c.OuterDark)
            << "bottom from the left";
        // The inner ring lies one pixel in; where a case has none, that ring's pixels must stay
        // face.
        const TRingPixels inner = RingOf(cell.adjusted(1, 1, -1, -1));
        const TColor32 innerLight = c.InnerLight ? c.InnerLight : KFace;
        const TColor32 innerDark = c.InnerDark ? c.InnerDark : KFace;
        EXPECT_EQ(page.Pixel(inner.LeftSide.x(), inner.LeftSide.y()), innerLight);
        EXPECT_EQ(page.Pixel(inner.TopSide.x(), inner.TopSide.y()), innerLight);
        EXPECT_EQ(page.Pixel(inner.RightSide.x(), inner.RightSide.y()), innerDark);
        EXPECT_EQ(page.Pixel(inner.BottomSide.x(), inner.BottomSide.y()), innerDark);
        EXPECT_EQ(page.Pixel(cell.center().x(), cell.center().y()), KFace);

        // The neighbour is never pressed.
        const TRingPixels next = RingOf(bar.Layout.CellRect(1));
        // Cell 1 is never pressed, so its right side shows the resting look: light for etched,
        // face with no rings, dark otherwise, including 4 and 65535.
        const TColor32 nextRight = c.ShowFrames == 3 ? KLight : c.ShowFrames < 1 ? KFace : KDark;
        EXPECT_EQ(page.Pixel(next.RightSide.x(), next.RightSide.y()), nextRight);
    }
}

// Pressing the switcher sinks its ring even when the first cell is not the one pressed.
TEST(PageFrames, SwitcherRingSinksWhileItIsDownAndIsAbsentWithoutSwitcher)
{
    TBar bar;
    bar.Build();
    bar.Layout.Switcher.Down = true;
    bar.State.ButtonDown = true;
    bar.State.PointerInside = true;
    bar.State.PressedCell = KSwitcherCell;
    TBitmap32 page = bar.Draw();
    // The switcher spans x 0 to 15 and the full 72 rows: dark on the left, light on the right and
    // at the bottom row 71.
    EXPECT_EQ(page.Pixel(0, 30), KDark);
    EXPECT_EQ(page.Pixel(15, 30), KLight);
    EXPECT_EQ(page.Pixel(8, 71), KLight);
    EXPECT_EQ(page.Pixel(17, 10), KFace) << "the first cell is not pressed";

    // Without a switcher its rectangle is empty and its rings must leave no pixel behind: the
    // first cell's etched rings are all the top-left corner shows.
    TBar none;
    // SwNone leaves an empty switcher rectangle. Its etched outer ring is dark on the top and
    // left, with the light inner ring at (1, 1) and face from (2, 2).
    none.Settings.CheviPos = SwNone;
    none.Settings.ShowFrames = 3;
    none.Build();
    page = none.Draw();
    EXPECT_EQ(page.Pixel(0, 0), KDark);
    EXPECT_EQ(page.Pixel(1, 0), KDark);
    EXPECT_EQ(page.Pixel(0, 1), KDark);
    EXPECT_EQ(page.Pixel(1, 1), KLight);
    EXPECT_EQ(page.Pixel(2, 2), KFace);
}

// Page 1 is tinted with SkinColor[1] by multiplying each channel. ColorFrames decides whether the
// rings are drawn before the tint, and so get tinted, or after it, and so keep the pure light and
// dark.
TEST(PageTint, BeforeOrAfterTheFramesByColorFrames)
{
    constexpr TColor32 KPageColour = 0xFFFF8040;
    for (const bool colorFrames : { false, true }) {
        SCOPED_TRACE(colorFrames);
        TBar bar;
        bar.Settings.ColorFrames = colorFrames;
        // 32 buttons fill both pages of 16 cells, so page 1 has icons to draw over the tint.
        bar.Settings.SkinColor[1] = KPageColour;
        bar.FillButtons(32);
        bar.Build();

        bar.State.CurPage = 1;
        TBankResult result;
        TBitmap32 page = bar.Draw(&result);
        ASSERT_TRUE(result.FormColor.has_value());
        EXPECT_EQ(*result.FormColor, KPageColour);
        // Light 255 x 0x40 / 255 = 0x40; dark 0x40 x 0x80 / 255 rounds to 0x20.
        EXPECT_EQ(page.Pixel(16, 10), colorFrames ? 0xFFFF8040 : KLight);
        EXPECT_EQ(page.Pixel(51, 10), colorFrames ? 0xFF402010 : KDark);
        // Face C0 C0 C0 times FF 80 40: C0, then 0xC0 x 0x80 / 255 = 96 (0x60), then 0xC0 x 0x40 /
        // 255 = 48 (0x30).
        EXPECT_EQ(page.Pixel(17, 10), 0xFFC06030) << "the face is tinted either way";
        EXPECT_EQ(page.Pixel(30, 20), KIconColour) << "icons are drawn over the tint";

        // Page 0 gets no form colour here, so its face stays untinted.
        bar.State.CurPage = 0;
        page = bar.Draw(&result);
        EXPECT_FALSE(result.FormColor.has_value());
        EXPECT_EQ(page.Pixel(17, 10), KFace);
    }
}

// The orange line covers one side's outermost column or row but leaves out its first pixel. Left,
// for example, is x 0 for y 1 to 71, which makes 71 pixels.
TEST(PageBorderLine, OrangeLineOnTheOutermostPixelsOfTheDockedEdge)
{
    struct TCase {
        int Edge;
        QPoint First, Last, Outside;
    };
    const std::vector<TCase> cases = {
        { EdgeLeft, { 0, 1 }, { 0, 71 }, { 0, 0 } },
        { EdgeTop, { 1, 0 }, { 303, 0 }, { 0, 0 } },
        { EdgeRight, { 303, 1 }, { 303, 71 }, { 303, 0 } },
        { EdgeBottom, { 1, 71 }, { 303, 71 }, { 0, 71 } },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Edge);
        TBar bar;
        bar.Build();
        bar.Layout.BorderEdge = c.Edge;
        const TBitmap32 page = bar.Draw();
        EXPECT_EQ(page.Pixel(c.First.x(), c.First.y()), KOrange);
        EXPECT_EQ(page.Pixel(c.Last.x(), c.Last.y()), KOrange);
        EXPECT_NE(page.Pixel(c.Outside.x(), c.Outside.y()), KOrange);
        // Top and bottom run 303 pixels, x 1 to 303 of the 304-wide bar.
        EXPECT_EQ(CountPixels(page, KOrange), (c.Edge == EdgeLeft || c.Edge == EdgeRight) ? 71 : 303);
    }
    // Without a BorderEdge set, no orange is drawn at all.
    TBar bar;
    bar.Build();
    EXPECT_EQ(CountPixels(bar.Draw(), KOrange), 0);
}

// Each case sets up cell 0 and checks its centre and its top-left pixel, the cell whose picture is
// moved to the float layer, and whether that layer is hidden. It also checks that cell 1 keeps its
// own look.
TEST(PageIcons, LooksByState)
{
    // Icon colour 33 66 CC: grey intensity 98 (0x62), mean 119 (0x77).
    struct TCase {
        const char* Name;
        std::function<void(TBar&)> Set;
        TColor32 Centre; // centre of cell 0's icon
        TColor32 Corner; // its top-left pixel
        int FloatCell;
        bool HideFloat;
        TColor32 Other = KIconColour; // centre of cell 1's icon
    };
    // All three are needed for a hover look: the hovered cell, the pointer over the bar window,
    // and the pointer inside it.
    const auto hover = [](TBar& b) {
        b.State.HoverCell = 0;
        b.State.PointerOverBar = true;
        b.State.PointerInside = true;
    };
    const std::vector<TCase> cases = {
        { "normal", [](TBar&) {}, KIconColour, KIconColour, -1, false },
        { "disabled is grey", [](TBar& b) { b.Buttons[0].Flags = QStringLiteral("Disabled"); }, 0xFF626262,
            0xFF626262, -1, false },
        { "blend 16 desaturates fully", [](TBar& b) { b.Settings.Blend = 16; }, 0xFF777777, 0xFF777777, -1,
            false, 0xFF777777 },
        { "hover lightens by IconLight",
            [&](TBar& b) {
                // With zoom off the hovered icon stays on the page; with the default zoom it goes
                // to the float layer and the page shows face there.
                b.Settings.ZoomSize = 0;
                hover(b);
            },
            0xFF4376DC, 0xFF4376DC, -1, false },
        { "hover on a disabled button with Blend stays coloured",
            [&](TBar& b) {
                b.Settings.ZoomSize = 0;
                // Blend 4 gives weight 64. Red 0x33 moves toward the mean 119 by (119 - 51) x 64 /
                // 255 to 0x44, green to 0x6A, and blue down to 0xB7. Cell 0, hovered, is exempt.
                b.Settings.Blend = 4;
                b.Buttons[0].Flags = QStringLiteral("Disabled");
                hover(b);
            },
            // The other cells are desaturated by 64 / 255 towards their mean grey.
            0xFF4376DC, 0xFF4376DC, -1, false, 0xFF446AB7 },
        { "pressed is darker and smaller",
            [&](TBar& b) {
                // Pressing darkens each channel by 16, to 23 56 BC, the mirror of the hover's +16,
                // and shrinks the icon so its corner shows face.
                hover(b);
                b.State.ButtonDown = true;
                b.State.LeftButtonDown = true;
                b.State.PressedCell = 0;
            },
            0xFF2356BC, KFace, -1, false },
        { "zoomed hover goes to the float layer", [&](TBar& b) { hover(b); }, KFace, KFace, 0, false },
        { "hover while the window under the pointer is another",
            [&](TBar& b) {
                hover(b);
                b.Settings.ZoomSize = 0;
                // Another window under the pointer cancels the hover look.
                b.State.PointerOverBar = false;
            },
            KIconColour, KIconColour, -1, false },
        { "pointer on the border",
            [&](TBar& b) {
                hover(b);
                // On the border the hover look is dropped and the float layer is hidden. On a
                // corner the layer is hidden too, yet the look stays.
                b.Layout.OnBorder = true;
            },
            KIconColour, KIconColour, -1, true },
        { "pointer on a corner keeps the hover look",
            [&](TBar& b) {
                hover(b);
                b.Layout.CornerCursor = true;
            },
            0xFF4376DC, 0xFF4376DC, -1, true },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TBar bar;
        bar.FillButtons(16);
        // The pressed icon shrinks towards its centre, so its edge shows what lies beneath.
        bar.Settings.ShowFrames = 0;
        // Settings and button flags must be in place before Build copies them.
        c.Set(bar);
        bar.Build();
        c.Set(bar); // again: layout and state fields are set after Build
        // CalcRect gives the icon's rectangle inside cell 0, which is where the centre and corner
        // are sampled.
        const QRect r = bar.Layout.CalcRect(0);
        TBankResult result;
        const TBitmap32 page = bar.Draw(&result);
        EXPECT_EQ(page.Pixel(r.center().x(), r.center().y()), c.Centre);
        EXPECT_EQ(page.Pixel(r.x(), r.y()), c.Corner);
        EXPECT_EQ(result.FloatCell, c.FloatCell);
        EXPECT_EQ(result.HideFloatLayer, c.HideFloat);
        const QPoint other = bar.Layout.CalcRect(1).center();
        EXPECT_EQ(page.Pixel(other.x(), other.y()), c.Other) << "other cells keep their normal look";
    }
}

// Page 1 has no buttons of its own, yet every cell shows picture 1, and no index above 1 is ever
// asked for. The index is held to the last button, so the third, green picture is never read.
TEST(PageIcons, ShortListsShowTheLastPictureWithoutReadingPastTheEnd)
{
    TBar bar;
    bar.Settings.ShowFrames = 0;
    bar.FillButtons(2);
    // A third picture beyond the two buttons; picture 1 is then made red.
    bar.Icons.emplace_back(32, 32, 0xFF00FF00); // one picture more than buttons
    bar.Icons[1] = Solid(32, 32, 0xFFAA0000);
    bar.Build();
    int highest = -1;
    // The accessor records the highest index asked for; at() would throw on an index past the
    // three pictures.
    bar.State.Icons = TIconImages(static_cast<int>(bar.Icons.size()), [&](int i) -> const TBitmap32& {
        highest = std::max(highest, i);
        return bar.Icons.at(static_cast<std::size_t>(i));
    });
    bar.State.CurPage = 1;
    const TBitmap32 page = bar.Draw();
    EXPECT_EQ(highest, 1);
    for (int cell = 0; cell < 16; ++cell) {
        const QPoint c = bar.Layout.CalcRect(cell).center();
        EXPECT_EQ(page.Pixel(c.x(), c.y()), 0xFFAA0000u) << cell;
    }

    // A page number below zero names no button.
    bar.State.CurPage = -1;
    // Page -1 draws no icon and reads no picture; highest is still the 1 from the previous draw.
    EXPECT_EQ(CountPixels(bar.Draw(), KFace), bar.Layout.BarW * bar.Layout.BarH);
    EXPECT_EQ(highest, 1);

    // No buttons at all: the page is drawn without icons.
    bar.Buttons.clear();
    bar.State.Buttons = bar.Buttons;
    highest = -1;
    EXPECT_EQ(CountPixels(bar.Draw(), KFace), bar.Layout.BarW * bar.Layout.BarH);
    // With no buttons, no picture is read at all.
    EXPECT_EQ(highest, -1);
}

// A 1 x 1 picture is treated as no picture: its cell is left as bare face.
TEST(PageIcons, OnePixelPictureIsNoPicture)
{
    TBar bar;
    bar.Settings.ShowFrames = 0;
    bar.FillButtons(16);
    // Picture 3 is replaced by a single red pixel, which must not be drawn or stretched across the
    // cell.
    bar.Icons[3] = Solid(1, 1, 0xFFFF0000);
    bar.Build();
    const TBitmap32 page = bar.Draw();
    const QRect r = bar.Layout.CalcRect(3);
    EXPECT_EQ(CountIn(page, r, [](TColor32 c) { return c == KFace; }), r.width() * r.height());
}

// PaintBattery paints onto a copy of the battery cell's picture, and only when no picture floats
// and no drag runs. Three draws give one call, and the stored picture stays blue.
TEST(PageIcons, BatteryTileIsPaintedOnlyWhileNothingMoves)
{
    TBar bar;
    bar.Settings.ShowFrames = 0;
    bar.FillButtons(16);
    bar.Build();
    bar.State.BatteryButton = 2;
    int calls = 0;
    // The callback turns the whole copy green, so the cell's centre shows whether it ran.
    bar.State.PaintBattery = [&](TBitmap32& icon) {
        ++calls;
        icon.Clear(0xFF00FF00);
    };
    const QPoint c = bar.Layout.CalcRect(2).center();
    EXPECT_EQ(bar.Draw().Pixel(c.x(), c.y()), 0xFF00FF00u);
    // A non-zero FloatTag means a picture is floating, so the battery cell shows its plain
    // picture.
    bar.State.FloatTag = 1;
    EXPECT_EQ(bar.Draw().Pixel(c.x(), c.y()), KIconColour);
    bar.State.FloatTag = 0;
    bar.State.Dragging = true;
    EXPECT_EQ(bar.Draw().Pixel(c.x(), c.y()), KIconColour);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(bar.Icons[2].Pixel(0, 0), KIconColour) << "the stored picture is not touched";
}

// The admin shield sits bottom-right at font size 0 and top-right at font size 2, where the label
// would sit below. Sound buttons get their marker top-right. Each marker is drawn once, unscaled.
TEST(PageMarkers, AdminShieldCornerFollowsFontSizeAndSoundMarkerIsTopRight)
{
    const TBitmap32 admin = Solid(4, 4, 0xFFFF00FF);
    const TBitmap32 sound = Solid(4, 4, 0xFF00FFFF);
    for (const int fontSize : { 0, 2 }) {
        SCOPED_TRACE(fontSize);
        TBar bar;
        bar.Settings.ShowFrames = 0;
        bar.Settings.FontSize = fontSize;
        bar.FillButtons(16);
        bar.Buttons[0].Flags = QStringLiteral("Disabled Admin");
        bar.Build();
        bar.State.AdminMarker = &admin;
        bar.State.SoundMarker = &sound;
        bar.State.Mp3Button = 5;
        bar.State.WavButton = 6;
        const TBitmap32 page = bar.Draw();

        const QRect r = bar.Layout.CalcRect(0);
        // Font sizes below 1 put the shield in the bottom-right 4 x 4 corner.
        const QRect shield = fontSize < 1 ? QRect(OuterRight(r) - 4, OuterBottom(r) - 4, 4, 4)
                                          : QRect(OuterRight(r) - 4, r.y(), 4, 4);
        EXPECT_EQ(CountIn(page, shield, [](TColor32 c) { return c == 0xFFFF00FF; }), 16);
        // 16 pixels in total, so the shield appears on cell 0 alone.
        EXPECT_EQ(CountPixels(page, 0xFFFF00FF), 16);
        EXPECT_EQ(page.Pixel(r.center().x(), r.center().y()), KIconColour)
            << "Admin wins over Disabled: not grey";

        for (const int cell : { 5, 6 }) {
            const QRect m = bar.Layout.CalcRect(cell);
            EXPECT_EQ(CountIn(page, QRect(OuterRight(m) - 4, m.y(), 4, 4),
                          [](TColor32 c) { return c == 0xFF00FFFF; }),
                16);
        }
        // Two sound markers of 16 pixels, on cells 5 and 6.
        EXPECT_EQ(CountPixels(page, 0xFF00FFFF), 32);
    }
}

// WeatherSlot needs the exact, case-sensitive prefix "Weather". Leading digits after it give the
// slot, none give 0, and anything else gives -1.
TEST(WeatherTiles, SlotAndTemperature)
{
    struct TSlotCase {
        const char* Path;
        int Slot;
    };
    // "Weather3x" reads the digits before the x as 3; "weather1" fails on the lower-case w.
    for (const TSlotCase& c : std::vector<TSlotCase> { { "Weather", 0 }, { "Weather3", 3 },
             { "Weather3x", 3 }, { "Weatherx", 0 }, { "weather1", -1 }, { "Wea", -1 }, { "", -1 } })
        EXPECT_EQ(WeatherSlot(QString::fromUtf8(c.Path)), c.Slot) << c.Path;

    struct TCase {
        const char* Line;
        const char* Text; // nullptr: nothing shown
        TColor32 Colour;
    };
    // The first field, up to '|', is the temperature, with ',' also taken as the decimal point.
    // Halves round to even: 2.5 gives 2 and -3.5 gives -4. The warm cases here come out red; zero
    // and below come out blue. Text that is no number counts as 0, and an empty field shows
    // nothing.
    const std::vector<TCase> cases = {
        { "12.6|4|Oslo", "13°", 0xFFFF0000 },
        { "-0.4|4", "0°", 0xFF0000FF },
        { "12,6", "13°", 0xFFFF0000 },
        { "2.5|", "2°", 0xFFFF0000 },
        { "-3.5", "-4°", 0xFF0000FF },
        { "N/A|x", "0°", 0xFF0000FF },
        { "|7", nullptr, 0 },
        { "", nullptr, 0 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Line);
        const QStringList data = { QString(), QString::fromUtf8(c.Line) };
        const auto t = WeatherTemperature(data, 1);
        ASSERT_EQ(t.has_value(), c.Text != nullptr);
        if (t) {
            EXPECT_EQ(t->Text, QString::fromUtf8(c.Text));
            EXPECT_EQ(t->Color, c.Colour);
        }
    }
    EXPECT_FALSE(WeatherTemperature({ QStringLiteral("5") }, 1).has_value()) << "no such line";
}

// The temperature is drawn over the top-right quarter of a weather tile's icon, with a dark
// shadow.
TEST(WeatherTiles, TemperatureDrawnRedOrBlueInTheIconsTopRight)
{
    for (const bool warm : { true, false }) {
        SCOPED_TRACE(warm);
        TBar bar;
        bar.Settings.ShowFrames = 0;
        bar.Settings.IconSize = 4;
        // White icons, so any non-white pixel comes from drawn text.
        bar.FillButtons(16, 0xFFFFFFFF);
        bar.Buttons[2].Path = QStringLiteral("Weather1");
        bar.Build();
        bar.State.WeatherData = { QString(), warm ? QStringLiteral("12.6|x") : QStringLiteral("-0.4|x") };
        const TBitmap32 page = bar.Draw();
        const QRect r = bar.Layout.CalcRect(2);
        // The right half of the icon, 16 rows down from its top.
        const QRect corner(r.x() + r.width() / 2, r.y(), r.width() / 2, 16);
        EXPECT_GT(CountIn(page, corner, warm ? IsReddish : IsBluish), 5);
        EXPECT_EQ(CountIn(page, corner, warm ? IsBluish : IsReddish), 0);
        EXPECT_GT(CountIn(page, corner, IsDark), 0) << "shadow";
        const QRect other = bar.Layout.CalcRect(3);
        // Cell 3 is no weather tile and stays white throughout.
        EXPECT_EQ(CountIn(page, other, [](TColor32 c) { return c != 0xFFFFFFFF; }), 0);
    }
}

// The switcher strip of a bar with the caption on.
TBitmap32 CaptionStrip(int position, bool slidOut, bool modified, double dpiScale = 1.0)
{
    TBar bar;
    bar.Settings.ShowFrames = 0;
    bar.Settings.ShowArrow = true;
    bar.Settings.CheviPos = position;
    bar.Settings.CheviWidth = 20;
    // The scale is set before Build so the layout sizes the switcher with it.
    bar.Layout.SetDpiScale(dpiScale);
    bar.Build();
    bar.State.SlidOut = slidOut;
    bar.State.Modified = modified;
    const TBitmap32 page = bar.Draw();
    // NRect is the switcher's rectangle; only that part of the page is copied out.
    const QRect n = bar.Layout.Switcher.NRect;
    TBitmap32 strip(n.width(), n.height());
    for (int y = 0; y < n.height(); ++y)
        for (int x = 0; x < n.width(); ++x)
            strip.SetPixel(x, y, page.Pixel(n.x() + x, n.y() + y));
    return strip;
}

// Sliding out mirrors the caption along the bar's length: horizontally for left and right,
// vertically for top and bottom.
TEST(SwitcherCaption, MirroredWhenSlidOut)
{
    for (const int position : { SwLeft, SwRight, SwTop, SwBottom }) {
        SCOPED_TRACE(position);
        const TBitmap32 in = CaptionStrip(position, false, false);
        TBitmap32 out = CaptionStrip(position, true, false);
        EXPECT_NE(CountPixels(in, KFace), in.PixelCount()) << "a caption is drawn";
        EXPECT_NE(in, out);
        // Relies on SwTop and SwBottom coming after SwRight, as the rest of this test does.
        if (position > SwRight)
            out.FlipVert();
        else
            out.FlipHorz();
        EXPECT_EQ(in, out);
    }
    // Right is the left caption mirrored; top and bottom are turned and mirror each other.
    TBitmap32 left = CaptionStrip(SwLeft, false, false);
    left.FlipHorz();
    EXPECT_EQ(CaptionStrip(SwRight, false, false), left);
    TBitmap32 top = CaptionStrip(SwTop, false, false);
    top.FlipVert();
    EXPECT_EQ(CaptionStrip(SwBottom, false, false), top);
}

TEST(SwitcherCaption, PointsIntoTheBar)
{
    // The 10 x 10 caption picture, as it lies centred on the switcher.
    const auto glyphOf = [](int position) {
        const TBitmap32 strip = CaptionStrip(position, false, false);
        // With CheviWidth 20 the glyph starts at x (20 - 10) / 2 = 5 on the left switcher.
        const int left = (strip.Width() - 10) / 2;
        const int top = (strip.Height() - 10) / 2;
        TBitmap32 glyph(10, 10);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                glyph.SetPixel(x, y, strip.Pixel(left + x, top + y));
        return glyph;
    };
    const TBitmap32 left = glyphOf(SwLeft);
    ASSERT_NE(CountPixels(left, KFace), left.PixelCount());

    // On the left switcher "»" stands as it is and points right, into the bar. Only the lower
    // part of the glyph shows: the tip near the top, the lower stroke running down to the left,
    // so the upper rows lie further right than the lower ones.
    const auto meanX = [&](int fromRow, int toRow) {
        double sum = 0;
        int count = 0;
        for (int y = fromRow; y < toRow; ++y)
            for (int x = 0; x < 10; ++x)
                if (left.Pixel(x, y) != KFace) {
                    sum += x;
                    ++count;
                }
        return count ? sum / count : 0.0;
    };
    EXPECT_GT(meanX(0, 5), meanX(5, 10) + 1) << "pointing right";

    // Right: mirrored, pointing left. Bottom: turned a quarter counter-clockwise (Graphics32's
    // Rotate270), pointing up. Top: that mirrored vertically, pointing down.
    const TBitmap32 right = glyphOf(SwRight);
    const TBitmap32 bottom = glyphOf(SwBottom);
    const TBitmap32 top = glyphOf(SwTop);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_EQ(right.Pixel(x, y), left.Pixel(9 - x, y));
            // bottom(x, y) = left(9 - y, x) is a quarter turn; top(x, y) = left(y, x) is that turn
            // flipped vertically.
            EXPECT_EQ(bottom.Pixel(x, y), left.Pixel(9 - y, x));
            EXPECT_EQ(top.Pixel(x, y), left.Pixel(y, x));
        }
    }
}

// The glyph is dark while saved and red while modified, and the DPI scale doubles its picture.
TEST(SwitcherCaption, RedWhileModifiedAndScaledWithTheDpi)
{
    const TBitmap32 saved = CaptionStrip(SwLeft, false, false);
    const TBitmap32 changed = CaptionStrip(SwLeft, false, true);
    EXPECT_EQ(CountIn(saved, saved.BoundsRect(), IsReddish), 0);
    EXPECT_GT(CountIn(saved, saved.BoundsRect(), IsDark), 0);
    EXPECT_GT(CountIn(changed, changed.BoundsRect(), IsReddish), 0);

    // The glyph picture is 10 x 10, centred; at 200 % it is 20 x 20.
    const auto inked = [](const TBitmap32& strip) {
        QRect box;
        for (int y = 0; y < strip.Height(); ++y)
            for (int x = 0; x < strip.Width(); ++x)
                if (strip.Pixel(x, y) != KFace)
                    box |= QRect(x, y, 1, 1);
        return box;
    };
    const QRect small = inked(saved);
    ASSERT_FALSE(small.isEmpty());
    const int middle = saved.Height() / 2;
    // At 100 % the ink lies within x 5 to 14 and within 5 rows either side of the middle row.
    EXPECT_TRUE(QRect(5, middle - 5, 10, 10).contains(small)) << small.x() << "," << small.y();
    const QRect large = inked(CaptionStrip(SwLeft, false, false, 2.0));
    EXPECT_TRUE(QRect(0, middle - 10, 20, 20).contains(large));
    EXPECT_GT(large.width(), small.width());

    // With no switcher there is no caption, even with the arrow on: the bar is all face.
    TBar none;
    none.Settings.ShowFrames = 0;
    none.Settings.ShowArrow = true;
    none.Settings.CheviPos = SwNone;
    none.Build();
    EXPECT_EQ(CountPixels(none.Draw(), KFace), none.Layout.BarW * none.Layout.BarH);
}

// Only labelled cells get a strip, 12 rows high at font size 4. It sits below the cell or over the
// icon's last 12 rows, and fades from 0x40D0D0D0 at its top row to 0xC0808080 at row 11.
TEST(HintLayer, GradientStripUnderEveryLabelledIcon)
{
    for (const bool below : { false, true }) {
        SCOPED_TRACE(below);
        TBar bar;
        // At this size the label font is 12 high, as the next test asserts.
        bar.Settings.FontSize = 4; // strip of 12 rows
        bar.Settings.TextBelow = below;
        bar.FillButtons(16);
        bar.Buttons[0].Hint = QStringLiteral("Hi");
        bar.Build();
        TBitmap32 layer;
        DrawHintLayer(layer, bar.Layout, bar.State);
        ASSERT_EQ(layer.BoundsRect(), QRect(0, 0, bar.Layout.BarW, bar.Layout.BarH));

        const QRect icon = bar.Layout.CalcRect(0);
        const int left = icon.x() - 1;
        // OuterRight is the exclusive end of the icon, so the strip reaches one column past it.
        // With the one column before it, the strip is 34 columns wide for a 32-pixel icon.
        const int right = OuterRight(icon); // last column: IconPad 1 beyond the icon
        // Below: the strip starts Inset rows under the icon. Otherwise it covers the icon's bottom
        // 12 rows.
        const int top = below ? OuterBottom(icon) + bar.Layout.Inset : OuterBottom(icon) - 12;
        EXPECT_EQ(layer.Pixel(left, top), 0x40D0D0D0u);
        EXPECT_EQ(layer.Pixel(right, top), 0x40D0D0D0u);
        EXPECT_EQ(layer.Pixel(left, top + 11), 0xC0808080u);
        EXPECT_EQ(layer.Pixel(right, top + 11), 0xC0808080u);
        // Row 5 of 12: weight 5 x 255 div 11 = 115.
        EXPECT_EQ(layer.Pixel(left, top + 5), CombineReg(0xC0808080, 0x40D0D0D0, 115));
        // Outside the strip the layer stays fully transparent, as zero.
        EXPECT_EQ(layer.Pixel(left - 1, top + 5), 0u);
        EXPECT_EQ(layer.Pixel(right + 1, top + 5), 0u);
        EXPECT_EQ(layer.Pixel(left, top - 1), 0u);
        EXPECT_EQ(layer.Pixel(left, top + 12), 0u);
        // Text in black over white somewhere in the strip.
        const QRect strip(left, top, right - left + 1, 12);
        EXPECT_GT(CountIn(layer, strip, [](TColor32 c) { return AlphaOf(c) > 200 && RedOf(c) < 60; }), 0);
        EXPECT_GT(CountIn(layer, strip, [](TColor32 c) { return AlphaOf(c) > 200 && RedOf(c) > 230; }), 0);
        // Cells without a label carry no strip.
        const int nonClear = CountIn(layer, layer.BoundsRect(), [](TColor32 c) { return c != 0; });
        // Every non-clear pixel of the whole layer lies in cell 0's strip.
        EXPECT_EQ(nonClear, CountIn(layer, strip, [](TColor32 c) { return c != 0; }));
    }
}

// A label too long for its cell is cut and ends in an ellipsis. The layer must match one drawn
// from the already cut text.
TEST(HintLayer, LongLabelsEndInAnEllipsisAndWeatherTilesShowTheirPlace)
{
    TBar bar;
    bar.Settings.FontSize = 4;
    bar.FillButtons(16);
    bar.Buttons[0].Hint = QStringLiteral("A very long label that cannot fit under one icon");
    bar.Build();
    TBitmap32 layer;
    DrawHintLayer(layer, bar.Layout, bar.State);

    TFont font = layer.Font();
    ASSERT_EQ(font.Weight, 700);
    ASSERT_EQ(font.Height, 12);
    // 34 is the strip width worked out above: the icon's 32 pixels plus one on each side.
    const QString shortened = EllipsizeEnd(font, bar.Buttons[0].Hint, 34);
    ASSERT_TRUE(shortened.endsWith(QChar(0x2026)));
    ASSERT_LT(shortened.size(), bar.Buttons[0].Hint.size());
    TBar fitted = bar;
    fitted.Buttons[0].Hint = shortened;
    fitted.Build();
    TBitmap32 expected;
    DrawHintLayer(expected, fitted.Layout, fitted.State);
    EXPECT_EQ(layer, expected);

    // A weather record with a sixth field names the tile, whatever its hint says.
    TBar weather = bar;
    // The hint is ignored once the weather record's sixth field, "Oslo", is present.
    weather.Buttons[0].Hint = QStringLiteral("ignored");
    weather.Buttons[0].Path = QStringLiteral("Weather2");
    weather.Build();
    weather.State.WeatherData = { QString(), QString(), QStringLiteral("3|a|b|c|d|Oslo|f") };
    TBar named = bar;
    named.Buttons[0].Hint = QStringLiteral("Oslo");
    named.Build();
    TBitmap32 fromWeather, fromHint;
    DrawHintLayer(fromWeather, weather.Layout, weather.State);
    DrawHintLayer(fromHint, named.Layout, named.State);
    EXPECT_EQ(fromWeather, fromHint);

    // An empty hint and a short record draw nothing.
    weather.Buttons[0].Hint.clear();
    weather.Build();
    // Only three fields, so there is no place name; with the hint also empty, the layer is all
    // zero.
    weather.State.WeatherData = { QString(), QString(), QStringLiteral("3|a|b") };
    DrawHintLayer(fromWeather, weather.Layout, weather.State);
    EXPECT_EQ(CountPixels(fromWeather, 0), fromWeather.PixelCount());
}

// LabelFontFamily picks Arial whenever it is installed, else Liberation Sans.
TEST(HintLayer, LabelFontIsArialOrItsMetricTwin)
{
    // fonts-liberation2 is a dependency, so one of the two is installed and is the one chosen.
    const QString family = LabelFontFamily();
    EXPECT_TRUE(family == QStringLiteral("Arial") || family == QStringLiteral("Liberation Sans"))
        << family.toStdString();
    // Whichever family is picked must actually be installed.
    EXPECT_TRUE(QFontDatabase::hasFamily(family));
    EXPECT_EQ(family == QStringLiteral("Arial"), QFontDatabase::hasFamily(QStringLiteral("Arial")))
        << "Arial itself whenever it is installed";
}

} // namespace
} // namespace qb
