/*
 * Answers questions about the keyboard, buttons and pointer by asking the X server over xcb, and
 * types a paste chord through XTEST. Each query sends a request and waits for its reply; when
 * there is no connection or no reply, Qt's own view of modifiers, buttons and cursor stands in.
 * Key codes for the few Qt keys KeysymOf knows are looked up once per key and kept in FKeycodes,
 * and the native event filter empties that cache when the server announces a new keyboard mapping,
 * so the next Keycode call looks the key up again.
 */
#include "platform/linux/LinuxInput.h"

#include "platform/linux/X11.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

#include <X11/keysym.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <memory>

namespace qb {

namespace {

// xcb hands out replies and key code lists as malloc'd memory that the caller must give back with
// std::free; TReply ties that to scope.
struct TFree {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using TReply = std::unique_ptr<T, TFree>;

struct TSymbolsFree {
    void operator()(xcb_key_symbols_t* s) const { xcb_key_symbols_free(s); }
};

// Of every key code that produces the keysym, only the first is taken; a null list (no key gives
// that keysym) yields XCB_NO_SYMBOL, which every caller reads as "no key".
xcb_keycode_t FirstKeycode(xcb_key_symbols_t* symbols, xcb_keysym_t keysym)
{
    TReply<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(symbols, keysym));
    return codes ? codes.get()[0] : xcb_keycode_t(XCB_NO_SYMBOL);
}

} // namespace

namespace {

// Button 1 is read as the left button and button 3 as the right; button 2 is not carried into the
// state.
TInputState StateFromMask(quint16 mask)
{
    TInputState state;
    state.Shift = mask & XCB_KEY_BUT_MASK_SHIFT;
    // The Lock modifier is set while Caps Lock is toggled on, not while its key is held.
    state.CapsLockOn = mask & XCB_KEY_BUT_MASK_LOCK;
    state.Ctrl = mask & XCB_KEY_BUT_MASK_CONTROL;
    state.Alt = mask & XCB_KEY_BUT_MASK_MOD_1;
    state.LeftButton = mask & XCB_KEY_BUT_MASK_BUTTON_1;
    state.RightButton = mask & XCB_KEY_BUT_MASK_BUTTON_3;
    return state;
}

// Qt's view when the server cannot be asked.
TInputState QtState()
{
    TInputState state;
    const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    state.Shift = mods & Qt::ShiftModifier;
    state.Ctrl = mods & Qt::ControlModifier;
    state.Alt = mods & Qt::AltModifier;
    state.LeftButton = buttons & Qt::LeftButton;
    state.RightButton = buttons & Qt::RightButton;
    return state;
}

// The keymap is a 256-bit set, one bit per key code: code 38 is byte 4, bit 6 (38 / 8 = 4, 38 % 8
// = 6). A null reply or code 0 reads as not held.
bool KeyInKeymap(const xcb_query_keymap_reply_t* keymap, quint8 code)
{
    return keymap && code != 0 && (keymap->keys[code / 8] & (1 << (code % 8)));
}

} // namespace

// The query is made on the root window, so the mask covers the whole screen whatever window the
// pointer is over.
TInputState LinuxInput::State() const
{
    xcb_connection_t* c = x11::Connection();
    TReply<xcb_query_pointer_reply_t> pointer(
        c ? xcb_query_pointer_reply(c, xcb_query_pointer(c, x11::Root(c)), nullptr) : nullptr);
    return pointer ? StateFromMask(pointer->mask) : QtState();
}

QPoint LinuxInput::PointerPos() const
{
    xcb_connection_t* c = x11::Connection();
    TReply<xcb_query_pointer_reply_t> pointer(
        c ? xcb_query_pointer_reply(c, xcb_query_pointer(c, x11::Root(c)), nullptr) : nullptr);
    return pointer ? QPoint(pointer->root_x, pointer->root_y) : QCursor::pos();
}

namespace {

// The keysym of the few Qt keys the bar asks about; 0 for others.
xcb_keysym_t KeysymOf(int key)
{
    // Qt's F1 to F35 and X's F1 to F35 both run consecutively, so F5 maps to XK_F1 + 4.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return XK_F1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Pause:
        return XK_Pause;
    case Qt::Key_Up:
        return XK_Up;
    case Qt::Key_Down:
        return XK_Down;
    case Qt::Key_Left:
        return XK_Left;
    case Qt::Key_Right:
        return XK_Right;
    case Qt::Key_Space:
        return XK_space;
    case Qt::Key_Escape:
        return XK_Escape;
    default:
        return 0;
    }
}

} // namespace

// The filter is installed only when an application exists, so the object can be made without one;
// the destructor removes it on the same condition.
LinuxInput::LinuxInput()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installNativeEventFilter(this);
}

LinuxInput::~LinuxInput()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

// The top bit of response_type marks events sent by another client, so it is masked off before the
// comparison. Returning false leaves every event to Qt as usual.
bool LinuxInput::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType == "xcb_generic_event_t"
        && (static_cast<xcb_generic_event_t*>(message)->response_type & 0x7f) == XCB_MAPPING_NOTIFY)
        FKeycodes.clear();
    return false;
}

// The cache stores 0 for a key the keyboard lacks, so a missing key is not looked up again until
// the mapping changes. The keyboard mapping fetched on a miss is freed right after the lookup.
quint8 LinuxInput::Keycode(int key) const
{
    xcb_connection_t* c = x11::Connection();
    const xcb_keysym_t keysym = KeysymOf(key);
    if (!c || keysym == 0)
        return 0;
    auto known = FKeycodes.constFind(key);
    if (known == FKeycodes.cend()) {
        std::unique_ptr<xcb_key_symbols_t, TSymbolsFree> symbols(xcb_key_symbols_alloc(c));
        const xcb_keycode_t code = FirstKeycode(symbols.get(), keysym);
        known = FKeycodes.insert(key, code == XCB_NO_SYMBOL ? 0 : quint8(code));
    }
    return *known;
}

bool LinuxInput::KeyHeld(int key) const
{
    const quint8 code = Keycode(key);
    if (code == 0)
        return false;
    xcb_connection_t* c = x11::Connection();
    TReply<xcb_query_keymap_reply_t> keymap(xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr));
    return KeyInKeymap(keymap.get(), code);
}

TInputSample LinuxInput::Sample(int key) const
{
    xcb_connection_t* c = x11::Connection();
    if (!c)
        return IInput::Sample(key);
    const quint8 code = Keycode(key);
    // Both questions go out before either answer is awaited, so the server answers them
    // together: one wake-up of the connection instead of one per question.
    const xcb_query_pointer_cookie_t pointerAsked = xcb_query_pointer(c, x11::Root(c));
    // Left zeroed and never awaited when the key has no code; KeyInKeymap then gets a null keymap
    // and answers false.
    xcb_query_keymap_cookie_t keymapAsked {};
    if (code != 0)
        keymapAsked = xcb_query_keymap(c);
    TReply<xcb_query_pointer_reply_t> pointer(xcb_query_pointer_reply(c, pointerAsked, nullptr));
    TReply<xcb_query_keymap_reply_t> keymap(
        code != 0 ? xcb_query_keymap_reply(c, keymapAsked, nullptr) : nullptr);
    TInputSample sample;
    sample.Pointer = pointer ? QPoint(pointer->root_x, pointer->root_y) : QCursor::pos();
    sample.State = pointer ? StateFromMask(pointer->mask) : QtState();
    sample.KeyHeld = KeyInKeymap(keymap.get(), code);
    return sample;
}

// Nothing is sent without a connection, without the XTEST extension, or when the keyboard has no
// Control_L or v key.
void LinuxInput::SendPasteChord()
{
    xcb_connection_t* c = x11::Connection();
    if (!c)
        return;
    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(c, &xcb_test_id);
    if (!xtest || !xtest->present)
        return;
    std::unique_ptr<xcb_key_symbols_t, TSymbolsFree> symbols(xcb_key_symbols_alloc(c));
    if (!symbols)
        return;
    const auto fake = [&](quint8 type, xcb_keycode_t code) {
        if (code != XCB_NO_SYMBOL)
            xcb_test_fake_input(c, type, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    };

    // A modifier still down would combine with the synthetic chord (Shift+Ctrl+V, Alt+Ctrl+V), so
    // each one the keymap shows pressed gets a fake release first; keys that are up get no event.
    TReply<xcb_query_keymap_reply_t> keymap(xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr));
    if (keymap) {
        for (xcb_keysym_t sym : { XK_Shift_L, XK_Shift_R, XK_Alt_L, XK_Alt_R, XK_Meta_L, XK_Meta_R,
                 XK_Super_L, XK_Super_R, XK_ISO_Level3_Shift }) {
            const xcb_keycode_t code = FirstKeycode(symbols.get(), sym);
            if (code != XCB_NO_SYMBOL && (keymap->keys[code / 8] >> (code % 8)) & 1)
                fake(XCB_KEY_RELEASE, code);
        }
    }
    const xcb_keycode_t ctrl = FirstKeycode(symbols.get(), XK_Control_L);
    const xcb_keycode_t v = FirstKeycode(symbols.get(), XK_v);
    if (ctrl == XCB_NO_SYMBOL || v == XCB_NO_SYMBOL)
        return;
    // Press Ctrl, press V, release V, release Ctrl forms one chord; the flush is needed because
    // none of these requests waits for a reply that would send them.
    fake(XCB_KEY_PRESS, ctrl);
    fake(XCB_KEY_PRESS, v);
    fake(XCB_KEY_RELEASE, v);
    fake(XCB_KEY_RELEASE, ctrl);
    xcb_flush(c);
}

} // namespace qb
