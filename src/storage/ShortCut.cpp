/*
 * Converts between the settings file's text notation for shortcuts and Qt key combinations, in
 * both directions. TextToShortCut strips the modifier prefixes and hands the rest to KeyFromName.
 * KeyFromName tries, in turn, a single character, a function key, a keypad key and finally the
 * name tables. ShortCutToText goes the other way: it picks a keypad, function-key, table or
 * character name, then puts the modifiers in front in the fixed order of KModifiers. Reading
 * searches all three name tables but writing uses only the first two, so read-only spellings are
 * accepted and never produced.
 */
#include "storage/ShortCut.h"

#include <algorithm>
#include <array>
#include <span>

namespace qb {

namespace {

// One spelling of a key. Name points at a UTF-16 literal so the tables can be constexpr.
struct TKeyName {
    const char16_t* Name;
    Qt::Key Key;
};

// The names of the notation's own table, in the spelling that is written.
constexpr std::array<TKeyName, 15> KNamedKeys = { {
    { u"Rück", Qt::Key_Backspace },
    { u"Tab", Qt::Key_Tab },
    { u"Esc", Qt::Key_Escape },
    { u"Eingabe", Qt::Key_Return },
    { u"Leer", Qt::Key_Space },
    { u"BildAuf", Qt::Key_PageUp },
    { u"BildAb", Qt::Key_PageDown },
    { u"Ende", Qt::Key_End },
    { u"Pos1", Qt::Key_Home },
    { u"Links", Qt::Key_Left },
    { u"Auf", Qt::Key_Up },
    { u"Rechts", Qt::Key_Right },
    { u"Ab", Qt::Key_Down },
    { u"Einfg", Qt::Key_Insert },
    { u"Entf", Qt::Key_Delete },
} };

// Other keys "by the keyboard layout's key name": what Windows copies of the program write for
// them with the German layout. The first name of a key is the one written.
constexpr std::array<TKeyName, 3> KLayoutKeys = { {
    { u"Pause", Qt::Key_Pause },
    { u"Druck", Qt::Key_Print },
    { u"Rollen", Qt::Key_ScrollLock },
} };

// Further spellings of the layout's key names that are read (never written).
constexpr std::array<TKeyName, 18> KReadOnlyNames = { {
    { u"Rücktaste", Qt::Key_Backspace },
    { u"Tabulator", Qt::Key_Tab },
    { u"Leertaste", Qt::Key_Space },
    { u"Bild auf", Qt::Key_PageUp },
    { u"Bild-auf", Qt::Key_PageUp },
    { u"Bild-nach-oben", Qt::Key_PageUp },
    { u"Bild ab", Qt::Key_PageDown },
    { u"Bild-ab", Qt::Key_PageDown },
    { u"Bild-nach-unten", Qt::Key_PageDown },
    { u"Oben", Qt::Key_Up },
    { u"Nach-oben", Qt::Key_Up },
    { u"Unten", Qt::Key_Down },
    { u"Nach-unten", Qt::Key_Down },
    { u"Nach-links", Qt::Key_Left },
    { u"Nach-rechts", Qt::Key_Right },
    { u"Einfügen", Qt::Key_Insert },
    { u"Rollen-Feststell", Qt::Key_ScrollLock },
    { u"Untbr", Qt::Key_Pause },
} };

// The keys of the numeric keypad: "Num " and the key's character ("Num 7", "Num +", "Num ,").
constexpr QStringView KNumPrefix = u"Num ";
// The characters after "Num " that name keypad operator keys. For these, each character's code
// equals Qt's key value, as for Key_Plus (0x2B) and Key_Comma (0x2C).
constexpr std::array<char16_t, 5> KNumOperators = { u'+', u'-', u'*', u'/', u',' };

// Searched in this order, so a key listed in several tables is found by its earliest entry.
// KReadOnlyNames only matters for names that no earlier table has.
const std::span<const TKeyName> KReadTables[] = { KNamedKeys, KLayoutKeys, KReadOnlyNames };
// Writing skips KReadOnlyNames, so Key_Backspace is written "Rück" even though "Rücktaste" is also
// read.
const std::span<const TKeyName> KWriteTables[] = { KNamedKeys, KLayoutKeys };

bool IsNumOperator(char16_t c)
{
    return std::find(KNumOperators.begin(), KNumOperators.end(), c) != KNumOperators.end();
}

struct TModifierName {
    const char16_t* Prefix;
    Qt::KeyboardModifier Modifier;
};

// Also the order in which the prefixes are written.
constexpr std::array<TModifierName, 3> KModifiers = { {
    { u"Umsch+", Qt::ShiftModifier },
    { u"Strg+", Qt::ControlModifier },
    { u"Alt+", Qt::AltModifier },
} };

// Qt names a key that types a Latin-1 character by that character, letters in upper case.
std::optional<Qt::Key> CharacterKey(QChar c)
{
    // Rejects space and control characters (space is named "Leer" in the table), DEL through
    // no-break space, and anything beyond Latin-1.
    const char16_t u = c.unicode();
    if (u <= u' ' || (u >= 0x7F && u <= 0xA0) || u > 0xFF)
        return std::nullopt;
    // For "a" (0x61) this gives 0x41, which is Qt::Key_A, so "a" and "A" read as the same key.
    const char16_t upper = c.toUpper().unicode();
    return static_cast<Qt::Key>(upper <= 0xFF ? upper : u); // "ß", "ÿ" and "µ" stay themselves
}

std::optional<QKeyCombination> KeyFromName(QStringView name)
{
    // A one-character name is only ever a character key or nothing; a lone "F" or a digit never
    // reaches the tables.
    if (name.size() == 1) {
        if (const auto key = CharacterKey(name[0]))
            return QKeyCombination(*key);
        return std::nullopt;
    }
    // Two or three characters with F in either case, and no leading zero, so "F07" and "F0" are
    // not function keys.
    if (name.size() >= 2 && name.size() <= 3 && (name[0] == u'F' || name[0] == u'f') && name[1] != u'0') {
        int number = 0;
        for (QChar c : name.mid(1))
            number = c.isDigit() && c.unicode() < 0x80 ? number * 10 + (c.unicode() - u'0') : -1000;
        if (number >= 1 && number <= 24)
            return QKeyCombination(static_cast<Qt::Key>(Qt::Key_F1 + number - 1));
    }
    // Exactly "Num " plus one character, with the prefix in any case. The character's code is used
    // directly as the key, so "num 7" gives Key_7 with KeypadModifier.
    if (name.size() == KNumPrefix.size() + 1 && name.startsWith(KNumPrefix, Qt::CaseInsensitive)) {
        const char16_t c = name.back().unicode();
        if ((c >= u'0' && c <= u'9') || IsNumOperator(c))
            return QKeyCombination(Qt::KeypadModifier, static_cast<Qt::Key>(c));
    }
    // The comparison ignores case, so "ENTF" and "entf" both give Key_Delete.
    for (const std::span<const TKeyName> table : KReadTables)
        for (const TKeyName& entry : table)
            if (name.compare(QStringView(entry.Name), Qt::CaseInsensitive) == 0)
                return QKeyCombination(entry.Key);
    return std::nullopt;
}

} // namespace

std::optional<QKeyCombination> TextToShortCut(const QString& text)
{
    QStringView rest(text);
    Qt::KeyboardModifiers modifiers;
    // Passes repeat until one finds no prefix, so prefixes may come in any order and a repeated
    // one is absorbed. For "strg+umsch+A", the first pass takes Strg and the second takes Umsch,
    // leaving "A".
    for (bool found = true; found;) {
        found = false;
        for (const TModifierName& m : KModifiers) {
            const QStringView prefix(m.Prefix);
            if (rest.startsWith(prefix, Qt::CaseInsensitive)) {
                modifiers |= m.Modifier;
                rest = rest.mid(prefix.size());
                found = true;
            }
        }
    }
    // An empty rest, as for "Strg+" alone, matches no name and gives no shortcut.
    const auto key = KeyFromName(rest);
    if (!key)
        return std::nullopt;
    // Merges in the KeypadModifier that KeyFromName sets for "Num" keys.
    return QKeyCombination(modifiers | key->keyboardModifiers(), key->key());
}

QString ShortCutToText(QKeyCombination keys)
{
    const Qt::Key key = keys.key();
    // Keys above 0xFF, such as the function keys, get code 0, which matches neither a keypad
    // character nor a character key.
    const char16_t code = key <= 0xFF ? static_cast<char16_t>(key) : 0;
    QString name;
    // A keypad combination whose key is not a digit or operator gets no name, so the whole result
    // is empty.
    if (keys.keyboardModifiers().testFlag(Qt::KeypadModifier)) {
        if ((code >= u'0' && code <= u'9') || IsNumOperator(code))
            name = KNumPrefix + QChar(code);
    } else if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
        // Key_F12 gives "F" + "12".
        name = u'F' + QString::number(key - Qt::Key_F1 + 1);
    } else {
        for (const std::span<const TKeyName> table : KWriteTables)
            for (const TKeyName& entry : table)
                if (name.isEmpty() && entry.Key == key)
                    name = QString::fromUtf16(entry.Name);
        // A character is written only if CharacterKey maps it back to this very key. So Key_A is
        // written "A", but a key value of 0x61 gets no name, because CharacterKey turns 'a' into
        // 0x41.
        if (name.isEmpty() && code != 0 && CharacterKey(QChar(code)) == key)
            name = QChar(code);
    }
    if (name.isEmpty())
        return {};
    QString text;
    // Only these three modifiers become text; others, such as Meta, are left out of the result.
    for (const TModifierName& m : KModifiers)
        if (keys.keyboardModifiers().testFlag(m.Modifier))
            text += QString::fromUtf16(m.Prefix);
    return text + name;
}

} // namespace qb
