#include "storage/Skins.h"

#include "raster/Bmp.h"
#include "support/TempDataDir.h"

#include <QImage>

#include <gtest/gtest.h>

namespace qb {
namespace {

TBitmap32 Solid(int w, int h, TColor32 colour)
{
    TBitmap32 b;
    b.SetSize(w, h);
    b.Clear(colour);
    return b;
}

// A program folder and a data folder, each with its "Skins/".
class SkinsTest : public ::testing::Test {
protected:
    SkinsTest()
    {
        Exe.Write(QStringLiteral("Skins/Metal-1.bmp"), EncodeBmp(Solid(4, 16, 0xFF102030)));
        Exe.Write(QStringLiteral("Skins/Metal-2.bmp"), EncodeBmp(Solid(32, 16, 0xFF405060)));
        Exe.Write(QStringLiteral("Skins/Half-1.bmp"), EncodeBmp(Solid(4, 16, 0xFF102030)));
        Data.Write(QStringLiteral("Skins/CustomSkin1.png"), "png");
        Data.Write(QStringLiteral("Skins/CustomSkin2.ico"), "ico");
        Data.Write(QStringLiteral("Skins/CustomSkin3.png"), "undecodable");
    }

    // Loads `name` over pictures that hold something already.
    QString Load(const QString& name)
    {
        Background = Solid(2, 2, 0xFF0000FF);
        Switcher = Solid(3, 3, 0xFF00FF00);
        return LoadSkinPictures(name, Folders, Loader, Background, Switcher);
    }

    test::TempDataDir Exe, Data;
    TSkinFolders Folders { Exe.FilePath(QStringLiteral("Skins/")), Data.FilePath(QStringLiteral("Skins/")) };
    QStringList Asked;
    TPictureLoader Loader = [this](const QString& file) {
        Asked.append(file);
        if (!file.endsWith(QStringLiteral("CustomSkin1.png")))
            return QImage();
        QImage image(5, 7, QImage::Format_ARGB32);
        image.fill(0xFFAABBCC);
        return image;
    };
    TBitmap32 Background, Switcher;
};

TEST_F(SkinsTest, KindsAndFallbacks)
{
    struct TCase {
        const char* SkinName;
        const char* InEffect;
        QSize BackgroundSize;
        QSize SwitcherSize;
        TColor32 BackgroundPixel;
    };
    const TCase cases[] = {
        { "", "None", { 0, 0 }, { 0, 0 }, 0 },
        { "None", "None", { 0, 0 }, { 0, 0 }, 0 },
        // The screen's picture is made by the bar; the pictures here stay as they are.
        { "Glassy", "Glassy", { 2, 2 }, { 3, 3 }, 0xFF0000FF },
        { "Metal", "Metal", { 32, 16 }, { 4, 16 }, 0xFF405060 },
        // Only its switcher: none, with both pictures emptied.
        { "Half", "None", { 0, 0 }, { 0, 0 }, 0 },
        { "Missing", "None", { 0, 0 }, { 0, 0 }, 0 },
        // A custom picture becomes the background; the switcher keeps what it had.
        { "CustomSkin1.png", "CustomSkin1.png", { 5, 7 }, { 3, 3 }, 0xFFAABBCC },
        // ".ico" is not among the picture extensions, and no built-in skin has that name.
        { "CustomSkin2.ico", "None", { 0, 0 }, { 0, 0 }, 0 },
        { "CustomSkin9.png", "None", { 0, 0 }, { 0, 0 }, 0 },
        // Exists but cannot be decoded: a transparent background under the same name.
        { "CustomSkin3.png", "CustomSkin3.png", { 1, 1 }, { 3, 3 }, 0 },
    };
    for (const TCase& c : cases) {
        const QString name = QString::fromUtf8(c.SkinName);
        EXPECT_EQ(Load(name), QString::fromUtf8(c.InEffect)) << c.SkinName;
        EXPECT_EQ(QSize(Background.Width(), Background.Height()), c.BackgroundSize) << c.SkinName;
        EXPECT_EQ(QSize(Switcher.Width(), Switcher.Height()), c.SwitcherSize) << c.SkinName;
        if (!Background.IsEmpty()) {
            EXPECT_EQ(Background.Pixel(0, 0), c.BackgroundPixel) << c.SkinName;
        }
    }
    // Only usable custom pictures were handed to the decoder.
    EXPECT_EQ(Asked,
        (QStringList { Data.FilePath(QStringLiteral("Skins/CustomSkin1.png")),
            Data.FilePath(QStringLiteral("Skins/CustomSkin3.png")) }));
    EXPECT_EQ(BuiltInSkins(Folders.BuiltIn), QStringList { QStringLiteral("Metal") });
}

TEST_F(SkinsTest, DamagedBuiltInPicturesFallBackToNone)
{
    QByteArray lying = EncodeBmp(Solid(32, 16, 0xFF405060));
    // The header claims 16384 x 16384 pixels; the file holds 512.
    lying[18] = 0x00;
    lying[19] = 0x40;
    lying[22] = 0x00;
    lying[23] = 0x40;
    const QByteArray cases[] = {
        lying, EncodeBmp(Solid(32, 16, 0xFF405060)).left(200), // cut short
        QByteArray("BM") + QByteArray(200, '\xFF'), // a header of nonsense
        QByteArray(), // empty
        QByteArray(KMaxSkinFileBytes + 1, '\0'), // too large to be read at all
    };
    for (const QByteArray& bytes : cases) {
        Exe.Write(QStringLiteral("Skins/Bad-1.bmp"), EncodeBmp(Solid(4, 16, 0xFF102030)));
        Exe.Write(QStringLiteral("Skins/Bad-2.bmp"), bytes);
        EXPECT_EQ(Load(QStringLiteral("Bad")), QStringLiteral("None")) << bytes.size();
        EXPECT_TRUE(Background.IsEmpty());
        EXPECT_TRUE(Switcher.IsEmpty());
    }
}

// The skins the program ships: each pair is there and reads.
TEST(Skins, ShippedSkinsRead)
{
    const QString folder = QStringLiteral(QUILLBAR_SOURCE_DIR "/assets/Skins/");
    const QStringList shipped = BuiltInSkins(folder);
    EXPECT_EQ(shipped,
        (QStringList {
            QStringLiteral("Brushed Metal"), QStringLiteral("Dark Slate"), QStringLiteral("Paper") }));
    for (const QString& name : shipped) {
        TBitmap32 background, switcher;
        EXPECT_EQ(LoadSkinPictures(name, { folder, QString() }, {}, background, switcher), name);
        EXPECT_EQ(background.Width(), 128);
        EXPECT_EQ(switcher.Height(), 64);
    }
}

} // namespace
} // namespace qb
