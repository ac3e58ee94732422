/*
 * Keeps settings text as ordered sections of name=value lines and converts it to and from file
 * bytes. ParseText splits decoded text into lines, follows the current header and passes each pair
 * to FindOrAddSection and then to Set or Remove. ToBytes walks sections and slots in their stored
 * order and escapes line breaks with OneLine, which FromOneLine undoes while parsing. In each
 * section, the Slots vector holds lines in first-seen order and Index maps case-folded names to
 * slot positions; Set, Remove and Compact change both together. The typed getters read the stored
 * text through ParseInteger or ParseBoolean.
 */
#include "storage/MiniIni.h"

#include "storage/FileIo.h"
#include "storage/TextCodec.h"

#include <QFileInfo>

#include <cmath>

namespace qb {

namespace {

// Every index key passes through here, so a lookup in any letter case finds the same entry; Find,
// Set, Remove, Compact and the section index must all fold the same way.
QString Folded(const QString& name)
{
    return name.toCaseFolded();
}

// CR and LF end a line of the file: written as they are, a value (a file name may hold a line
// feed) would start lines of its own and could add keys or sections. The writer carries them as
// KLineMark + "r" and KLineMark + "n", and the parser turns them back, so every text comes back
// as it was set. KLineMark is a private-use character that settings and button texts do not
// hold in practice; it is doubled only where it stands before "r", "n", itself or a line break,
// so every text without line breaks is written exactly as before and as other copies of the
// program read it.
constexpr char16_t KLineMark = u'\uE000';

// The mark is doubled only when the next character would otherwise be read back as part of a pair.
// For example, a text holding the mark followed by "n" is written as mark, mark, "n"; FromOneLine
// turns the first two into one mark and keeps "n".
bool NeedsDoubledMark(const QString& text, qsizetype next)
{
    if (next >= text.size())
        return false;
    const char16_t c = text[next].unicode();
    return c == u'r' || c == u'n' || c == KLineMark || c == u'\r' || c == u'\n';
}

// Scans first for any character that needs escaping.
QString OneLine(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] != u'\r' && text[i] != u'\n' && text[i] != KLineMark)
        ++i;
    // Most texts have no line breaks or marks and come back unchanged, without a copy.
    if (i == text.size())
        return text;
    // Everything before the first special character is copied as it is.
    QString out = text.left(i);
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r')
            out += QStringView(u"\uE000r");
        else if (c == u'\n')
            out += QStringView(u"\uE000n");
        else if (c == KLineMark && NeedsDoubledMark(text, i + 1))
            out += QStringView(u"\uE000\uE000");
        else
            out += c;
    }
    return out;
}

// Works in one pass from left to right. A mark followed by "r", "n" or another mark uses up both
// characters; a mark at the end or before any other character stays as it is.
QString FromOneLine(const QString& text)
{
    if (!text.contains(KLineMark))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t next = i + 1 < text.size() ? text[i + 1].unicode() : u'\0';
        if (c != KLineMark || (next != u'r' && next != u'n' && next != KLineMark)) {
            out += c;
            continue;
        }
        out += next == u'r' ? QChar(u'\r') : next == u'n' ? QChar(u'\n') : QChar(KLineMark);
        // Skips the second character of the pair; the loop step then moves past it.
        ++i;
    }
    return out;
}

// Integers are tried first, so "$0" is false and "2" is true. A finite real comes next, so "0.5"
// is true. Texts that read as infinity or NaN fall through to the words.
std::optional<bool> ParseBoolean(const QString& text)
{
    if (const auto number = ParseInteger(text))
        return *number != 0;
    bool ok = false;
    const double real = text.toDouble(&ok); // a decimal fraction such as "0.0" is a number too
    if (ok && std::isfinite(real))
        return real != 0.0;
    if (text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

} // namespace

// Examples: "$FFFFFFFF" keeps the bits 0xFFFFFFFF, which read as -1; "-2147483648" passes, because
// the negative decimal limit is 0x80000000; "2147483648" exceeds 0x7FFFFFFF and gives null.
std::optional<int> ParseInteger(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Only spaces are skipped, not tabs.
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    bool hex = false;
    if (i < n && text[i] == u'$') {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        hex = true;
        i += 2;
    } else if (i < n && (text[i] == u'x' || text[i] == u'X')) {
        hex = true;
        ++i;
    }
    // Empty text, or a sign or prefix with no digits after it, is not a number.
    if (i == n)
        return std::nullopt;
    quint64 value = 0;
    // The limit is checked after every digit, so the value stays at most 0xFFFFFFFF before the
    // next multiply and can never overflow 64 bits.
    const quint64 limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    for (; i < n; ++i) {
        // Any character that is not a digit gives null, and so does a trailing blank; decimal text
        // also refuses the digits a to f.
        const int digit = HexDigitValue(text[i]);
        if (digit < 0 || (!hex && digit > 9))
            return std::nullopt;
        value = value * (hex ? 16 : 10) + static_cast<quint64>(digit);
        if (value > limit)
            return std::nullopt;
    }
    // Hexadecimal text names the 32 bits themselves.
    const auto bits = static_cast<quint32>(value);
    // Decimal text keeps its full 64-bit magnitude, so 2147483648 can be negated without overflow.
    const auto magnitude = static_cast<qint64>(hex ? static_cast<qint32>(bits) : static_cast<qint64>(value));
    return static_cast<int>(negative ? -magnitude : magnitude);
}

// --- sections

const QString* TMiniIni::TSection::Find(const QString& key) const
{
    // The pointer points into Slots; it is valid only until a later Set appends a slot or Compact
    // rebuilds the vector.
    const auto it = Index.constFind(Folded(key));
    return it == Index.cend() ? nullptr : &Slots[static_cast<size_t>(*it)].Line.Value;
}

void TMiniIni::TSection::Set(const QString& key, const QString& value)
{
    const QString folded = Folded(key);
    const auto it = Index.constFind(folded);
    if (it != Index.cend()) {
        // The first position stays; the spelling and the value are the latest ones.
        Slots[static_cast<size_t>(*it)].Line = TIniLine { key, value };
        return;
    }
    // A new key takes the next slot, and the index records that position.
    Index.insert(folded, static_cast<qsizetype>(Slots.size()));
    Slots.push_back(TSlot { TIniLine { key, value }, false });
}

void TMiniIni::TSection::Remove(const QString& key)
{
    const auto it = Index.constFind(Folded(key));
    if (it == Index.cend())
        return;
    TSlot& slot = Slots[static_cast<size_t>(*it)];
    // A hole keeps the positions of the later slots, so no entry of Index has to be renumbered.
    slot.Removed = true;
    slot.Line = {};
    Index.erase(it);
    // Compacts only after more than 16 removals, and only when holes make up more than half the
    // slots: 17 holes among 30 slots compact, 17 among 40 do not.
    if (++RemovedCount > 16 && RemovedCount * 2 > static_cast<qsizetype>(Slots.size()))
        Compact();
}

// Positions shift, so Index is rebuilt from the kept names. Set has already merged names that fold
// alike, so no kept name collides.
void TMiniIni::TSection::Compact()
{
    std::vector<TSlot> kept;
    kept.reserve(Slots.size() - static_cast<size_t>(RemovedCount));
    Index.clear();
    for (TSlot& slot : Slots) {
        if (slot.Removed)
            continue;
        Index.insert(Folded(slot.Line.Name), static_cast<qsizetype>(kept.size()));
        kept.push_back(std::move(slot));
    }
    Slots = std::move(kept);
    RemovedCount = 0;
}

const TMiniIni::TSection* TMiniIni::FindSection(const QString& name) const
{
    const auto it = FSectionIndex.constFind(Folded(name));
    return it == FSectionIndex.cend() ? nullptr : &FSections[static_cast<size_t>(*it)];
}

// The returned reference lasts only until another section is added, which may move FSections;
// ParseText fetches it again for every line.
TMiniIni::TSection& TMiniIni::FindOrAddSection(const QString& name)
{
    const QString folded = Folded(name);
    const auto it = FSectionIndex.constFind(folded);
    if (it != FSectionIndex.cend())
        return FSections[static_cast<size_t>(*it)];
    FSectionIndex.insert(folded, static_cast<qsizetype>(FSections.size()));
    FSections.push_back(TSection { name, {}, {}, 0 });
    return FSections.back();
}

// --- store

void TMiniIni::Clear()
{
    // Both are cleared together, so no index entry points past FSections.
    FSections.clear();
    FSectionIndex.clear();
}

bool TMiniIni::Parse(const QString& fileName)
{
    // Clears first, so a missing file leaves an empty store.
    Clear();
    if (!QFileInfo::exists(fileName))
        return false;
    ParseBytes(ReadWholeFile(fileName));
    return true;
}

void TMiniIni::ParseBytes(QByteArrayView bytes)
{
    ParseText(DecodeUtf8OrAnsiByContent(bytes));
}

// A lone CR, a lone LF or a CR LF pair each ends one line. For example, in "a=1\r\nb=2" the first
// line ends at 3, the LF at 4 is taken with it, and the next line starts at 5.
void TMiniIni::ParseText(QStringView text)
{
    Clear();
    // A header only names the section; the section comes into being with its first key, so an
    // empty section of the file disappears.
    QString current;
    qsizetype start = 0;
    const qsizetype n = text.size();
    // Uses "<=" so a last line without a line break is still read; after a trailing break, the
    // extra empty line is skipped.
    while (start <= n) {
        qsizetype end = start;
        while (end < n && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        const QString line = TrimControls(text.mid(start, end - start));
        if (end < n && text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n')
            ++end;
        start = end + 1;

        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        // A line such as "[a=b]" counts as a header; a lone "[" is too short and has no "=", so it
        // is ignored.
        if (line.size() >= 2 && line.startsWith(u'[') && line.endsWith(u']')) {
            current = FromOneLine(line.mid(1, line.size() - 2));
            continue;
        }
        // Splits at the first "=", so a value may itself contain "=".
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString name = FromOneLine(TrimControls(QStringView(line).left(eq)));
        const QString value = FromOneLine(TrimControls(QStringView(line).mid(eq + 1)));
        // The section is created only here, at its first key.
        TSection& section = FindOrAddSection(current);
        // An empty value removes any earlier line of that name, so a later line of the file
        // overrides earlier ones.
        if (value.isEmpty())
            section.Remove(name);
        else
            section.Set(name, value);
    }
}

QByteArray TMiniIni::ToBytes() const
{
    QString text;
    for (const TSection& section : FSections) {
        // Every section gets a header, even one whose lines were all removed, followed by its live
        // lines and one blank line.
        text += u'[' + OneLine(section.Name) + QStringLiteral("]\r\n");
        for (const TSection::TSlot& slot : section.Slots)
            if (!slot.Removed)
                text += OneLine(slot.Line.Name) + u'=' + OneLine(slot.Line.Value) + QStringLiteral("\r\n");
        text += QStringLiteral("\r\n");
    }
    return EncodeUtf8WithBom(text);
}

bool TMiniIni::Save(const QString& fileName) const
{
    WriteFileAtomically(fileName, ToBytes());
    return true;
}

QString TMiniIni::GetValue(const QString& section, const QString& key, const QString& defaultValue) const
{
    const TSection* s = FindSection(section);
    const QString* value = s ? s->Find(key) : nullptr;
    // A key stored with an empty value reads as absent.
    return value && !value->isEmpty() ? *value : defaultValue;
}

int TMiniIni::GetValue(const QString& section, const QString& key, int defaultValue) const
{
    const TSection* s = FindSection(section);
    const QString* value = s ? s->Find(key) : nullptr;
    if (!value)
        return defaultValue;
    // An empty or non-numeric value gives the default, just as a missing key does.
    return ParseInteger(*value).value_or(defaultValue);
}

bool TMiniIni::GetValue(const QString& section, const QString& key, bool defaultValue) const
{
    const TSection* s = FindSection(section);
    const QString* value = s ? s->Find(key) : nullptr;
    if (!value)
        return defaultValue;
    return ParseBoolean(*value).value_or(defaultValue);
}

void TMiniIni::SetValue(const QString& section, const QString& key, const QString& value)
{
    FindOrAddSection(section).Set(key, value);
}

void TMiniIni::SetValue(const QString& section, const QString& key, int value)
{
    // Writes decimal text, which ParseInteger reads back exactly.
    SetValue(section, key, QString::number(value));
}

void TMiniIni::SetValue(const QString& section, const QString& key, bool value)
{
    // "1" and "0" read back through the integer path of ParseBoolean.
    SetValue(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList TMiniIni::Sections() const
{
    QStringList names;
    names.reserve(static_cast<qsizetype>(FSections.size()));
    for (const TSection& section : FSections)
        names.append(section.Name);
    return names;
}

QList<TIniLine> TMiniIni::SectionLines(const QString& section) const
{
    QList<TIniLine> lines;
    if (const TSection* s = FindSection(section))
        for (const TSection::TSlot& slot : s->Slots)
            if (!slot.Removed)
                lines.append(slot.Line);
    return lines;
}

} // namespace qb
