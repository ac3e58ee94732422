// Choosing a button's picture: the order of the icon sources and turning an icon into a picture.
#include "shell/IconResolver.h"
#include "Printers.h"
#include "platform/fake/FakeIconSource.h"
#include "platform/linux/LinuxIconSource.h"
#include "support/TempDataDir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace qb {
namespace {

QImage Solid(int side, QRgb colour)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

TIcon SolidIcon(int side, QRgb colour)
{
    // An icon made of a colour image only, with its second member default-constructed.
    return { Solid(side, colour), {} };
}

// Zero, negative sizes and anything of 32 or more give 32, so a button picture is never stored
// larger than 32.
int ButtonSize(int n)
{
    return (n <= 0 || n >= 32) ? 32 : n;
}

// The size itself, or 256 when none is given; the Caps Lock rows use this rule.
int NativeSize(int n)
{
    return n <= 0 ? 256 : n;
}

// One distinct opaque colour for each source, so a pixel of the result tells which source supplied
// it; KBefore pre-fills the bitmap so that an untouched result can be recognised.
constexpr QRgb KClass = 0xFF0000A0, KApp = 0xFF00A000, KPicture = 0xFFA00000, KFile16 = 0xFF101010,
               KFile32 = 0xFF202020, KFile48 = 0xFF303030, KFile256 = 0xFF404040, KLocation = 0xFF505050,
               KType = 0xFF606060, KBefore = 0xFFFFFFFF;

TEST(SetButtonIcon, AsksTheSourcesInOrder)
{
    test::TempDataDir dir;
    const QString picture = dir.Write(QStringLiteral("pic.PNG"), "x");
    const QString ico = dir.Write(QStringLiteral("app.ico"), "x");
    const QString doc = dir.Write(QStringLiteral("notes.txt"), "x");
    const QString trash = QStringLiteral("{645FF040-5081-101B-9F08-00AA002F954E}");

    struct TRow {
        const char* What;
        QString Target;
        std::function<void(FakeIconSource&)> Setup;
        QRgb Expected; // KBefore: the picture stays as it was
        int Side = 32;
        bool CapsLock = false;
        bool Shift = false;
    };
    const auto allFileIcons = [&](FakeIconSource& s) {
        // Sizes 16, 48 and 256 with a setting of 32: the first size from 32 upwards is 48, reduced
        // to the 32-pixel button; with Caps Lock the largest, 256, is kept at full size.
        s.Sizes[ico] = { 16, 48, 256 };
        s.FileIcons[ico + QStringLiteral("#3#16")] = SolidIcon(16, KFile16);
        s.FileIcons[ico + QStringLiteral("#3#48")] = SolidIcon(48, KFile48);
        s.FileIcons[ico + QStringLiteral("#3#256")] = SolidIcon(256, KFile256);
        s.Locations[ico] = SolidIcon(32, KLocation);
        s.Types[ico] = SolidIcon(256, KType);
    };
    const TRow rows[] = {
        { "a braced class id is a class", trash,
            [&](FakeIconSource& s) {
                // The class icon wins even though a type icon exists for the same target.
                s.ClassIds[trash] = SolidIcon(256, KClass);
                s.Types[trash] = SolidIcon(256, KType);
            },
            KClass },
        { "a class without an icon keeps the picture", QStringLiteral("::") + trash,
            [&](FakeIconSource& s) {
                // With the leading "::" no class icon is found, and the location and type icons
                // that exist are not used, so nothing is stored.
                s.Types[QStringLiteral("::") + trash] = SolidIcon(256, KType);
                s.Locations[QStringLiteral("::") + trash] = SolidIcon(256, KLocation);
            },
            KBefore },
        { "a bare application id", QStringLiteral("org.example.Editor.desktop"),
            [](FakeIconSource& s) {
                s.Apps[QStringLiteral("org.example.Editor.desktop")] = SolidIcon(128, KApp);
                s.Locations[QStringLiteral("org.example.Editor.desktop")] = SolidIcon(32, KLocation);
            },
            KApp },
        { "an id without an application falls through to the desktop's icon", QStringLiteral("editor"),
            [](FakeIconSource& s) {
                // With no application entry, the location icon is taken ahead of the type icon.
                s.Locations[QStringLiteral("editor")] = SolidIcon(48, KLocation);
                s.Types[QStringLiteral("editor")] = SolidIcon(256, KType);
            },
            KLocation },
        { "a picture is its own image", picture,
            [&](FakeIconSource& s) {
                s.Pictures[picture] = SolidIcon(20, KPicture);
                s.Locations[picture] = SolidIcon(32, KLocation);
            },
            KPicture, 20 },
        { "a large picture is reduced to the button", picture,
            [&](FakeIconSource& s) { s.Pictures[picture] = SolidIcon(300, KPicture); }, KPicture, 32 },
        { "an icon file: the first size from the setting upwards", ico, allFileIcons, KFile48 },
        { "Caps Lock: the largest size, kept", ico, allFileIcons, KFile256, 256, true },
        { "only smaller sizes: the largest of them", ico,
            [&](FakeIconSource& s) {
                // Sizes 16 and 24 with a setting of 32: nothing is 32 or larger, so the largest
                // smaller size, 24, is kept at its own side.
                s.Sizes[ico] = { 16, 24 };
                s.FileIcons[ico + QStringLiteral("#3#24")] = SolidIcon(24, KFile32);
                s.FileIcons[ico + QStringLiteral("#3#16")] = SolidIcon(16, KFile16);
            },
            KFile32, 24 },
        { "a size that cannot be taken out: the next smaller one of the table", ico,
            [&](FakeIconSource& s) {
                // The file lists only 48, but nothing can be read at 48; the next smaller step of
                // the table, 32, is taken, not 16.
                s.Sizes[ico] = { 48 };
                s.FileIcons[ico + QStringLiteral("#3#32")] = SolidIcon(32, KFile32);
                s.FileIcons[ico + QStringLiteral("#3#16")] = SolidIcon(16, KFile16);
            },
            KFile32 },
        { "a document: the icon the desktop names", doc,
            [&](FakeIconSource& s) {
                // For a document, the desktop's location icon comes before the type icon.
                s.Locations[doc] = SolidIcon(32, KLocation);
                s.Types[doc] = SolidIcon(256, KType);
            },
            KLocation },
        { "a document: else its type's icon", doc,
            [&](FakeIconSource& s) { s.Types[doc] = SolidIcon(256, KType); }, KType },
        { "Shift: the type's icon wins", ico, allFileIcons, KType, 32, false, true },
        { "nothing anywhere", doc, [](FakeIconSource&) {}, KBefore },
    };

    // Each row gets a fresh fake, so lookups and the Asked log never carry over from one row to
    // the next.
    for (const TRow& row : rows) {
        FakeIconSource source;
        row.Setup(source);
        TIconRequest request;
        // Caps Lock switches to the native size rule, which is why that row expects a 256-pixel
        // picture.
        request.RequestSize = row.CapsLock ? NativeSize : ButtonSize;
        request.IconSize = 32;
        request.CapsLock = row.CapsLock;
        request.Shift = row.Shift;
        // 7 x 7 is a size no source produces, so any stored picture shows up as a change of size.
        TBitmap32 image(7, 7, KBefore);
        // Index 3 is the icon number that the FileIcons keys carry as "#3#".
        const bool stored = SetButtonIcon(source, row.Target, 3, request, image);
        SCOPED_TRACE(row.What);
        // On failure the trace lists the lookups the resolver made, in order.
        SCOPED_TRACE(source.Asked.join(QStringLiteral(" ")).toStdString());
        // The return value tells whether the picture was replaced.
        EXPECT_EQ(stored, row.Expected != KBefore);
        if (row.Expected == KBefore) {
            EXPECT_EQ(image, TBitmap32(7, 7, KBefore));
            continue;
        }
        ASSERT_EQ(image.Width(), row.Side);
        ASSERT_EQ(image.Height(), row.Side);
        // Opposite corners both in the source colour show that the picture fills the whole side.
        EXPECT_EQ(image.Pixel(0, 0), row.Expected);
        EXPECT_EQ(image.Pixel(row.Side - 1, row.Side - 1), row.Expected);
    }
}

// A Windows program file on a button shows its own first icon at the size the request picks,
// read by the desktop's icon source (the file is made by tools/make-pe-fixtures.py).
TEST(SetButtonIcon, ProgramFilesShowTheirOwnIcons)
{
    test::TempDataDir dir;
    QFile fixture(QStringLiteral(QUILLBAR_TEST_DATA "/pe/icons.dll"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QString program = dir.Write(QStringLiteral("tool.exe"), fixture.readAll());
    // The desktop's own source reads the icons stored in the program file itself, where the fake
    // only serves entries set up by path.
    const LinuxIconSource source;
    struct {
        int IconSize;
        bool CapsLock;
        int Side;
        QRgb Centre;
    } const rows[] = {
        { 16, false, 16, 0xFFFF0000 }, // the 16-pixel bitmap
        { 32, false, 32, 0xFF00FF00 }, // the 32-pixel PNG
        { 24, false, 32, 0xFF00FF00 }, // the next size the file holds
        { 16, true, 32, 0xFF00FF00 }, // Caps Lock: the largest
    };
    for (const auto& row : rows) {
        TIconRequest request;
        request.RequestSize = row.CapsLock ? NativeSize : ButtonSize;
        request.IconSize = row.IconSize;
        request.CapsLock = row.CapsLock;
        TBitmap32 image(4, 4, KBefore);
        // Index 0 selects the file's first icon.
        ASSERT_TRUE(SetButtonIcon(source, program, 0, request, image)) << row.IconSize;
        EXPECT_EQ(image.Width(), row.Side) << row.IconSize;
        EXPECT_EQ(image.Pixel(row.Side / 2, row.Side / 2), row.Centre) << row.IconSize;
    }
}

TEST(IconToImage, MaskGivesTheAlphaOfAnIconWithoutIt)
{
    // Colours without any alpha; the mask is black where the icon shows.
    QImage colour(2, 2, QImage::Format_ARGB32);
    colour.setPixel(0, 0, 0x00112233);
    colour.setPixel(1, 0, 0x00445566);
    colour.setPixel(0, 1, 0x00778899);
    colour.setPixel(1, 1, 0x00AABBCC);
    QImage mask(2, 2, QImage::Format_RGB32);
    mask.setPixel(0, 0, 0xFF000000);
    mask.setPixel(1, 0, 0xFFFFFFFF);
    mask.setPixel(0, 1, 0xFF808080);
    mask.setPixel(1, 1, 0xFF203040); // inverted DFCFBF: (61*223 + 174*207 + 21*191) >> 8 = 209

    // The identity size function keeps the picture at 2 x 2.
    const TBitmap32 image = IconToImage(colour, mask, [](int n) { return n; });
    ASSERT_EQ(image.Width(), 2);
    EXPECT_EQ(image.Pixel(0, 0), 0xFF112233u);
    EXPECT_EQ(AlphaOf(image.Pixel(1, 0)), 0);
    // The luminance weights 61, 174 and 21 add up to 256, so grey keeps its level: the mask 0x80
    // inverts to 0x7F, which becomes the alpha.
    EXPECT_EQ(image.Pixel(0, 1), 0x7F778899u);
    EXPECT_EQ(image.Pixel(1, 1), 0xD1AABBCCu);

    // Without a mask such an icon is opaque.
    const TBitmap32 opaque = IconToImage(colour, QImage(), [](int n) { return n; });
    EXPECT_EQ(opaque.Pixel(1, 0), 0xFF445566u);
}

TEST(IconToImage, TrimsToTheVisiblePixels)
{
    // The visible box is stretched over the whole picture.
    QImage framed(32, 32, QImage::Format_ARGB32);
    framed.fill(0);
    for (int y = 8; y < 24; ++y)
        for (int x = 4; x < 28; ++x)
            framed.setPixel(x, y, 0xFFC00000);
    // The visible box covers x 4..27 and y 8..23, which is 24 x 16; it is stretched to 32 x 32
    // without keeping its aspect, so every pixel ends up in the box's colour.
    EXPECT_EQ(IconToImage(framed, QImage(), ButtonSize), TBitmap32(32, 32, 0xFFC00000));

    // A box under 2 pixels wide is no box: the whole icon is taken.
    QImage dot(4, 4, QImage::Format_ARGB32);
    dot.fill(0);
    dot.setPixel(1, 2, 0xFF00FF00);
    EXPECT_EQ(IconToImage(dot, QImage(), [](int n) { return n; }), TBitmap32::FromImage(dot));
}

TEST(IconToImage, CentresASmallPictureOnALargeCanvas)
{
    // 48 x 24 visible pixels on a 256 canvas, stored at 32: scaled by 2/3 to 32 x 16 and centred.
    QImage canvas(256, 256, QImage::Format_ARGB32);
    canvas.fill(0);
    for (int y = 100; y < 124; ++y)
        for (int x = 30; x < 78; ++x)
            canvas.setPixel(x, y, 0xFF2040E0);
    const TBitmap32 image = IconToImage(canvas, QImage(), ButtonSize);
    // The expected picture has rows 8..23 filled: 16 rows centred in 32 leave 8 transparent rows
    // above and 8 below.
    TBitmap32 expected(32, 32, 0);
    for (int y = 8; y < 24; ++y)
        for (int x = 0; x < 32; ++x)
            expected.SetPixel(x, y, 0xFF2040E0);
    EXPECT_EQ(image, expected);

    // A box of 128 or more is stretched like any other.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 128; ++x)
            canvas.setPixel(x, y, 0xFF2040E0);
    // Filling columns 0..127 over every row makes the box 128 x 256, with the earlier band inside
    // it, and the result fills all 32 x 32 instead of being centred.
    EXPECT_EQ(IconToImage(canvas, QImage(), ButtonSize), TBitmap32(32, 32, 0xFF2040E0));
}

TEST(TargetDisplayName, DesktopNameElseFileNameWithoutExtension)
{
    FakeIconSource source;
    // Names the desktop gives; no other target has one.
    source.Names[QStringLiteral("/home/u/Documents")] = QStringLiteral("Dokumente");
    source.Names[QStringLiteral("/tmp/report.final.pdf")] = QStringLiteral("REPORT.final.pdf");
    // A bare application id is looked up under the "shell:AppsFolder\" prefix, and a braced class
    // id under "::", as the rows below expect.
    source.Names[QStringLiteral("shell:AppsFolder\\org.example.App")] = QStringLiteral("Example");
    source.Names[QStringLiteral("::{645FF040-5081-101B-9F08-00AA002F954E}")] = QStringLiteral("Trash");
    const struct {
        const char* In;
        const char* Out;
    } rows[] = {
        { "/home/u/Documents", "Dokumente" },
        { "/tmp/report.final.pdf", "report.final" },
        { "/tmp/no-name.sh", "no-name" },
        { "C:\\tools\\app.exe", "app" },
        { "org.example.App", "Example" },
        { "{645FF040-5081-101B-9F08-00AA002F954E}", "Trash" },
        { "/tmp/.hidden", ".hidden" },
    };
    // The report row shows that the desktop's name is not taken there: the file name minus its
    // last extension comes out. A name that starts with a dot is kept whole, and a path with
    // backslashes yields its last component.
    for (const auto& row : rows)
        EXPECT_EQ(TargetDisplayName(source, QString::fromUtf8(row.In)), QString::fromUtf8(row.Out)) << row.In;
}

} // namespace
} // namespace qb
