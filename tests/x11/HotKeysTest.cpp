// Global hot keys reach the program while another program's window has the focus.
#include "ClientWindow.h"

#include "platform/linux/LinuxHotKeys.h"
#include "platform/linux/X11.h"
#include "storage/ShortCut.h"
#include "support/Process.h"
#include "support/Wait.h"

#include <X11/keysym.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace qb {
namespace {

// Presses and releases the named combination through xdotool; OutputOf returns only once the tool
// has finished.
void Press(const char* keys)
{
    test::OutputOf(QStringLiteral("xdotool"), { QStringLiteral("key"), QString::fromLatin1(keys) });
}

class LinuxHotKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Gives the focus to a separate client window, so every press in these tests must arrive
        // through global grabs rather than through a focused window of the test.
        ASSERT_NE(Other.Id(), 0u);
        ASSERT_TRUE(Other.Activate());
        // Records every activation id in arrival order.
        QObject::connect(&Keys, &IHotKeys::Activated, [this](int id) { Activated << id; });
    }
    // Waits for `id`; what came before it is in Activated as well (X events keep their order).
    bool WaitForActivation(int id)
    {
        return test::WaitFor([&] { return Activated.contains(id); });
    }

    test::TClientWindow Other { test::UniqueTitle("focus") };
    LinuxHotKeys Keys;
    QList<int> Activated;
};

TEST_F(LinuxHotKeysTest, PressWhileAnotherWindowHasTheFocus)
{
    ASSERT_TRUE(Keys.Register(0, QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_K)));
    ASSERT_TRUE(Keys.Register(7, QKeyCombination(Qt::ShiftModifier | Qt::ControlModifier, Qt::Key_F11)));
    Press("ctrl+alt+k");
    ASSERT_TRUE(WaitForActivation(0));
    Press("shift+ctrl+F11");
    ASSERT_TRUE(WaitForActivation(7));
    // Exactly 0 and then 7, with nothing extra.
    EXPECT_EQ(Activated, (QList<int> { 0, 7 }));

    // Other modifiers make another combination.
    Press("ctrl+k");
    Press("ctrl+alt+shift+k");
    Press("ctrl+alt+k");
    // Ctrl+K and Ctrl+Alt+Shift+K must not trigger id 0. After the third press exactly one more
    // activation is expected, and because X events keep their order, any wrong activation would
    // already be in the list.
    ASSERT_TRUE(test::WaitFor([&] { return Activated.size() == 3; }));
    EXPECT_EQ(Activated, (QList<int> { 0, 7, 0 }));
}

TEST_F(LinuxHotKeysTest, LockKeysDoNotMatter)
{
    ASSERT_TRUE(Keys.Register(3, QKeyCombination(Qt::ControlModifier, Qt::Key_F8)));
    // Num_Lock and Caps_Lock toggle, so the three Ctrl+F8 presses happen with Num Lock on, with
    // Caps Lock on, and with both on. The last two presses turn both locks off again.
    Press("Num_Lock");
    Press("ctrl+F8");
    Press("Num_Lock");
    Press("Caps_Lock");
    Press("ctrl+F8");
    Press("Num_Lock");
    Press("ctrl+F8");
    Press("Num_Lock");
    Press("Caps_Lock");
    // Expects one activation for each of the three Ctrl+F8 presses.
    EXPECT_TRUE(test::WaitFor([&] { return Activated.size() == 3; }));
}

TEST_F(LinuxHotKeysTest, UnregisteredAndReplacedKeysAreFreed)
{
    ASSERT_TRUE(Keys.Register(1, QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_P)));
    ASSERT_TRUE(Keys.Register(2, QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_O)));
    // Releases the Ctrl+Alt+P grab.
    Keys.Unregister(1);
    // Registering an id again replaces its combination.
    ASSERT_TRUE(Keys.Register(2, QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_U)));
    Press("ctrl+alt+p");
    Press("ctrl+alt+o");
    Press("ctrl+alt+u");
    ASSERT_TRUE(WaitForActivation(2));
    // Neither P nor the replaced O fires; only U does.
    EXPECT_EQ(Activated, QList<int> { 2 });
}

TEST_F(LinuxHotKeysTest, CombinationHeldByAnotherProgramIsRefused)
{
    // Another client grabs Ctrl+Alt+J (with and without Num Lock) first.
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    // A second connection to the X server acts as the other program.
    ASSERT_FALSE(xcb_connection_has_error(other));
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(other);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, XK_j);
    ASSERT_NE(codes, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    // Control and Mod1, the modifier the program's Alt combinations are expected to grab with.
    const quint16 mods = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
    xcb_generic_error_t* error = xcb_request_check(other,
        xcb_grab_key_checked(other, 1, root, mods, codes[0], XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    // A null error means the other connection now holds the grab.
    ASSERT_EQ(error, nullptr);

    // While the other client holds the combination, the program's own grab fails, so Register
    // returns false.
    EXPECT_FALSE(Keys.Register(4, QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_J)));
    // Another combination is not disturbed by the failure.
    EXPECT_TRUE(Keys.Register(5, QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_L)));

    std::free(codes);
    xcb_key_symbols_free(symbols);
    // Disconnecting makes the X server release that connection's grabs.
    xcb_disconnect(other);
    // Once the other program has let go, the combination is free.
    EXPECT_TRUE(test::WaitFor(
        [&] { return Keys.Register(4, QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_J)); }));
    Press("ctrl+alt+j");
    EXPECT_TRUE(WaitForActivation(4));
}

// Whether some client holds a grab of `keycode` with `mods` on the root window: a grab from a
// connection of our own is refused then.
bool HeldByAnother(xcb_connection_t* probe, xcb_keycode_t keycode, quint16 mods)
{
    // The grab is tried on the first screen's root window, where the program's own grabs are
    // expected.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(probe)).data->root;
    xcb_generic_error_t* error = xcb_request_check(
        probe, xcb_grab_key_checked(probe, 1, root, mods, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    if (!error) {
        // The probe's grab succeeded, so it is released at once to leave the key free for the next
        // check.
        xcb_ungrab_key(probe, keycode, root, mods);
        xcb_flush(probe);
        return false;
    }
    // The error reply is allocated by xcb and freed here.
    std::free(error);
    return true;
}

TEST_F(LinuxHotKeysTest, GrabFollowsTheKeyToItsNewKeycode)
{
    // F9 moves from keycode 75 to the unused keycode 93 of the virtual keyboard, and back.
    const auto xmodmap = [](const QStringList& expressions) {
        QStringList args;
        for (const QString& e : expressions)
            args << QStringLiteral("-e") << e;
        test::OutputOf(QStringLiteral("xmodmap"), args);
    };
    // Saves keycode 75's line from xmodmap -pke; fed back to xmodmap as an expression, that line
    // restores the key's symbols.
    const QString original = test::OutputOf(QStringLiteral("sh"),
        { QStringLiteral("-c"), QStringLiteral("xmodmap -pke | grep '^keycode  75 '") });
    ASSERT_TRUE(original.contains(QStringLiteral("F9"))) << original.toStdString();
    struct TRestore {
        std::function<void()> Undo;
        // Runs at scope exit, including when an ASSERT returns early: it clears keycode 93 and
        // reapplies the saved line for 75.
        ~TRestore() { Undo(); }
    } restore { [&] { xmodmap({ QStringLiteral("keycode  93 ="), original }); } };

    xcb_connection_t* probe = xcb_connect(nullptr, nullptr);
    const quint16 mods = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
    ASSERT_TRUE(Keys.Register(6, QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_F9)));
    // After registration, the program's Ctrl+Alt grab on keycode 75 makes the probe's grab fail.
    EXPECT_TRUE(HeldByAnother(probe, 75, mods));

    xmodmap({ QStringLiteral("keycode  75 ="), QStringLiteral("keycode  93 = F9") });
    EXPECT_TRUE(
        test::WaitFor([&] { return HeldByAnother(probe, 93, mods) && !HeldByAnother(probe, 75, mods); }));
    Press("ctrl+alt+F9");
    EXPECT_TRUE(WaitForActivation(6));
    xcb_disconnect(probe);
}

TEST_F(LinuxHotKeysTest, KeysAsWindowsCopiesNameThemOnTheGermanLayout)
{
    // The layout the file's key names come from; restored afterwards.
    const QString query = test::OutputOf(QStringLiteral("setxkbmap"), { QStringLiteral("-query") });
    if (!query.contains(QStringLiteral("layout:")))
        GTEST_SKIP() << "setxkbmap cannot query the keyboard";
    QStringList restoreArgs;
    for (const QString& line : query.split(u'\n')) {
        // Query lines look like "layout:     us"; key is the part before the colon and value the
        // rest, both trimmed, giving "-layout us".
        const QString key = line.section(u':', 0, 0).trimmed();
        const QString value = line.section(u':', 1).trimmed();
        if (key == QStringLiteral("rules") || key == QStringLiteral("model")
            || key == QStringLiteral("layout") || key == QStringLiteral("variant"))
            restoreArgs << u'-' + key << value;
    }
    struct TRestore {
        QStringList Args;
        ~TRestore() { test::OutputOf(QStringLiteral("setxkbmap"), Args); }
    } restore { restoreArgs };
    // Switches to the German layout; the query afterwards confirms the switch took effect.
    test::OutputOf(QStringLiteral("setxkbmap"), { QStringLiteral("-layout"), QStringLiteral("de") });
    ASSERT_TRUE(test::OutputOf(QStringLiteral("setxkbmap"), { QStringLiteral("-query") })
                    .contains(QStringLiteral("de")));

    // A keyboard map read after the change.
    LinuxHotKeys keys;
    QList<int> activated;
    // Activations of this separate instance are recorded apart from the fixture's.
    QObject::connect(&keys, &IHotKeys::Activated, [&](int id) { activated << id; });

    // The keys are pressed by keycode: the key that has the symbol on its first level (xdotool
    // might choose another key that carries it on a higher level).
    xcb_connection_t* probe = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(probe));
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(probe);
    // Returns the first keycode whose level-0 symbol is sym, or 0 if there is none. The list from
    // xcb ends with XCB_NO_SYMBOL and is freed here.
    const auto keyOf = [&](xcb_keysym_t sym) -> xcb_keycode_t {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, sym);
        xcb_keycode_t found = 0;
        for (xcb_keycode_t* code = codes; code && *code != XCB_NO_SYMBOL; ++code)
            if (!found && xcb_key_symbols_get_keysym(symbols, *code, 0) == sym)
                found = *code;
        std::free(codes);
        return found;
    };
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(probe)).data->root;
    const xcb_keycode_t control = keyOf(XK_Control_L);
    const auto pressWithControl = [&](xcb_keycode_t key) {
        // XTest presses Control, presses and releases the key, then releases Control; all four
        // fake events go out with one flush.
        xcb_test_fake_input(probe, XCB_KEY_PRESS, control, XCB_CURRENT_TIME, root, 0, 0, 0);
        xcb_test_fake_input(probe, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, root, 0, 0, 0);
        xcb_test_fake_input(probe, XCB_KEY_RELEASE, key, XCB_CURRENT_TIME, root, 0, 0, 0);
        xcb_test_fake_input(probe, XCB_KEY_RELEASE, control, XCB_CURRENT_TIME, root, 0, 0, 0);
        xcb_flush(probe);
    };

    const struct {
        const char* Text;
        xcb_keysym_t Key; // the first symbol of the key meant
    } cases[] = {
        { "Strg+Pause", XK_Pause },
        { "Strg+Druck", XK_Print },
        { "Strg+Num 1", XK_KP_End },
        { "Strg+Num +", XK_KP_Add },
        { "Strg+Num ,", XK_KP_Delete },
        { "Strg+Num /", XK_KP_Divide },
        { "Strg+#", XK_numbersign },
        { "Strg+^", XK_dead_circumflex },
        { "Strg+\xC2\xB4", XK_dead_acute },
        { "Strg+\xC3\x9F", XK_ssharp },
        { "Strg+\xC3\xBC", XK_udiaeresis },
        { "Strg+<", XK_less },
        { "Strg++", XK_plus },
        { "Strg+-", XK_minus },
    };
    int id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        const xcb_keycode_t key = keyOf(c.Key);
        ASSERT_NE(key, 0);
        // TextToShortCut parses the German key name, as the file stores it, into a key
        // combination.
        const auto combination = TextToShortCut(QString::fromUtf8(c.Text));
        ASSERT_TRUE(combination.has_value());
        ASSERT_TRUE(keys.Register(id, *combination));
        // The grab must be on the keycode that carries the symbol on its first level, with Control
        // only.
        EXPECT_TRUE(HeldByAnother(probe, key, XCB_MOD_MASK_CONTROL)) << "the key itself is grabbed";
        pressWithControl(key);
        EXPECT_TRUE(test::WaitFor([&] { return activated.contains(id); }));
        // Unregistering before the next case keeps earlier grabs from matching later presses.
        keys.Unregister(id);
        ++id;
    }
    // id counts the cases, so this checks for exactly one activation each.
    EXPECT_EQ(activated.size(), id) << "each key once";
    xcb_key_symbols_free(symbols);
    xcb_disconnect(probe);
}

TEST(LinuxHotKeysKeys, KeysWithoutAnX11KeyCannotBeRegistered)
{
    LinuxHotKeys keys;
    // Key_unknown and Key_Launch0 are expected to have no X key to grab, so Register returns
    // false.
    EXPECT_FALSE(keys.Register(0, QKeyCombination(Qt::ControlModifier, Qt::Key_unknown)));
    EXPECT_FALSE(keys.Register(0, QKeyCombination(Qt::ControlModifier, Qt::Key_Launch0)));
}

} // namespace
} // namespace qb
