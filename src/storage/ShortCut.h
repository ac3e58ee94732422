#pragma once

#include <QKeyCombination>
#include <QString>

#include <optional>

namespace qb {

// The shortcut notation of the settings file: optional modifier prefixes "Umsch+" (Shift),
// "Strg+" (Ctrl) and "Alt+" in any order and letter case, then one key name: a letter or digit,
// "F1" to "F24", one of the German names "Rück", "Tab", "Esc", "Eingabe", "Leer", "BildAuf",
// "BildAb", "Ende", "Pos1", "Links", "Auf", "Rechts", "Ab", "Einfg", "Entf", or another key by
// the name the German keyboard layout gives it, as Windows copies of the program write it:
// "Pause", "Druck", "Rollen", "Num 0".."Num 9", "Num +", "Num -", "Num *", "Num /", "Num ,"
// (keypad keys carry Qt::KeypadModifier), any other single Latin-1 character ("#", "ß", "´",
// "^", "<", "ü"; Qt's key of that character), and the spellings "Rücktaste", "Tabulator",
// "Leertaste", "Bild auf", "Bild ab", "Oben", "Unten", "Nach-oben", "Nach-unten",
// "Nach-links", "Nach-rechts" and a few more. Text without a key, or with a key outside these,
// gives no shortcut.
std::optional<QKeyCombination> TextToShortCut(const QString& text);

// The text of a shortcut, modifiers in the order "Umsch+", "Strg+", "Alt+", then the key's
// first name above (so "Strg+Druck", "Strg+Num 1", "Strg+#"). Empty for a combination without a
// key the notation can name.
QString ShortCutToText(QKeyCombination keys);

} // namespace qb
