/*
 * Tests the two-way mapping between shortcut text in a German key notation and QKeyCombination.
 * TextToShortCut reads text into an optional combination, and ShortCutToText writes a combination
 * back as text. The first test fixes which texts are read and which are rejected with nullopt. The
 * second checks that every name in the notation's own table reads back unchanged and stands for a
 * key of its own. The others fix the modifier order on writing, the empty result for keys the
 * notation cannot name, and the keyboard layout's names, including keypad keys and other spellings
 * that are normalised when written.
 */
#include "storage/ShortCut.h"

#include <QSet>

#include <gtest/gtest.h>

namespace qb {
namespace {

// Short aliases keep the case tables on one line each; they combine with | into
// Qt::KeyboardModifiers.
constexpr auto Shift = Qt::ShiftModifier;
constexpr auto Ctrl = Qt::ControlModifier;
constexpr auto Alt = Qt::AltModifier;

// Modifiers and key names are matched without regard to case, and a lowercase letter key still
// gives the uppercase Qt key. Rejected texts include a trailing plus, F25 beyond F24, F0 and a
// leading zero, a space after the plus, the English "Ctrl", a key before its modifier, a blank
// key, and "Num" without a single valid keypad key after one space.
TEST(ShortCut, ReadsModifiersInAnyOrderAndCase)
{
    // An Expected of nullopt means the text must be rejected, not read as a bare key or as
    // modifiers alone.
    struct {
        const char* Text;
        std::optional<QKeyCombination> Expected;
    } const cases[] = {
        { "Strg+F1", QKeyCombination(Ctrl, Qt::Key_F1) },
        { "Umsch+Strg+Alt+F24", QKeyCombination(Shift | Ctrl | Alt, Qt::Key_F24) },
        { "alt+STRG+umsch+x", QKeyCombination(Shift | Ctrl | Alt, Qt::Key_X) },
        { "Strg+p", QKeyCombination(Ctrl, Qt::Key_P) },
        { "P", QKeyCombination(Qt::NoModifier, Qt::Key_P) },
        { "Alt+7", QKeyCombination(Alt, Qt::Key_7) },
        { "Strg+RÜCK", QKeyCombination(Ctrl, Qt::Key_Backspace) },
        { "Umsch+Entf", QKeyCombination(Shift, Qt::Key_Delete) },
        { "f12", QKeyCombination(Qt::NoModifier, Qt::Key_F12) },
        // no shortcut
        { "", std::nullopt },
        { "Strg+", std::nullopt },
        { "Umsch+Strg+Alt+", std::nullopt },
        { "Strg+F25", std::nullopt },
        { "F0", std::nullopt },
        { "F01", std::nullopt },
        { "Strg+ F1", std::nullopt },
        { "Ctrl+F1", std::nullopt },
        { "Strg+Foo", std::nullopt },
        { "Strg+XY", std::nullopt },
        { "Strg+AB", QKeyCombination(Qt::ControlModifier, Qt::Key_Down) }, // "Ab" in other letters
        { "Strg+Ä", QKeyCombination(Qt::ControlModifier, Qt::Key_Adiaeresis) },
        { "F1+Strg", std::nullopt },
        { "Strg+ ", std::nullopt },
        { "Strg+\t", std::nullopt },
        { "Strg+€", std::nullopt },
        { "Strg+Num", std::nullopt },
        { "Strg+Num 10", std::nullopt },
        { "Strg+Num x", std::nullopt },
        { "Strg+Num1", std::nullopt },
    };
    // The optionals are compared whole, so a value where nullopt is expected fails too; streaming
    // c.Text names the failing case.
    for (const auto& c : cases)
        EXPECT_EQ(TextToShortCut(QString::fromUtf8(c.Text)), c.Expected) << c.Text;
}

TEST(ShortCut, EveryNamedKeyReadsBackFromItsText)
{
    // Besides the table's named keys, A, Z, 0 and 9 sit at the ends of the letter and digit
    // ranges, and F1, F9, F10 and F24 cover one-digit and two-digit function keys up to the
    // highest one read.
    const char* names[] = { "Rück", "Tab", "Esc", "Eingabe", "Leer", "BildAuf", "BildAb", "Ende", "Pos1",
        "Links", "Auf", "Rechts", "Ab", "Einfg", "Entf", "A", "Z", "0", "9", "F1", "F9", "F10", "F24" };
    // Only key codes are collected, so two names that read to the same key shrink the set.
    QSet<int> keys;
    for (const char* name : names) {
        // The modifiers are added so each name is read in a full shortcut, and the exact text is
        // then expected back, which also fixes the name's capitalisation.
        const QString text = QStringLiteral("Umsch+Alt+") + QString::fromUtf8(name);
        const auto keysOf = TextToShortCut(text);
        // ASSERT_TRUE returns from the test, so the dereferences below never see an empty
        // optional.
        ASSERT_TRUE(keysOf.has_value()) << name;
        keys.insert(keysOf->key());
        EXPECT_EQ(ShortCutToText(*keysOf), text);
    }
    // The cast is needed because QSet::size returns qsizetype and std::size returns size_t. With
    // 23 names, one collision would leave 22.
    EXPECT_EQ(keys.size(), static_cast<qsizetype>(std::size(names))) << "each name is a key of its own";
}

// Modifiers are always written as Umsch, Strg, Alt, whatever order the flags were combined in.
TEST(ShortCut, WritesModifiersInTheirFixedOrder)
{
    EXPECT_EQ(ShortCutToText(QKeyCombination(Alt | Shift | Ctrl, Qt::Key_Return)),
        QStringLiteral("Umsch+Strg+Alt+Eingabe"));
    EXPECT_EQ(
        ShortCutToText(QKeyCombination(Alt | Ctrl, Qt::Key_PageDown)), QStringLiteral("Strg+Alt+BildAb"));
    EXPECT_EQ(ShortCutToText(QKeyCombination(Ctrl, Qt::Key_F5)), QStringLiteral("Strg+F5"));
    EXPECT_EQ(ShortCutToText(QKeyCombination(Ctrl, Qt::Key_Print)), QStringLiteral("Strg+Druck"));
    // A key with no name in the notation yields an empty string rather than a partial text such as
    // "Strg+".
    EXPECT_EQ(ShortCutToText(QKeyCombination(Ctrl, Qt::Key_Menu)), QString())
        << "a key the notation cannot name";
    // Keypad digits are written as "Num n", but keypad Enter has no name, so it also yields an
    // empty string.
    EXPECT_EQ(ShortCutToText(QKeyCombination(Ctrl | Qt::KeypadModifier, Qt::Key_Enter)), QString());
}

// The names Windows copies of the program write for keys outside the notation's own table: the
// German keyboard layout's key names.
TEST(ShortCut, ReadsTheGermanLayoutsKeyNames)
{
    // Texts of the form "Num x" read with KeypadModifier added to the other modifiers.
    constexpr auto Num = Qt::KeypadModifier;
    struct {
        const char* Text;
        QKeyCombination Expected;
        const char* Written; // what is written back; empty: the text itself
    } const cases[] = {
        { "Strg+Pause", QKeyCombination(Ctrl, Qt::Key_Pause), "" },
        { "Strg+Druck", QKeyCombination(Ctrl, Qt::Key_Print), "" },
        { "Umsch+Rollen", QKeyCombination(Shift, Qt::Key_ScrollLock), "" },
        { "Strg+Num 0", QKeyCombination(Ctrl | Num, Qt::Key_0), "" },
        { "Strg+Num 1", QKeyCombination(Ctrl | Num, Qt::Key_1), "" },
        { "Alt+Num 9", QKeyCombination(Alt | Num, Qt::Key_9), "" },
        { "Strg+Num +", QKeyCombination(Ctrl | Num, Qt::Key_Plus), "" },
        { "Strg+Num -", QKeyCombination(Ctrl | Num, Qt::Key_Minus), "" },
        { "Strg+Num *", QKeyCombination(Ctrl | Num, Qt::Key_Asterisk), "" },
        { "Strg+Num /", QKeyCombination(Ctrl | Num, Qt::Key_Slash), "" },
        { "Strg+Num ,", QKeyCombination(Ctrl | Num, Qt::Key_Comma), "" },
        { "strg+NUM 5", QKeyCombination(Ctrl | Num, Qt::Key_5), "Strg+Num 5" },
        { "Strg+#", QKeyCombination(Ctrl, Qt::Key_NumberSign), "" },
        { "Strg++", QKeyCombination(Ctrl, Qt::Key_Plus), "" },
        { "Strg+-", QKeyCombination(Ctrl, Qt::Key_Minus), "" },
        { "Strg+,", QKeyCombination(Ctrl, Qt::Key_Comma), "" },
        { "Strg+.", QKeyCombination(Ctrl, Qt::Key_Period), "" },
        { "Strg+<", QKeyCombination(Ctrl, Qt::Key_Less), "" },
        { "Strg+^", QKeyCombination(Ctrl, Qt::Key_AsciiCircum), "" },
        { "Strg+´", QKeyCombination(Ctrl, Qt::Key_acute), "" },
        { "Strg+ß", QKeyCombination(Ctrl, Qt::Key_ssharp), "" },
        { "Strg+ü", QKeyCombination(Ctrl, Qt::Key_Udiaeresis), "Strg+Ü" },
        { "Strg+ö", QKeyCombination(Ctrl, Qt::Key_Odiaeresis), "Strg+Ö" },
        { "Strg+Ä", QKeyCombination(Ctrl, Qt::Key_Adiaeresis), "" },
        { "Umsch+Strg+Alt+=", QKeyCombination(Shift | Ctrl | Alt, Qt::Key_Equal), "" },
        // Other spellings of keys the notation's own table names.
        { "Strg+Rücktaste", QKeyCombination(Ctrl, Qt::Key_Backspace), "Strg+Rück" },
        { "Strg+Tabulator", QKeyCombination(Ctrl, Qt::Key_Tab), "Strg+Tab" },
        { "Strg+Leertaste", QKeyCombination(Ctrl, Qt::Key_Space), "Strg+Leer" },
        { "Strg+Bild auf", QKeyCombination(Ctrl, Qt::Key_PageUp), "Strg+BildAuf" },
        { "Strg+Bild ab", QKeyCombination(Ctrl, Qt::Key_PageDown), "Strg+BildAb" },
        { "Strg+Bild-nach-oben", QKeyCombination(Ctrl, Qt::Key_PageUp), "Strg+BildAuf" },
        { "Strg+Oben", QKeyCombination(Ctrl, Qt::Key_Up), "Strg+Auf" },
        { "Strg+Unten", QKeyCombination(Ctrl, Qt::Key_Down), "Strg+Ab" },
        { "Strg+Nach-oben", QKeyCombination(Ctrl, Qt::Key_Up), "Strg+Auf" },
        { "Strg+Nach-unten", QKeyCombination(Ctrl, Qt::Key_Down), "Strg+Ab" },
        { "Strg+Nach-links", QKeyCombination(Ctrl, Qt::Key_Left), "Strg+Links" },
        { "Strg+Nach-rechts", QKeyCombination(Ctrl, Qt::Key_Right), "Strg+Rechts" },
        { "Strg+Einfg", QKeyCombination(Ctrl, Qt::Key_Insert), "" },
        { "Strg+Entf", QKeyCombination(Ctrl, Qt::Key_Delete), "" },
        { "Strg+Pos1", QKeyCombination(Ctrl, Qt::Key_Home), "" },
        { "Strg+Ende", QKeyCombination(Ctrl, Qt::Key_End), "" },
        { "Strg+Eingabe", QKeyCombination(Ctrl, Qt::Key_Return), "" },
        { "Strg+Esc", QKeyCombination(Ctrl, Qt::Key_Escape), "" },
        { "Strg+Tab", QKeyCombination(Ctrl, Qt::Key_Tab), "" },
    };
    // Each case is read, compared, written, and read again.
    for (const auto& c : cases) {
        // SCOPED_TRACE tags every failure in this iteration with its text, including the ASSERT
        // below.
        SCOPED_TRACE(c.Text);
        const auto keys = TextToShortCut(QString::fromUtf8(c.Text));
        ASSERT_TRUE(keys.has_value());
        EXPECT_EQ(*keys, c.Expected);
        // An empty Written is detected by its first character. For example, "Strg+ü" must be
        // written as "Strg+Ü", while "Strg+Pause" must be written as itself.
        const QString written = QString::fromUtf8(*c.Written ? c.Written : c.Text);
        EXPECT_EQ(ShortCutToText(*keys), written);
        // The written text must be a fixed point. For example, "Strg+Bild auf" is written as
        // "Strg+BildAuf", which must read back to Ctrl+PageUp.
        EXPECT_EQ(TextToShortCut(written), keys) << "what is written reads back";
    }
}

} // namespace
} // namespace qb
