// Icons and names from the installed icon themes, desktop entries, user folders and icon files.
#include "platform/linux/LinuxIconSource.h"
#include "support/TempDataDir.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

namespace qb {
namespace {

// Sets environment variables for the life of the object.
class TEnv {
public:
    // Records the variable's earlier value and whether it existed, then overwrites it. A name set
    // twice is recorded twice, once per call. The name pointer is kept, not copied, so it must
    // outlive the object; the string literals passed here do.
    void Set(const char* name, const QByteArray& value)
    {
        FSaved.append({ name, qgetenv(name), qEnvironmentVariableIsSet(name) });
        qputenv(name, value);
    }
    // Restores newest first, so a variable set several times ends with the value its first Set
    // saved. LC_ALL, set to de_DE, then de_AT, then fr_FR, gets back what it held before the test,
    // or is unset again if it had none.
    ~TEnv()
    {
        for (auto it = FSaved.rbegin(); it != FSaved.rend(); ++it)
            it->WasSet ? qputenv(it->Name, it->Value) : qunsetenv(it->Name);
    }

private:
    // WasSet tells restoring apart from unsetting, since an empty value and an absent variable
    // differ.
    struct TSaved {
        const char* Name;
        QByteArray Value;
        bool WasSet;
    };
    QList<TSaved> FSaved;
};

// Encodes a side × side square of one colour as PNG bytes in memory, so tests can write icon files
// without data files on disk.
QByteArray Png(int side, QRgb colour)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Appends v as two bytes, low byte first: 0x1234 gives 0x34 then 0x12, the little-endian order of
// icon file fields.
void Put16(QByteArray& b, int v)
{
    b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
}
// Low half first, so 40 is written as 28 00 00 00.
void Put32(QByteArray& b, quint32 v)
{
    Put16(b, int(v & 0xFFFF));
    Put16(b, int(v >> 16));
}

// An icon file of 32-bit images, one solid colour per size.
QByteArray Ico(const QList<QPair<int, QRgb>>& images)
{
    QList<QByteArray> bodies;
    // Each body opens with a 40-byte bitmap header. Its height is doubled because the colour rows
    // and the AND mask are counted together.
    for (const auto& [side, colour] : images) {
        QByteArray body;
        Put32(body, 40);
        Put32(body, side);
        Put32(body, side * 2);
        Put16(body, 1);
        Put16(body, 32);
        // Compression, image size, both resolutions and both colour counts are left zero.
        for (int i = 0; i < 6; ++i)
            Put32(body, 0);
        for (int i = 0; i < side * side; ++i)
            Put32(body, colour);
        // A mask row is 1 bit per pixel padded to whole 32-bit words: side 16 gives 4 bytes a row,
        // side 48 gives 8.
        const int maskRow = ((side + 31) / 32) * 4;
        body.append(QByteArray(maskRow * side, '\0'));
        bodies << body;
    }
    QByteArray file;
    // File header: reserved zero, type 1 for icons, then the image count.
    Put16(file, 0);
    Put16(file, 1);
    Put16(file, int(images.size()));
    // Bodies start after the 6-byte header and one 16-byte directory entry per image, so two
    // images put the first body at 38.
    quint32 offset = 6 + 16 * quint32(images.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        const int side = images[i].first;
        // Width and height bytes keep only the low 8 bits, so a side of 256 would be stored as 0;
        // colour count and reserved are zero.
        file.append(char(side & 0xFF)).append(char(side & 0xFF)).append('\0').append('\0');
        Put16(file, 1);
        Put16(file, 32);
        // Each entry gives its body's byte count and offset, then the offset moves past that body,
        // so bodies must follow in the same order. For sizes 16 then 48, the second body starts at
        // 38 + 1128 (40 header + 1024 pixel bytes + 64 mask bytes) = 1166.
        Put32(file, quint32(bodies[i].size()));
        Put32(file, offset);
        offset += quint32(bodies[i].size());
    }
    for (const QByteArray& body : bodies)
        file += body;
    return file;
}

TEST(LinuxIconSource, ThemeIconsOfClassesTypesAndFolders)
{
    test::TempDataDir dir;
    const QString documents = dir.Path() + QStringLiteral("Dokumente");
    const QString other = dir.Path() + QStringLiteral("other");
    QDir().mkpath(documents);
    QDir().mkpath(other);
    // The documents folder is named in a user-dirs file under a config home inside the temporary
    // folder. FolderIconName and DisplayName therefore treat only that folder as a user folder.
    dir.Write(QStringLiteral("config/user-dirs.dirs"), "XDG_DOCUMENTS_DIR=\"" + documents.toUtf8() + "\"\n");
    TEnv env;
    env.Set("XDG_CONFIG_HOME", dir.FilePath(QStringLiteral("config")).toUtf8());

    // Made only after the environment is set.
    const LinuxIconSource source;
    // The class id the test takes for the trash has to give a theme icon of at least 48 pixels
    // when 256 are asked for. A null icon here points at a missing icon theme, as the message
    // says.
    const TIcon trash = source.ClassIdIcon(QStringLiteral("{645ff040-5081-101B-9F08-00AA002F954E}"), 256);
    ASSERT_FALSE(trash.IsNull()) << "is the icon theme installed?";
    EXPECT_GE(trash.Colour.width(), 48);
    EXPECT_TRUE(source.ClassIdIcon(QStringLiteral("{00000000-0000-0000-0000-000000000000}"), 256).IsNull());

    // File types by content or by name, addresses as web pages.
    const QString script = dir.Write(QStringLiteral("run"), "#!/bin/sh\necho\n");
    // A path that does not exist, a web address and a script without an extension each have to
    // give some type icon.
    for (const QString& target :
        { QStringLiteral("/nowhere/notes.txt"), QStringLiteral("https://example.org/"), script })
        EXPECT_FALSE(source.TypeIcon(target, 256).IsNull()) << target.toStdString();

    // A trailing slash must not change the match against the user-dirs entry.
    EXPECT_EQ(LinuxIconSource::FolderIconName(documents), QStringLiteral("folder-documents"));
    EXPECT_EQ(
        LinuxIconSource::FolderIconName(documents + QStringLiteral("/")), QStringLiteral("folder-documents"));
    EXPECT_EQ(LinuxIconSource::FolderIconName(other), QStringLiteral("folder"));
    EXPECT_FALSE(source.LocationIcon(other, 48).IsNull());
    // The user folder is named by its own folder name; a folder that is no user folder has no name
    // here.
    EXPECT_EQ(source.DisplayName(documents), QStringLiteral("Dokumente"));
    EXPECT_EQ(source.DisplayName(other), QString());
}

TEST(LinuxIconSource, DesktopEntriesAndProgramsOnPath)
{
    test::TempDataDir dir;
    // The icon is a file path in Icon=, and the program is reached through the first word of Exec
    // on PATH. Every lookup below must therefore come back with this green pixel.
    const QString icon = dir.Write(QStringLiteral("tool.png"), Png(64, 0xFF11AA33));
    const QString program = dir.Write(QStringLiteral("bin/toolprog"), "#!/bin/sh\n");
    // Owner-executable, so a PATH search accepts it.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Name[de_AT], Name[de] and Name give three locale levels. The Name under [Desktop Action x]
    // must not be taken for the entry's.
    const QString entry = dir.Write(QStringLiteral("data/applications/org.example.Tool.desktop"),
        "[Desktop Entry]\nType=Application\nName=Tool\nName[de]=Werkzeug\nName[de_AT]=Werkzeugl\nIcon="
            + icon.toUtf8() + "\nExec=toolprog --new %F\n[Desktop Action x]\nName=Other\n");
    // A symbolic link to the entry, for ShortcutTarget below.
    QFile::link(entry, dir.FilePath(QStringLiteral("link.desktop")));
    TEnv env;
    env.Set("XDG_DATA_HOME", dir.FilePath(QStringLiteral("data")).toUtf8());
    env.Set("PATH", dir.FilePath(QStringLiteral("bin")).toUtf8() + ":" + qgetenv("PATH"));
    env.Set("LC_ALL", "de_DE.UTF-8");

    const LinuxIconSource source;
    // Five ways to one entry: its id with and without ".desktop", the entry's path, the program's
    // name on PATH and the program's path.
    for (const TIcon& found : { source.AppIcon(QStringLiteral("org.example.Tool"), 256),
             source.AppIcon(QStringLiteral("org.example.Tool.desktop"), 256), source.LocationIcon(entry, 48),
             source.LocationIcon(QStringLiteral("toolprog"), 48), source.LocationIcon(program, 48) }) {
        ASSERT_FALSE(found.IsNull());
        EXPECT_EQ(found.Colour.pixel(10, 10), 0xFF11AA33u);
    }
    // An id with no entry under the data home gives a null icon.
    EXPECT_TRUE(source.AppIcon(QStringLiteral("org.example.Missing"), 256).IsNull());

    EXPECT_EQ(
        source.DisplayName(QStringLiteral("shell:AppsFolder\\org.example.Tool")), QStringLiteral("Werkzeug"));
    EXPECT_EQ(source.DisplayName(entry), QStringLiteral("Werkzeug"));
    // de_AT takes its exact key. de_DE falls back to Name[de], since no Name[de_DE] exists. fr_FR
    // falls back to plain Name.
    env.Set("LC_ALL", "de_AT.UTF-8");
    EXPECT_EQ(source.DisplayName(entry), QStringLiteral("Werkzeugl"));
    env.Set("LC_ALL", "fr_FR.UTF-8");
    EXPECT_EQ(source.DisplayName(entry), QStringLiteral("Tool"));

    // An entry leads to the canonical path of its Exec program. A linked entry leads only to the
    // entry it points at, not on to the program. A file that is no entry has no target.
    EXPECT_EQ(source.ShortcutTarget(entry), QFileInfo(program).canonicalFilePath());
    EXPECT_EQ(source.ShortcutTarget(dir.FilePath(QStringLiteral("link.desktop"))),
        QFileInfo(entry).canonicalFilePath());
    EXPECT_EQ(source.ShortcutTarget(icon), QString());
}

// The desktop's choices are what its own helper names (never the mimeapps.list files read
// behind its back), the terminal on PATH, each once and only when its entry is installed; a
// helper that does not answer leaves its type out instead of holding the start.
TEST(LinuxIconSource, DesktopChoices)
{
    test::TempDataDir dir;
    // Html is installed yet absent from the expected list. Among http, https and text/html, only
    // the first installed answer, Web, appears.
    for (const char* id : { "org.example.Web", "org.example.Html", "org.example.Edit" })
        dir.Write(QStringLiteral("data/applications/%1.desktop").arg(QLatin1String(id)),
            "[Desktop Entry]\nType=Application\nName=X\nExec=true\n");
    // Its Exec names x-terminal-emulator, which the program written just below provides on PATH.
    dir.Write(QStringLiteral("data/applications/org.example.Term.desktop"),
        "[Desktop Entry]\nType=Application\nName=T\nExec=x-terminal-emulator -e sh\n");
    const auto program = [&dir](const char* name, const QByteArray& script) {
        const QString file = dir.Write(QStringLiteral("bin/") + QLatin1String(name), script);
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    program("x-terminal-emulator", "#!/bin/sh\n");
    // The fake helper exits with 2 for anything but "query default TYPE". It answers each type
    // from the case table, and for directories it sleeps instead of answering, so that type must
    // drop out.
    program("xdg-mime",
        "#!/bin/sh\n"
        "[ \"$1 $2\" = 'query default' ] || exit 2\n"
        "case \"$3\" in\n"
        "x-scheme-handler/http) echo missing.desktop ;;\n" // not installed: the next type counts
        "x-scheme-handler/https) echo org.example.Web.desktop ;;\n"
        "text/html) echo org.example.Html.desktop ;;\n"
        "inode/directory) exec sleep 30 ;;\n"
        "text/plain) echo org.example.Edit.desktop ;;\n"
        "esac\n");
    // What a reader of the files would take instead.
    dir.Write(QStringLiteral("config/mimeapps.list"),
        "[Default Applications]\nx-scheme-handler/http=org.example.Html.desktop\n"
        "text/plain=org.example.Web.desktop\ninode/directory=org.example.Edit.desktop\n");
    TEnv env;
    env.Set("XDG_CONFIG_HOME", dir.FilePath(QStringLiteral("config")).toUtf8());
    // Config and data dirs point at folders that are never created, so no system mimeapps.list or
    // system entry takes part.
    env.Set("XDG_CONFIG_DIRS", dir.FilePath(QStringLiteral("none")).toUtf8());
    env.Set("XDG_DATA_HOME", dir.FilePath(QStringLiteral("data")).toUtf8());
    env.Set("XDG_DATA_DIRS", dir.FilePath(QStringLiteral("system")).toUtf8());
    env.Set("PATH", dir.FilePath(QStringLiteral("bin")).toUtf8() + ":" + qgetenv("PATH"));

    // Expected order: the web entry, the terminal, then the text editor.
    EXPECT_EQ(LinuxIconSource().DesktopChoices(),
        (QStringList { QStringLiteral("org.example.Web.desktop"), QStringLiteral("org.example.Term.desktop"),
            QStringLiteral("org.example.Edit.desktop") }));
}

// Pictures of one size are decoded into the memory of the one before when nobody holds it any
// more; a picture still held keeps its own pixels.
TEST(LinuxIconSource, PicturesOfOneSizeKeepTheirOwnPixels)
{
    test::TempDataDir dir;
    struct {
        const char* Name;
        QImage::Format Format;
        QRgb Colour;
    } const cases[] = {
        { "red.png", QImage::Format_RGB32, 0xFFFF0000 },
        { "blue.png", QImage::Format_RGB32, 0xFF0000FF },
        { "clear.png", QImage::Format_ARGB32, 0x8000FF00 },
        { "green.png", QImage::Format_RGB32, 0xFF00FF00 },
    };
    const LinuxIconSource source;
    QList<QImage> held;
    // Each loaded picture stays in held, so none of its memory is free for reuse while the four
    // loads run. The ARGB picture, loaded among RGB pictures of the same size, has to keep its
    // alpha.
    for (const auto& c : cases) {
        QImage image(40, 30, c.Format);
        image.fill(c.Colour);
        const QString file = dir.FilePath(QString::fromLatin1(c.Name));
        ASSERT_TRUE(image.save(file));
        held << source.LoadPicture(file);
    }
    for (qsizetype i = 0; i < held.size(); ++i) {
        SCOPED_TRACE(cases[i].Name);
        ASSERT_EQ(held[i].size(), QSize(40, 30));
        // pixel() on Format_ARGB32 returns the stored unpremultiplied value, so 0x8000FF00
        // compares as written.
        EXPECT_EQ(held[i].pixel(39, 29), cases[i].Colour);
    }
    // Not held: the next picture of that size may take the memory over.
    EXPECT_EQ(source.LoadPicture(dir.FilePath(QStringLiteral("red.png"))).pixel(0, 0), 0xFFFF0000);
    // The red result is dropped at once, so the blue load may take its memory and still has to
    // read as blue.
    EXPECT_EQ(source.LoadPicture(dir.FilePath(QStringLiteral("blue.png"))).pixel(0, 0), 0xFF0000FF);
}

TEST(LinuxIconSource, IconFilesBySize)
{
    test::TempDataDir dir;
    const QString ico = dir.Write(QStringLiteral("app.ico"), Ico({ { 16, 0xFF0000FF }, { 48, 0xFF00FF00 } }));
    const LinuxIconSource source;
    // Sizes come in directory order.
    EXPECT_EQ(source.IconSizesIn(ico), (QList<int> { 16, 48 }));
    const TIcon big = source.FileIcon(ico, 0, 48);
    ASSERT_FALSE(big.IsNull());
    EXPECT_EQ(big.Colour.size(), QSize(48, 48));
    EXPECT_EQ(big.Colour.pixel(20, 20), 0xFF00FF00u);
    // The file has no 32-pixel image, and the test expects null rather than an image scaled from
    // 48.
    EXPECT_TRUE(source.FileIcon(ico, 0, 32).IsNull());

    // Lying counts and offsets, and a cut-off file: nothing, and no crash.
    QByteArray lying = Ico({ { 16, 0xFF0000FF } });
    // Byte 4 is the low byte of the image count, so 200 entries are claimed where only one exists.
    lying[4] = char(200);
    QByteArray farOffset = Ico({ { 16, 0xFF0000FF } });
    // Bytes 18 and 21 are the first and last bytes of the first entry's offset. The offset 22
    // becomes 0x7F00007F, far beyond the file's end.
    farOffset[18] = char(0x7F);
    farOffset[21] = char(0x7F);
    // The 48-pixel file cut at 300 bytes ends inside its 9216 bytes of pixels. The last case is a
    // header without its count.
    for (const QByteArray& bad :
        { lying, farOffset, Ico({ { 48, 0xFF00FF00 } }).left(300), QByteArray("\0\0\1\0", 4) }) {
        const QString file = dir.Write(QStringLiteral("bad.ico"), bad);
        // Results are ignored: each size the source reports is decoded only to show that it
        // returns. The same bad.ico is rewritten on each pass.
        for (int size : source.IconSizesIn(file))
            (void)source.FileIcon(file, 0, size);
    }
    // An empty file lists no sizes.
    EXPECT_TRUE(source.IconSizesIn(dir.Write(QStringLiteral("empty.ico"), {})).isEmpty());
}

// Icon files whose images are 16-bit or carry channel masks, which Qt's decoder reads as nothing
// or as black: read by the bar's own decoder, in their order among the others.
TEST(LinuxIconSource, IconFilesWithSixteenBitAndChannelMaskImages)
{
    // A solid square: header, the masks when given, rows, an AND mask that shows everything.
    const auto bitmap = [](int side, int bits, const QList<quint32>& masks, quint32 pixel) {
        QByteArray b;
        Put32(b, 40);
        Put32(b, quint32(side));
        Put32(b, quint32(2 * side));
        Put16(b, 1);
        Put16(b, bits);
        // Compression is 3 when masks are given, 0 otherwise, followed by the five remaining
        // header fields as zero.
        Put32(b, masks.isEmpty() ? 0 : 3);
        for (int i = 0; i < 5; ++i)
            Put32(b, 0);
        // The three masks sit between the header and the pixels.
        for (const quint32 m : masks)
            Put32(b, m);
        // Every pixel has one value. At 16 bits, sides 16 and 48 give rows of 32 and 96 bytes,
        // already whole words, so no row padding is written.
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                bits == 16 ? Put16(b, int(pixel)) : Put32(b, pixel);
        // The all-zero AND mask, rows padded to 32 bits: side 48 gives 48 × 8 = 384 bytes.
        b.append(QByteArray(side * ((side + 31) / 32) * 4, '\0'));
        return b;
    };
    // The 32-bit masked image sits between the two 16-bit ones, so each has to come back at its
    // own place in the file's order.
    const QList<QPair<int, QByteArray>> images {
        { 16, bitmap(16, 16, {}, 0x7C00) }, // 5-5-5 red
        { 32, bitmap(32, 32, { 0xFF0000, 0xFF00, 0xFF }, 0x0000FF) }, // blue
        { 48, bitmap(48, 16, { 0xF800, 0x07E0, 0x001F }, 0x07E0) }, // 5-6-5 green
    };
    QByteArray file;
    Put16(file, 0);
    Put16(file, 1);
    Put16(file, int(images.size()));
    quint32 offset = 6 + 16 * quint32(images.size());
    for (const auto& [side, body] : images) {
        // Every directory entry claims 16 bits per pixel, whatever its bitmap header says.
        file.append(char(side)).append(char(side)).append('\0').append('\0');
        Put16(file, 1);
        Put16(file, 16);
        Put32(file, quint32(body.size()));
        Put32(file, offset);
        offset += quint32(body.size());
    }
    for (const auto& image : images)
        file += image.second;
    test::TempDataDir dir;
    const QString ico = dir.Write(QStringLiteral("old.ico"), file);
    const LinuxIconSource source;
    // All three sizes are listed, in file order.
    EXPECT_EQ(source.IconSizesIn(ico), (QList<int> { 16, 32, 48 }));
    // The 5-bit red and 6-bit green widen to full 255 channels, and the masked blue to 0xFF0000FF.
    // Each is opaque, since none carries alpha.
    for (const auto& [side, colour] :
        { std::pair { 16, 0xFFFF0000u }, { 32, 0xFF0000FFu }, { 48, 0xFF00FF00u } }) {
        SCOPED_TRACE(side);
        const TIcon icon = source.FileIcon(ico, 0, side);
        ASSERT_EQ(icon.Colour.size(), QSize(side, side));
        EXPECT_EQ(icon.Colour.pixel(side / 2, side / 2), colour);
    }
}

// Reads a binary file from the pe folder of the test data. A failed open records a test failure,
// and the read then gives empty bytes.
QByteArray PeFixture(const char* name)
{
    QFile file(QStringLiteral(QUILLBAR_TEST_DATA "/pe/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

TEST(LinuxIconSource, IconsOfProgramFiles)
{
    test::TempDataDir dir;
    const LinuxIconSource source;
    const QByteArray icons = PeFixture("icons.dll");
    // The same bytes under four extensions, each of which has to be read as a program file.
    for (const char* name : { "App.EXE", "lib.dll", "panel.cpl", "set.icl" }) {
        const QString file = dir.Write(QString::fromLatin1(name), icons);
        SCOPED_TRACE(name);
        EXPECT_EQ(source.IconSizesIn(file), (QList<int> { 16, 32 }));
        // Index 1 at 32 pixels has to give yellow with alpha 200.
        const TIcon second = source.FileIcon(file, 1, 32);
        ASSERT_FALSE(second.IsNull());
        EXPECT_EQ(second.Colour.size(), QSize(32, 32));
        EXPECT_EQ(second.Colour.pixel(16, 16), qRgba(255, 255, 0, 200));
        EXPECT_EQ(source.FileIcon(file, -1, 16).Colour.pixel(8, 8), 0xFFFF0000u);
        // A size the group lacks: its next larger image, brought to the size asked for.
        const TIcon scaled = source.FileIcon(file, 0, 24);
        ASSERT_FALSE(scaled.IsNull());
        EXPECT_EQ(scaled.Colour.size(), QSize(24, 24));
        EXPECT_EQ(scaled.Colour.pixel(12, 12), 0xFF00FF00u);
        // Index 5 is beyond the file's icons.
        EXPECT_TRUE(source.FileIcon(file, 5, 16).IsNull());
    }
    // The same bytes under another extension give nothing, so the extension decides whether a file
    // is read as a program.
    const QString other = dir.Write(QStringLiteral("icons.bin"), icons);
    EXPECT_TRUE(source.IconSizesIn(other).isEmpty());
    EXPECT_TRUE(source.FileIcon(other, 0, 16).IsNull());
    const QString lying = dir.Write(QStringLiteral("lying.dll"), PeFixture("lying-root.dll"));
    EXPECT_TRUE(source.IconSizesIn(lying).isEmpty());
    EXPECT_TRUE(source.FileIcon(lying, 0, 16).IsNull());
}

TEST(LinuxIconSource, MissingSystemLibrariesUseThemeIcons)
{
    struct {
        const char* Module;
        int Index;
        const char* Expected;
    } const cases[] = {
        { "shell32.dll", 3, "folder" },
        { "C:\\Windows\\System32\\SHELL32.DLL", 31, "user-trash" },
        { "%SystemRoot%/system32/shell32.dll", 15, "computer" },
        { "shell32.dll", 8, "drive-harddisk" },
        { "shell32.dll", 17, "network-workgroup" },
        { "shell32.dll", 21, "preferences-system" },
        { "imageres.dll", 104, "computer" },
        { "user32.dll", 2, "help-browser" },
        { "shell32.dll", 9999, "" },
        { "shell32.dll", -3, "" },
        { "myshell32.dll", 3, "" },
        { "shell32.exe", 3, "" },
    };
    // Per the cases, matching takes the file name after either slash kind and ignores case and any
    // folder or variable before it. A longer name or another extension does not match. An index
    // missing from the table, negative included, gives an empty name.
    for (const auto& c : cases)
        EXPECT_EQ(LinuxIconSource::ModuleIconName(QString::fromLatin1(c.Module), c.Index),
            QString::fromLatin1(c.Expected))
            << c.Module << " " << c.Index;

    // No shell32.dll exists in the new temporary folder, so index 31 is served from the theme at
    // the 32 pixels asked for.
    test::TempDataDir dir;
    const LinuxIconSource source;
    const TIcon trash = source.FileIcon(dir.FilePath(QStringLiteral("shell32.dll")), 31, 32);
    ASSERT_FALSE(trash.IsNull()) << "is the icon theme installed?";
    EXPECT_EQ(trash.Colour.width(), 32);
    // An index with no theme name gives nothing.
    EXPECT_TRUE(source.FileIcon(dir.FilePath(QStringLiteral("shell32.dll")), 9999, 32).IsNull());
    // A file of that name that exists speaks for itself, even when it holds no icons.
    const QString present = dir.Write(QStringLiteral("shell32.dll"), "not a program");
    EXPECT_TRUE(source.FileIcon(present, 31, 32).IsNull());
}

} // namespace
} // namespace qb

namespace qb {
namespace {

// Bitwise CRC-32 with the reflected polynomial 0xEDB88320, start value all ones and the result
// inverted. 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
// polynomial is applied only then.
quint32 Crc32(QByteArrayView bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG chunk: big-endian data length, four type letters and the data, then the CRC over type and
// data but not the length.
QByteArray PngChunk(const char* type, const QByteArray& data)
{
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), chunk.data());
    const QByteArray body = QByteArray(type, 4) + data;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(Crc32(body), crc.data());
    return chunk + body + crc;
}

// A valid black-and-white PNG of side x side pixels, all white: small on disk, huge decoded.
QByteArray LargePng(int side)
{
    // Width and height are big-endian. The last three bytes (compression, filter and interlace
    // methods) stay zero, the standard method for the first two and no interlacing.
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(side), header.data());
    qToBigEndian<quint32>(quint32(side), header.data() + 4);
    header[8] = 1; // bit depth
    header[9] = 0; // greyscale
    // Each row is one filter byte and side bits packed into bytes. Side 64 gives 9 bytes a row,
    // 576 in all; side 20000 gives 2501 a row, about 50 MB before compression.
    const qsizetype row = 1 + (side + 7) / 8;
    // All bits set is white at 1-bit greyscale, so every pixel reads as 0xFFFFFFFF.
    QByteArray pixels(row * side, char(0xFF));
    for (qsizetype y = 0; y < side; ++y)
        pixels[y * row] = 0; // filter: none
    const QByteArray deflated = qCompress(pixels, 1).mid(4); // without Qt's length prefix
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) + PngChunk("IDAT", deflated)
        + PngChunk("IEND", {});
}

TEST(LinuxIconSource, PicturesLargerThanTheSideLimitAreRefusedUndecoded)
{
    test::TempDataDir dir;
    const LinuxIconSource source;
    // A small picture in the same format has to decode normally.
    const QImage small = source.LoadPicture(dir.Write(QStringLiteral("small.png"), LargePng(64)));
    ASSERT_EQ(small.size(), QSize(64, 64));
    EXPECT_EQ(small.pixel(10, 10), 0xFFFFFFFFu);
    // 20000 x 20000 would take 1.6 GB as ARGB.
    EXPECT_TRUE(source.LoadPicture(dir.Write(QStringLiteral("huge.png"), LargePng(20000))).isNull());
}

} // namespace
} // namespace qb
