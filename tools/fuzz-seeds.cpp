// Writes the seed inputs of the fuzz targets: qb-fuzz-seeds <corpus folder>
// Each seed is a small, valid example of what its parser reads in real use, so fuzzing starts
// past the format checks instead of spending its time rediscovering the headers. Where our code
// writes the format, the seed is that code's own output.
#include "menu/MenuDescription.h"
#include "raster/Bitmap32.h"
#include "raster/Bmp.h"
#include "storage/BitmapCollection.h"
#include "storage/ButtonList.h"
#include "storage/FileIo.h"
#include "storage/MiniIni.h"
#include "tools/ClipSlots.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <utility>

namespace {

using qb::Color32;

void Write(const QString& corpus, const char* target, const char* name, const QByteArray& bytes)
{
    const QString folder = corpus + u'/' + QLatin1String(target);
    QDir().mkpath(folder);
    qb::WriteFileAtomically(folder + u'/' + QLatin1String(name), bytes);
}

// A picture whose every pixel differs, alpha included, so a decoder that swaps channels, rows or
// columns produces a different image.
qb::TBitmap32 Picture(int width, int height)
{
    qb::TBitmap32 picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.SetPixel(x, y, Color32(40 * x + 10, 60 * y + 20, 17 * (x + y), 255 - 50 * x));
    return picture;
}

void Put16(QByteArray& bytes, int at, quint16 value)
{
    qToLittleEndian(value, bytes.data() + at);
}
void Put32(QByteArray& bytes, int at, quint32 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

// A BMP as other programs write it: BI_RGB (or BI_BITFIELDS) pixels after an information header
// of `headerSize` bytes, rows padded to four bytes, bottom-up unless `topDown`.
QByteArray ForeignBmp(int headerSize, int bpp, int width, int height, bool topDown, bool bitFields = false)
{
    const int masks = bitFields && headerSize == 40 ? 12 : 0;
    const int offset = 14 + headerSize + masks;
    const int stride = (width * bpp + 31) / 32 * 4;
    QByteArray bytes(offset + stride * height, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put32(bytes, 2, static_cast<quint32>(bytes.size()));
    Put32(bytes, 10, static_cast<quint32>(offset));
    Put32(bytes, 14, static_cast<quint32>(headerSize));
    if (headerSize == 12) {
        Put16(bytes, 18, static_cast<quint16>(width));
        Put16(bytes, 20, static_cast<quint16>(height));
        Put16(bytes, 22, 1);
        Put16(bytes, 24, static_cast<quint16>(bpp));
    } else {
        Put32(bytes, 18, static_cast<quint32>(width));
        Put32(bytes, 22, static_cast<quint32>(topDown ? -height : height));
        Put16(bytes, 26, 1);
        Put16(bytes, 28, static_cast<quint16>(bpp));
        Put32(bytes, 30, bitFields ? 3 : 0);
        Put32(bytes, 34, static_cast<quint32>(stride * height));
        if (bitFields) {
            // Red in the low byte and blue in the third, no alpha: the decoder's path for masks
            // other than its own.
            Put32(bytes, 54, 0x000000FF);
            Put32(bytes, 58, 0x0000FF00);
            Put32(bytes, 62, 0x00FF0000);
        }
    }
    const qb::TBitmap32 picture = Picture(width, height);
    for (int row = 0; row < height; ++row) {
        const int y = topDown ? row : height - 1 - row;
        char* out = bytes.data() + offset + row * stride;
        for (int x = 0; x < width; ++x) {
            const qb::TColor32 c = picture.Pixel(x, y);
            *out++ = static_cast<char>(qb::BlueOf(c));
            *out++ = static_cast<char>(qb::GreenOf(c));
            *out++ = static_cast<char>(qb::RedOf(c));
            if (bpp == 32)
                *out++ = 0; // BI_RGB writers leave the fourth byte 0: the image is opaque
        }
    }
    return bytes;
}

void BmpSeeds(const QString& corpus)
{
    Write(corpus, "fuzz_bmp", "ours-4x3.bmp", qb::EncodeBmp(Picture(4, 3)));
    Write(corpus, "fuzz_bmp", "rgb24-3x2-padded.bmp", ForeignBmp(40, 24, 3, 2, false));
    Write(corpus, "fuzz_bmp", "rgb32-2x3-topdown.bmp", ForeignBmp(40, 32, 2, 3, true));
    Write(corpus, "fuzz_bmp", "core-24-2x2.bmp", ForeignBmp(12, 24, 2, 2, false));
    Write(corpus, "fuzz_bmp", "bitfields-3x2.bmp", ForeignBmp(40, 32, 3, 2, false, true));
}

void StreamSeeds(const QString& corpus)
{
    qb::TBitmapCollection store;
    Write(corpus, "fuzz_read_maps", "empty.stream", store.StreamBytes());
    store.Add(); // a button without an icon keeps the blank image
    store.Add() = Picture(4, 4);
    store.Add() = Picture(3, 2);
    Write(corpus, "fuzz_read_maps", "three-icons.stream", store.StreamBytes());

    // Windows copies of the program also wrote 24-bit blobs into the stream.
    const QByteArray foreign = ForeignBmp(40, 24, 3, 2, false);
    QByteArray mixed(4, '\0');
    qToLittleEndian<qint32>(1, mixed.data());
    QByteArray size(4, '\0');
    qToLittleEndian<qint32>(static_cast<qint32>(foreign.size()), size.data());
    Write(corpus, "fuzz_read_maps", "foreign-blob.stream", mixed + size + foreign);
}

// What file managers and browsers offer when something is dragged from them.
void DragSeeds(const QString& corpus)
{
    const auto fields = [](std::initializer_list<QByteArray> parts) {
        QByteArray joined;
        for (const QByteArray& part : parts)
            joined += part + '\0';
        joined.chop(1);
        return joined;
    };
    Write(corpus, "fuzz_drag_data", "files.bin",
        fields({ "file:///home/u/a%20b.txt\r\nfile:///home/u/Pictures\r\n" }));
    Write(corpus, "fuzz_drag_data", "link.bin",
        fields({ "https://www.example.org/news?id=1\r\n", "https://www.example.org/news?id=1\nNews", {}, {},
            "https://www.example.org/news?id=1" }));
    QByteArray moz;
    for (const QChar c : QStringLiteral("https://example.org/\nExample"))
        moz.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    Write(corpus, "fuzz_drag_data", "moz-url.bin", fields({ {}, {}, moz }));
    Write(corpus, "fuzz_drag_data", "picture.bin",
        fields({ "https://example.org/gallery\r\n", {}, {},
            "<html><!--StartFragment--><img alt='x' src=\"https://cdn.example.org/p/sun.jpg?w=1\">"
            "<!--EndFragment--></html>" }));
    Write(corpus, "fuzz_drag_data", "text.bin", fields({ {}, {}, {}, {}, "org.example.App.desktop" }));
}

void IniSeeds(const QString& corpus)
{
    qb::TMiniIni settings;
    settings.SetValue(QStringLiteral("Size"), QStringLiteral("Rows"), 2);
    settings.SetValue(QStringLiteral("Size"), QStringLiteral("Cols"), 8);
    settings.SetValue(QStringLiteral("Size"), QStringLiteral("Zoom"), QStringLiteral("1,00000"));
    settings.SetValue(QStringLiteral("Position"), QStringLiteral("Top"), -12);
    settings.SetValue(QStringLiteral("Position"), QStringLiteral("StartMini"), false);
    settings.SetValue(QStringLiteral("Misc"), QStringLiteral("Language"), QStringLiteral("Deutsch (German)"));
    settings.SetValue(QStringLiteral("Misc"), QStringLiteral("CheviCap"), QStringLiteral("»"));
    settings.SetValue(QStringLiteral("Skin"), QStringLiteral("SkinColor"), QStringLiteral("$FFFFFF$80C0FF"));
    settings.SetValue(QStringLiteral("HotKeys"), QStringLiteral("FlipPages"), QStringLiteral("Ctrl+Alt+F1"));
    settings.SetValue(QStringLiteral("Popup"), QStringLiteral("UDPPort"), QStringLiteral("$2EE1"));
    Write(corpus, "fuzz_mini_ini", "settings.ini", settings.ToBytes());

    QTemporaryDir dir;
    qb::TButtonEntry exec;
    exec.BType = QStringLiteral("Exec");
    exec.Flags = QStringLiteral("Admin");
    exec.Path = QStringLiteral("/usr/bin/gimp");
    exec.Params = QStringLiteral("--new-instance");
    exec.Hint = QStringLiteral("Bilder bearbeiten");
    exec.WinPos = QStringLiteral("10,20,800,600,500");
    qb::TButtonEntry popup;
    popup.BType = QStringLiteral("Popup");
    popup.Params = QStringLiteral("Text=Tea is ready|Time=5");
    qb::SaveButtonList(dir.path(), { exec, qb::TButtonEntry(), popup });
    Write(corpus, "fuzz_mini_ini", "IconList.ini", qb::ReadWholeFile(dir.filePath(qb::KIconListIni)));

    // Edited by hand on another system: Windows-1252 without byte-order mark, mixed line ends,
    // comments, keys before the first section, a key repeated in another letter case, an empty
    // value, spaces inside a section name and "=" inside a value.
    Write(corpus, "fuzz_mini_ini", "hand-edited.ini",
        QByteArray("Orphan=1\n; comment\n[Misc]\nlanguage = Fran\xE7"
                   "ais = French\nLANGUAGE=Deutsch\n"
                   "HideWnd=\n# not a comment=yes\n[ Skin ]\nOpacity=$C0\nFadeIn=TRUE\n\n[Size]\r\n"
                   "Rows=0x3\r\nCols= -2 \r"));
}

void ButtonLineSeeds(const QString& corpus)
{
    const std::initializer_list<std::pair<const char*, const char*>> lines = {
        { "exec-admin.txt",
            "!/usr/bin/gimp|--new-instance ¤ --no-splash¦Bilder bearbeiten®10,20,800,600,500" },
        { "popup.txt", "Popup|Text=Tea is ready|Time=5¦Tea timer" },
        { "timer.txt", "*Timer|Text=Stand up|Repeat=60" },
        { "events.txt", "-Events|3" },
        { "url.txt", "https://example.org/?q=a|b¦Search" },
    };
    for (const auto& [name, line] : lines)
        Write(corpus, "fuzz_button_line", name, QByteArray(line));
}

// The menu the program ships, and a hand-edited one with the mistakes people make.
void MenuSeeds(const QString& corpus)
{
    Write(corpus, "fuzz_menu_description", "shipped.txt", qb::BuiltinMenuDescription().toUtf8());
    Write(corpus, "fuzz_menu_description", "hand-edited.txt",
        QByteArray("-\r\n+Tools|x|ToolsSubM|tools.dll,7\r\n  *Clock|140|AnalogClock|-12\r\n  #Off\r\n"
                   "  3\r\n  =====|1|Sep\r\n  Brightness|36|Brightness|0\r\n|||\r\n"));
}

// The first byte is the caller's quote character; one with the high bit set adds a general
// prefix.
void PopupParamSeeds(const QString& corpus)
{
    const std::initializer_list<std::pair<const char*, const char*>> strings = {
        { "call.txt",
            "\"\"Title:Anruf von Alice\" \"Text:030 1234567\\nMobil\" \"Icon:IN24\" "
            "\"ISize:32\" \"Delay:$4E20\" \"Sound:@GLICK\" \"Pulse:1\"" },
        { "stack-keys.txt", "\x80\"Speed:3000\" \"TopDown:1\" \"Reverse:1\" \"Margin:9\" \"Mag:150\"" },
        { "apostrophes.txt", "\"'''Title:It's 12:34' 'Time:12:34' 'Jump:3000'" },
        { "clipboard.txt", "\"\"From:192.168.1.9\" \"Action:ClipBoard\" \"Text:SGVsbG8=\" \"Title:[IP]\"" },
    };
    for (const auto& [name, text] : strings)
        Write(corpus, "fuzz_popup_params", name, QByteArray(text));
}

// Datagrams, each behind a byte holding its length (times 4) and its sender (0..3).
void NetMessageSeeds(const QString& corpus)
{
    const auto framed = [](const QByteArray& message, int sender, int piece) {
        QList<QByteArray> datagrams;
        for (qsizetype at = 0; at < message.size(); at += piece) {
            const QByteArray part = message.mid(at, piece);
            datagrams << char((part.size() << 2) | sender) + part;
        }
        return datagrams;
    };
    const QByteArray clip = R"("MaxLines:5" "Action:ClipBoard" "Text:SGVsbG8=" "@EOF")";
    Write(corpus, "fuzz_net_message", "clipboard.bin", framed(clip, 1, 63).join());
    // Two senders taking turns, one of them cutting a two-byte character in half.
    const QList<QByteArray> a = framed(QStringLiteral("\"Title:Gr\u00FC\u00DFe\" \"@EOF\"").toUtf8(), 1, 11);
    const QList<QByteArray> b = framed(R"('''Title:It's' '@EOF')", 2, 7);
    QByteArray turns;
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
        turns += a.value(i) + b.value(i);
    Write(corpus, "fuzz_net_message", "interleaved.bin", turns);
}

} // namespace

void ClippingsSeeds(const QString& corpus)
{
    qb::TClipSlots slots;
    Write(corpus, "fuzz_clippings", "empty.txt", qb::ClippingsBytes(slots));
    slots[1] = QStringLiteral("one");
    slots[3] = QStringLiteral("two\nlines");
    slots[0] = QStringLiteral("Gr\u00FC\u00DFe \u20AC");
    Write(corpus, "fuzz_clippings", "three-slots.txt", qb::ClippingsBytes(slots));
    // As Windows copies without the byte-order mark wrote it: Windows-1252, and an end marker missing.
    Write(corpus, "fuzz_clippings", "ansi.txt",
        "[>2>]\r\nK\xE4se \x80\r\n[<2<]\r\n\r\n[>4>]\r\nopen\r\n\r\n[>5>]\r\n[<5<]");
}

// What ddcutil prints, as the brightness service asks it.
void DdcSeeds(const QString& corpus)
{
    Write(corpus, "fuzz_ddc", "detect.txt",
        "Invalid display\n   I2C bus:  /dev/i2c-7\n   DRM connector:           card0-eDP-1\n\n"
        "Display 1\n   I2C bus:  /dev/i2c-4\n   DRM connector:           card0-DP-1\n"
        "   Monitor:                 ABC:Model:123\n");
    Write(corpus, "fuzz_ddc", "getvcp.txt", "VCP 10 C 60 100\n");
}

// Web answers with the markers the program looks for on its first two lines.
void ExtractSeeds(const QString& corpus)
{
    Write(corpus, "fuzz_extract", "model.txt",
        "<j:Name>\n\n<?xml version=\"1.0\"?><j:BoxInfo><j:Name>FRITZ!Box 7590</j:Name></j:BoxInfo>\n");
    Write(corpus, "fuzz_extract", "parser.txt",
        "International format</TH><TD>\n</TD>\n<TABLE><TR><TH>International format</TH><TD>+49 30 "
        "1234567</TD>"
        "</TR><TR><TH>Location</TH><TD>Berlin</TD></TR></TABLE>\n");
    Write(corpus, "fuzz_extract", "rating.txt",
        "<span id=\"score\">\n</span>\n<html><span id=\"score\"> 9 </span><span id=\"callertypes\">Cold "
        "call</span>\n");
}

// Answers of the weather's services, shortened.
void WeatherSeeds(const QString& corpus)
{
    Write(corpus, "fuzz_weather_answers", "geoip.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<query><status>success</status><city>St. John's</city>"
        "<lat>47.5615</lat><lon>-52.7126</lon><query>198.51.100.7</query></query>\n");
    Write(corpus, "fuzz_weather_answers", "place.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<searchresults querystring='Oslo'><place place_id='1' "
        "lat='59.9133301' lon='10.7389701' display_name='Oslo, Norway'/></searchresults>\n");
    Write(corpus, "fuzz_weather_answers", "sun.json",
        "{\"type\":\"Feature\",\"properties\":{\"body\":\"Sun\",\"sunrise\":{\"time\":\"2026-12-13T09:14+01:"
        "00\","
        "\"azimuth\":139.1},\"sunset\":{\"time\":\"2026-12-13T15:12+01:00\",\"azimuth\":220.9}}}\n");
    Write(corpus, "fuzz_weather_answers", "timezone.json",
        "{\"timeZone\":\"America/"
        "St_Johns\",\"currentUtcOffset\":{\"seconds\":-12600,\"milliseconds\":-12600000}}\n");
    Write(corpus, "fuzz_weather_answers", "forecast.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<weatherdata><product class=\"pointData\">"
        "<time datatype=\"forecast\" from=\"2026-12-13T13:00:00Z\" to=\"2026-12-13T13:00:00Z\"><location>"
        "<temperature id=\"TTT\" unit=\"celsius\" value=\"-3.1\"/><windSpeed id=\"ff\" mps=\"2.1\"/>"
        "<humidity value=\"86.6\" unit=\"percent\"/></location></time>"
        "<time datatype=\"forecast\" from=\"2026-12-13T13:00:00Z\" to=\"2026-12-13T14:00:00Z\"><location>"
        "<symbol id=\"Sun\" number=\"1\" "
        "code=\"clearsky_night\"/></location></time></product></weatherdata>\n");
}

// Language files: the layout of the shipped ones, right to left, and a damaged one.
void LanguageSeeds(const QString& corpus)
{
    Write(corpus, "fuzz_language", "german.lng",
        "\xEF\xBB\xBF; Quillbar - Deutsch (German)\r\nCodePage=1252\r\nLocaleName=de-DE\r\n\r\n000=...\r\n"
        "012=Quillbar beenden\r\n085=<Strg> halten, um das Fenster zu verschieben\r\n151=Zeitansage\r\n");
    Write(corpus, "fuzz_language", "rtl.lng", "x\nCodePage=1256\nLocaleName=ar-SA\n001=  a=b \n001=again\n");
    Write(corpus, "fuzz_language", "damaged.lng",
        "x\rCodePage=12x\r\nLoc\n12=a\n152=b\n-01=c\n0\xC3=\xFF\xFE\n");
}

// The router's lines, its phone book and the look-up pages as they come.
void TelephonySeeds(const QString& corpus)
{
    Write(corpus, "fuzz_call_line", "events.txt",
        "08.12.26 21:40:12;RING;0;0301234567;555;SIP0;\r\n08.12.26 21:40:20;CONNECT;0;0;0301234567;\r\n"
        "08.12.26 21:41:00;DISCONNECT;0;8;\r\n08.12.26 21:42:00;CALL;1;10;555;#31#0309999;SIP0;\r\n");
    Write(corpus, "fuzz_call_line", "segments.txt", "08.12.26 21:40:12;RI\xffNG;0;0301234567;555;SIP0;\n\xff");
    Write(corpus, "fuzz_phone_book", "FRITZ.Box.xml",
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><phonebooks><phonebook name=\"Telefonbuch\"><contact>"
        "<category>0</category><person><realName>Contact A [Mobil]</realName></person><telephony>"
        "<number type=\"mobile\" prio=\"1\">+49 170 1234567</number><number type=\"home\">030 1234567</number>"
        "</telephony></contact><contact><person><realName>Contact B</realName></person><telephony>"
        "<number type=\"work\">0301234567</number></telephony></contact></phonebook></phonebooks>\n");
    Write(corpus, "fuzz_lookup_pages", "directory-a.html",
        "<div><a class=\"tao-cb name\" href=\"x\">M&uuml;ller GmbH</a></div>");
    Write(corpus, "fuzz_lookup_pages", "directory-b.html", "<h1 class=\"title\"> Contact B </h1>");
    Write(corpus, "fuzz_lookup_pages", "parser.html",
        "<TABLE><TR><TH>International format</TH><TD>+49 30 1234567</TD></TR><TR><TH>Location</TH><TD>Berlin</TD>"
        "</TR><TR><TH>Carrier</TH><TD>Net A</TD></TR></TABLE>");
    Write(corpus, "fuzz_lookup_pages", "rating.html",
        "<span id=\"score\">9</span><span id=\"callertypes\">Cold call</span>");
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: qb-fuzz-seeds <corpus folder>\n");
        return 2;
    }
    const QString corpus = QString::fromLocal8Bit(argv[1]);
    BmpSeeds(corpus);
    StreamSeeds(corpus);
    DragSeeds(corpus);
    IniSeeds(corpus);
    ButtonLineSeeds(corpus);
    MenuSeeds(corpus);
    PopupParamSeeds(corpus);
    NetMessageSeeds(corpus);
    ClippingsSeeds(corpus);
    DdcSeeds(corpus);
    ExtractSeeds(corpus);
    LanguageSeeds(corpus);
    TelephonySeeds(corpus);
    WeatherSeeds(corpus);
    return 0;
}
