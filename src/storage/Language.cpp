/*
 * Holds the user-interface texts by number in two tables: a built-in English one and a mutable
 * current one that starts as a copy of it. ParseLanguageFile turns a language file's bytes into
 * header settings and a complete text table. ReadLanguageFile reads such a file from disk, up to a
 * size limit. LanguageFileName and AvailableLanguages tie language names to the .lng files of a
 * folder. The German helpers rewrite key names inside texts for languages whose name contains
 * "Deutsch".
 */
#include "storage/Language.h"

#include "storage/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qb {

namespace {

// Numbers not assigned here keep the table's default value.
TLangTable MakeEnglish()
{
    TLangTable t;
    t[0] = QStringLiteral("...");
    t[1] = QStringLiteral("Size");
    t[2] = QStringLiteral("Window");
    t[3] = QStringLiteral("Icon");
    t[4] = QStringLiteral("Background");
    t[5] = QStringLiteral("Sounds");
    t[6] = QStringLiteral("Special Icons");
    t[7] = QStringLiteral("Delete Button");
    t[8] = QStringLiteral("About");
    t[9] = QStringLiteral("Save Changes");
    t[10] = QStringLiteral("Skins");
    t[11] = QStringLiteral("Options");
    t[12] = QStringLiteral("Exit Quillbar");
    t[13] = QStringLiteral("Help");
    t[14] = QStringLiteral("Goto Page");
    t[15] = QStringLiteral("Unknown");
    t[16] = QStringLiteral("Update");
    t[17] = QStringLiteral("Size");
    t[18] = QStringLiteral("Chevron Width");
    t[19] = QStringLiteral("Latest version");
    t[20] = QStringLiteral("Send eMail");
    t[21] = QStringLiteral("Language");
    t[22] = QStringLiteral("Frames");
    t[23] = QStringLiteral("Columns");
    t[24] = QStringLiteral("Rows");
    t[25] = QStringLiteral("Pages");
    t[26] = QStringLiteral("AutoHide");
    t[27] = QStringLiteral("Transparent");
    t[28] = QStringLiteral("Opacity");
    t[29] = QStringLiteral("Opaque");
    t[31] = QStringLiteral("AutoOpacity");
    t[32] = QStringLiteral("On focus");
    t[33] = QStringLiteral("On hover");
    t[34] = QStringLiteral("sec.");
    t[35] = QStringLiteral("Zoom");
    t[36] = QStringLiteral("Brightness");
    t[37] = QStringLiteral("Color");
    t[38] = QStringLiteral("Horizontal");
    t[39] = QStringLiteral("Vertical");
    t[40] = QStringLiteral("Off");
    t[41] = QStringLiteral("Grayscale");
    t[42] = QStringLiteral("Chevron Position");
    t[43] = QStringLiteral("Colorful");
    t[44] = QStringLiteral("Left");
    t[45] = QStringLiteral("Right");
    t[46] = QStringLiteral("None");
    t[47] = QStringLiteral("Preferences");
    t[48] = QStringLiteral("Glassy");
    t[49] = QStringLiteral("Quillbar");
    t[50] = QStringLiteral("Total");
    t[51] = QStringLiteral("Bottom");
    t[52] = QStringLiteral("Top");
    t[53] = QStringLiteral("Homepage");
    t[55] = QStringLiteral("Free");
    t[57] = QStringLiteral("Reboot");
    t[58] = QStringLiteral("Shutdown");
    t[59] = QStringLiteral("Hibernate");
    t[60] = QStringLiteral("Logoff");
    t[61] = QStringLiteral("Standby");
    t[62] = QStringLiteral("Quillbar Homepage");
    t[63] = QStringLiteral("Feedback (eMail)");
    t[64] = QStringLiteral("Install Update");
    t[65] = QStringLiteral("Undo last changes");
    t[66] = QStringLiteral("Start with Windows");
    t[67] = QStringLiteral("Sounds enabled");
    t[68] = QStringLiteral("Always on Top");
    t[69] = QStringLiteral("Rescan all Icons");
    t[70] = QStringLiteral("Save on Exit");
    t[71] = QStringLiteral("Search for Updates");
    t[72] = QStringLiteral("AutoHide enabled");
    t[73] = QStringLiteral("Too many buttons");
    t[74] = QStringLiteral("Control Panels");
    t[75] = QStringLiteral("Printer");
    t[76] = QStringLiteral("Network");
    t[77] = QStringLiteral("Drives");
    t[78] = QStringLiteral("Internet");
    t[79] = QStringLiteral("Desktop");
    t[80] = QStringLiteral("Recycle Bin");
    t[81] = QStringLiteral("Favorites");
    t[82] = QStringLiteral("Personal");
    t[83] = QStringLiteral("Check for Updates");
    t[84] = QStringLiteral("Delete");
    t[85] = QStringLiteral("Hold <Ctrl> to Move the Window");
    t[86] = QStringLiteral("Hold <Shift> to Start Minimized");
    t[87] = QStringLiteral("Switch Pages");
    t[88] = QStringLiteral("Hide / Show Window");
    t[89] = QStringLiteral("Turn off Display");
    t[90] = QStringLiteral("Start Screensaver");
    t[92] = QStringLiteral("Original Icon");
    t[93] = QStringLiteral("Save as PNG");
    t[94] = QStringLiteral("<Caps Lock> to Start as Admin");
    t[95] = QStringLiteral("Text below Icons");
    t[96] = QStringLiteral("Orientation");
    t[97] = QStringLiteral("Change");
    t[98] = QStringLiteral("Hold <Pause> to Bring To Front");
    t[99] = QStringLiteral("Hold <Alt> to Change Color");
    t[100] = QStringLiteral("Title: (e.g. notepad)");
    t[101] = QStringLiteral("General Settings");
    t[103] = QStringLiteral("Popup");
    t[104] = QStringLiteral("Example");
    t[105] = QStringLiteral("Default");
    t[106] = QStringLiteral("Popup Settings");
    t[107] = QStringLiteral("Time Signal");
    t[108] = QStringLiteral("Callmonitor");
    t[109] = QStringLiteral("Show Popup");
    t[110] = QStringLiteral("Additional Parameters");
    t[111] = QStringLiteral("General Parameters");
    t[112] = QStringLiteral("Connected");
    t[113] = QStringLiteral("not connected");
    t[114] = QStringLiteral("Drag to add Parameters");
    t[115] = QStringLiteral("Send ClipBoard");
    t[116] = QStringLiteral("Reverse lookup of phone number");
    t[117] = QStringLiteral("Clippings");
    t[118] = QStringLiteral("Incoming calls");
    t[119] = QStringLiteral("Outgoing calls");
    t[120] = QStringLiteral("Screen Magnifier");
    t[121] = QStringLiteral("Battery Power");
    t[122] = QStringLiteral("Start protected (RMB)");
    t[123] = QStringLiteral("Disable Button");
    t[124] = QStringLiteral("Run as Administrator");
    t[125] = QStringLiteral("Own Area Code");
    t[126] = QStringLiteral("Show Icon in Tray");
    t[127] = QStringLiteral("available");
    t[128] = QStringLiteral("Button Properties");
    t[129] = QStringLiteral("Save");
    t[130] = QStringLiteral("Hint Text");
    t[131] = QStringLiteral("Path or Command");
    t[132] = QStringLiteral("Padding");
    t[133] = QStringLiteral("High Quality");
    t[134] = QStringLiteral("Position and Size");
    t[135] = QStringLiteral("Current Version");
    t[136] = QStringLiteral("Color the frames");
    t[137] = QStringLiteral("Drag over Window");
    t[138] = QStringLiteral("Parameters");
    t[139] = QStringLiteral("Test");
    t[140] = QStringLiteral("Analog Clock");
    t[141] = QStringLiteral("Hotkeys");
    t[142] = QStringLiteral("Status");
    t[143] = QStringLiteral("GPU Temperature");
    t[144] = QStringLiteral("Clippings");
    t[145] = QStringLiteral("Text Size");
    t[146] = QStringLiteral("Weather");
    t[147] = QStringLiteral("Upload picture (Drag & Drop)");
    t[148] = QStringLiteral("Save as");
    t[149] = QStringLiteral("Delete current");
    t[150] = QStringLiteral("CountDown");
    t[151] = QStringLiteral("Time check");
    return t;
}

// The text after the first "=" when the line's key is exactly three decimal digits.
std::optional<int> KeyOf(QStringView line)
{
    // Needs at least three digits and an "=" at index 3. "012=Size" gives 12, while "12=Size" and
    // "012" give nothing.
    if (line.size() < 4 || line[3] != u'=')
        return std::nullopt;
    int key = 0;
    for (int i = 0; i < 3; ++i) {
        const QChar c = line[i];
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // Leading zeros count, so "007" is key 7.
        key = key * 10 + (c.unicode() - u'0');
    }
    return key;
}

} // namespace

const TLangTable& EnglishTexts()
{
    // Built once on first use; C++ initializes a function-local static only once, even with
    // several threads calling.
    static const TLangTable english = MakeEnglish();
    return english;
}

TLangTable& LangTexts()
{
    // A separate copy, so replacing its texts with those of a language file never changes
    // EnglishTexts.
    static TLangTable table = EnglishTexts();
    return table;
}

QString LangText(int index)
{
    // An out-of-range number gives an empty text, not an error.
    if (index < 0 || index >= KLangCount)
        return {};
    return LangTexts()[static_cast<std::size_t>(index)];
}

TLanguageFile ParseLanguageFile(QByteArrayView bytes)
{
    // A leading UTF-8 byte order mark is dropped so it does not become part of the first line.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    // The whole text is decoded as UTF-8 whatever code page the header names; the code page is
    // only reported.
    const QStringList lines = SplitLines(QString::fromUtf8(bytes));

    TLanguageFile file;
    // The header: a file of fewer than three lines keeps the default locale and is never read
    // right to left.
    if (lines.size() >= 3) {
        // Eight UTF-16 units; a character beyond 16 bits cut at either end is left out whole.
        file.LocaleName = lines[2].mid(11, 8);
        // For example, if unit 11 is the second half of a pair, it is dropped, leaving at most
        // seven units.
        if (!file.LocaleName.isEmpty() && file.LocaleName.front().isLowSurrogate())
            file.LocaleName.remove(0, 1);
        if (!file.LocaleName.isEmpty() && file.LocaleName.back().isHighSurrogate())
            file.LocaleName.chop(1);
        bool ok = false;
        // Reads up to eight characters from index 9 of the second line. Text that is not a number
        // gives code page 1252.
        const int codePage = lines[1].mid(9, 8).trimmed().toInt(&ok);
        file.CodePage = ok ? codePage : 1252;
        // Only code page 1256 turns on right-to-left.
        file.RightToLeft = file.CodePage == 1256;
    }

    // The first line with a given number wins, and later duplicates are ignored.
    std::array<bool, KLangCount> seen {};
    // Header lines go through this loop too, but they become texts only if they start with three
    // digits and "=".
    for (const QString& line : lines) {
        const std::optional<int> key = KeyOf(line);
        // Numbers from KLangCount up are skipped, so a file cannot grow the table.
        if (!key || *key >= KLangCount || seen[static_cast<std::size_t>(*key)])
            continue;
        seen[static_cast<std::size_t>(*key)] = true;
        // Everything after the "=" is kept as written, further "=" signs and blanks included.
        file.Texts[static_cast<std::size_t>(*key)] = line.mid(4);
    }
    // Numbers the file leaves out and lines with nothing after "=" both end up as KMissingText.
    for (QString& text : file.Texts)
        if (text.isEmpty())
            text = KMissingText;
    return file;
}

QString LanguageFileName(const QString& langDir, const QString& language)
{
    // This is plain concatenation, so langDir must end with a separator: "lang/" and "Deutsch"
    // give "lang/Deutsch.lng".
    return langDir + language + QStringLiteral(".lng");
}

std::optional<TLanguageFile> ReadLanguageFile(const QString& fileName)
{
    const QFileInfo info(fileName);
    // Only a missing path gives no result.
    if (!info.exists())
        return std::nullopt;
    QByteArray bytes;
    QFile file(fileName);
    // A folder, a device or a file that cannot be opened is parsed as empty bytes. That gives a
    // table full of KMissingText, with the header fields as TLanguageFile starts them. Reading
    // stops after KMaxLanguageFileBytes.
    if (info.isFile() && file.open(QIODevice::ReadOnly))
        bytes = file.read(KMaxLanguageFileBytes);
    return ParseLanguageFile(bytes);
}

QStringList AvailableLanguages(const QString& langDir)
{
    QStringList names;
    // Lists only readable regular files, sorted by name.
    const QFileInfoList files
        = QDir(langDir).entryInfoList({ QStringLiteral("*.lng") }, QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo& file : files)
        names.append(file.completeBaseName());
    return names;
}

bool UsesGermanKeyNames(const QString& language)
{
    // A case-sensitive substring test.
    return language.contains(QStringLiteral("Deutsch"));
}

QString GermanKeyNames(QString text)
{
    // Every occurrence is replaced, including inside longer words. For example, "Hold <Ctrl> to
    // Move the Window" becomes "Halte <Strg> to Move the Window".
    return text.replace(QStringLiteral("Ctrl"), QStringLiteral("Strg"))
        .replace(QStringLiteral("Hold"), QStringLiteral("Halte"));
}

} // namespace qb
