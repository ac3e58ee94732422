/*
 * Registers global hot keys on the X server through xcb key grabs on the root window and reports
 * their presses by id. Register turns a Qt key combination into a keycode and an X modifier mask,
 * grabs it once for each lock-key variant, and records it in FGrabs. nativeEventFilter then
 * matches key presses against FGrabs and emits Activated from the event loop. On a keyboard or
 * modifier mapping change it drops every grab and the cached lock variants, then grabs each key
 * again. FSymbols, the xcb key symbol table, exists only with a display and must be set before any
 * grab.
 */
#include "platform/linux/LinuxHotKeys.h"

#include "platform/linux/X11.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMetaObject>

#include <X11/keysym.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>

namespace qb {

namespace {

// Debug output goes here only, for grabs the server refused.
Q_LOGGING_CATEGORY(lcHotKeys, "quillbar.hotkeys")

constexpr quint16 KUsedModifiers
    = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

// xcb replies and keycode lists are allocated with malloc and must be released with free.
struct TFree {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using TReply = std::unique_ptr<T, TFree>;

// Letters map to their lower-case keysym, which is the one on a key's base level, because Latin-1
// keysyms equal their code points; Qt::Key_A (0x41) gives 0x61. F-keys keep their offset, so
// Key_F5 gives XK_F1 + 4.
xcb_keysym_t KeySym(Qt::Key key)
{
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return XK_F1 + (key - Qt::Key_F1);
    if (key >= Qt::Key_Space && key <= Qt::Key_ydiaeresis)
        return QChar(char16_t(key)).toLower().unicode();
    switch (key) {
    case Qt::Key_Escape:
        return XK_Escape;
    case Qt::Key_Tab:
        return XK_Tab;
    case Qt::Key_Backspace:
        return XK_BackSpace;
    case Qt::Key_Return:
        return XK_Return;
    case Qt::Key_Enter:
        return XK_KP_Enter;
    case Qt::Key_Insert:
        return XK_Insert;
    case Qt::Key_Delete:
        return XK_Delete;
    case Qt::Key_Pause:
        return XK_Pause;
    case Qt::Key_Print:
        return XK_Print;
    case Qt::Key_Home:
        return XK_Home;
    case Qt::Key_End:
        return XK_End;
    case Qt::Key_Left:
        return XK_Left;
    case Qt::Key_Up:
        return XK_Up;
    case Qt::Key_Right:
        return XK_Right;
    case Qt::Key_Down:
        return XK_Down;
    case Qt::Key_PageUp:
        return XK_Prior;
    case Qt::Key_PageDown:
        return XK_Next;
    case Qt::Key_Menu:
        return XK_Menu;
    case Qt::Key_ScrollLock:
        return XK_Scroll_Lock;
    default:
        return XCB_NO_SYMBOL;
    }
}

// The key of the numeric keypad that types this character, or none.
xcb_keysym_t KeypadSym(Qt::Key key)
{
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return XK_KP_0 + (key - Qt::Key_0);
    switch (key) {
    case Qt::Key_Plus:
        return XK_KP_Add;
    case Qt::Key_Minus:
        return XK_KP_Subtract;
    case Qt::Key_Asterisk:
        return XK_KP_Multiply;
    case Qt::Key_Slash:
        return XK_KP_Divide;
    case Qt::Key_Comma:
        return XK_KP_Separator;
    case Qt::Key_Period:
        return XK_KP_Decimal;
    case Qt::Key_Enter:
        return XK_KP_Enter;
    default:
        return XCB_NO_SYMBOL;
    }
}

// The symbols to look the key up by, best first. A keypad key is found by its keypad symbol
// (the decimal key types a comma on some layouts, a point on others). A character that a layout
// types with a dead key ("^" and "´" on the German one) is found by the dead key too.
QList<xcb_keysym_t> KeySyms(QKeyCombination keys)
{
    const Qt::Key key = keys.key();
    // Only keypad symbols count with the keypad modifier. Keypad comma and period try both
    // separator and decimal, asked-for one first, since layouts differ in which one the key types.
    // Any other key without a keypad symbol yields XCB_NO_SYMBOL alone, and Grab then fails.
    if (keys.keyboardModifiers().testFlag(Qt::KeypadModifier)) {
        const xcb_keysym_t sym = KeypadSym(key);
        if (key == Qt::Key_Comma || key == Qt::Key_Period)
            return { sym,
                key == Qt::Key_Comma ? xcb_keysym_t(XK_KP_Decimal) : xcb_keysym_t(XK_KP_Separator) };
        return { sym };
    }
    QList<xcb_keysym_t> syms { KeySym(key) };
    switch (key) {
    case Qt::Key_AsciiCircum:
        syms << XK_dead_circumflex;
        break;
    case Qt::Key_acute:
        syms << XK_dead_acute;
        break;
    case Qt::Key_QuoteLeft:
        syms << XK_dead_grave;
        break;
    case Qt::Key_AsciiTilde:
        syms << XK_dead_tilde;
        break;
    case Qt::Key_diaeresis:
        syms << XK_dead_diaeresis;
        break;
    case Qt::Key_cedilla:
        syms << XK_dead_cedilla;
        break;
    case Qt::Key_degree:
        syms << XK_dead_abovering;
        break;
    default:
        break;
    }
    return syms;
}

// The key that types `sym` with the fewest modifiers: a symbol may also sit on a higher level of
// another key (the German layout has the dead circumflex on AltGr + "ä" as well as on its own
// key), and only the key itself is grabbed.
xcb_keycode_t KeycodeOf(xcb_key_symbols_t* symbols, xcb_keysym_t sym)
{
    TReply<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(symbols, sym));
    if (!codes)
        return 0;
    // Keeps the keycode with the lowest level holding sym. Later keycodes are searched only below
    // the best level so far, at most the first eight levels. If sym sits on level 2 of one key,
    // the next key is checked on levels 0 and 1 only.
    xcb_keycode_t best = 0;
    int bestLevel = INT_MAX;
    for (const xcb_keycode_t* code = codes.get(); *code != XCB_NO_SYMBOL; ++code) {
        for (int level = 0; level < std::min(bestLevel, 8); ++level) {
            if (xcb_key_symbols_get_keysym(symbols, *code, level) == sym) {
                best = *code;
                bestLevel = level;
                break;
            }
        }
        // A keycode listed for sym but not found on any searched level is still used when nothing
        // better turned up.
        if (best == 0)
            best = *code;
    }
    return best;
}

// Alt becomes Mod1 and Meta Mod4. The keypad modifier and any other Qt modifier add nothing.
quint16 ModifierMask(Qt::KeyboardModifiers mods)
{
    quint16 mask = 0;
    if (mods & Qt::ShiftModifier)
        mask |= XCB_MOD_MASK_SHIFT;
    if (mods & Qt::ControlModifier)
        mask |= XCB_MOD_MASK_CONTROL;
    if (mods & Qt::AltModifier)
        mask |= XCB_MOD_MASK_1;
    if (mods & Qt::MetaModifier)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

} // namespace

LinuxHotKeys::LinuxHotKeys(QObject* parent)
    : IHotKeys(parent)
{
    // Without an X connection neither the symbol table nor the filter exists, and every Register
    // fails in Grab.
    if (xcb_connection_t* c = x11::Connection()) {
        FSymbols = xcb_key_symbols_alloc(c);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
}

LinuxHotKeys::~LinuxHotKeys()
{
    if (FSymbols) {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeNativeEventFilter(this);
        // Grabs are released only while the connection still exists.
        if (x11::Connection())
            for (const TGrab& grab : std::as_const(FGrabs))
                Ungrab(grab);
        xcb_key_symbols_free(FSymbols);
    }
}

// Finds the modifier bit that holds Num Lock's first keycode in the server's modifier map. Bit
// index 0 to 7 follows the map's order. With Num Lock on Mod2 (0x10) the result is {0, 0x02, 0x10,
// 0x12}. Without Num Lock it is just {0, Lock}.
QList<quint16> LinuxHotKeys::LockVariants() const
{
    if (!FLockVariants.isEmpty())
        return FLockVariants;
    xcb_connection_t* c = x11::Connection();
    quint16 numLock = 0;
    TReply<xcb_get_modifier_mapping_reply_t> map(
        xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr));
    TReply<xcb_keycode_t> numLockCodes(xcb_key_symbols_get_keycode(FSymbols, XK_Num_Lock));
    if (map && numLockCodes) {
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(map.get());
        const int perModifier = map->keycodes_per_modifier;
        for (int modifier = 0; modifier < 8 && !numLock; ++modifier)
            for (int k = 0; k < perModifier; ++k)
                if (codes[modifier * perModifier + k] != 0
                    && codes[modifier * perModifier + k] == numLockCodes.get()[0])
                    numLock = quint16(1 << modifier);
    }
    QList<quint16> variants { 0, XCB_MOD_MASK_LOCK };
    // A Num Lock mapped onto the Lock bit itself would only repeat the first two variants.
    if (numLock && numLock != XCB_MOD_MASK_LOCK)
        variants << numLock << quint16(numLock | XCB_MOD_MASK_LOCK);
    // Cached only when the server answered, so a failed query is asked again next time.
    if (map)
        FLockVariants = variants;
    return variants;
}

bool LinuxHotKeys::Grab(TGrab& grab)
{
    xcb_connection_t* c = x11::Connection();
    if (!c || !FSymbols)
        return false;
    xcb_keycode_t keycode = 0;
    // The first symbol from KeySyms that any key types wins; Grab fails if none does.
    for (const xcb_keysym_t sym : KeySyms(grab.Keys)) {
        if (sym != XCB_NO_SYMBOL && (keycode = KeycodeOf(FSymbols, sym)) != 0)
            break;
    }
    if (keycode == 0)
        return false;
    grab.Keycode = keycode;
    grab.Modifiers = ModifierMask(grab.Keys.keyboardModifiers());

    const xcb_window_t root = x11::Root(c);
    QList<xcb_void_cookie_t> cookies;
    // Each variant is its own checked request, so every refusal, for example a combination already
    // grabbed elsewhere, can be collected below.
    for (quint16 extra : LockVariants())
        cookies << xcb_grab_key_checked(
            c, 1, root, grab.Modifiers | extra, grab.Keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    bool ok = true;
    for (const xcb_void_cookie_t& cookie : cookies) {
        TReply<xcb_generic_error_t> error(xcb_request_check(c, cookie));
        if (error) {
            ok = false;
            qCDebug(lcHotKeys) << "key grab refused, error" << error->error_code << "for" << grab.Keys;
        }
    }
    // A partial grab is released, so a combination is either held in all lock variants or in none.
    if (!ok)
        Ungrab(grab);
    return ok;
}

void LinuxHotKeys::Ungrab(const TGrab& grab)
{
    xcb_connection_t* c = x11::Connection();
    if (!c || grab.Keycode == 0)
        return;
    const xcb_window_t root = x11::Root(c);
    // Releasing the variants another program holds changes nothing: only own grabs go.
    for (quint16 extra : LockVariants())
        xcb_ungrab_key(c, grab.Keycode, root, grab.Modifiers | extra);
    // Nothing waits for a reply here, so the requests must be flushed to reach the server.
    xcb_flush(c);
}

bool LinuxHotKeys::Register(int id, QKeyCombination keys)
{
    // Re-registering an id first releases its old grab. On failure the id is left unregistered.
    Unregister(id);
    TGrab grab { keys, 0, 0 };
    if (!Grab(grab))
        return false;
    FGrabs.insert(id, grab);
    return true;
}

void LinuxHotKeys::Unregister(int id)
{
    const auto it = FGrabs.find(id);
    if (it == FGrabs.end())
        return;
    Ungrab(*it);
    FGrabs.erase(it);
}

bool LinuxHotKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t" || !FSymbols)
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // The high bit only marks events sent by another client.
    const quint8 type = event->response_type & 0x7f;
    if (type == XCB_MAPPING_NOTIFY) {
        auto* mapping = reinterpret_cast<xcb_mapping_notify_event_t*>(event);
        if (mapping->request == XCB_MAPPING_KEYBOARD || mapping->request == XCB_MAPPING_MODIFIER) {
            // The symbol table must be refreshed before regrabbing, or KeycodeOf would still see
            // the old mapping.
            xcb_refresh_keyboard_mapping(FSymbols, mapping);
            // The same keys may now sit on other keycodes, and Num Lock on another modifier:
            // the grabs go as they were made, then come anew.
            for (const TGrab& grab : std::as_const(FGrabs))
                Ungrab(grab);
            // Clearing the cache makes the regrab ask the server for Num Lock's new bit.
            FLockVariants.clear();
            for (auto it = FGrabs.begin(); it != FGrabs.end(); ++it) {
                // A key that cannot be grabbed again stays registered with keycode 0. Presses then
                // never match it, and Ungrab skips it.
                if (!Grab(*it))
                    it->Keycode = 0;
            }
        }
        // Mapping events go on to Qt, which needs them too.
        return false;
    }
    if (type != XCB_KEY_PRESS || FGrabs.isEmpty())
        return false;
    auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
    // Caps Lock, Num Lock and every other bit outside Shift, Control, Mod1 and Mod4 are dropped. A
    // press in any lock variant then compares equal to the registered mask.
    const quint16 modifiers = press->state & KUsedModifiers;
    for (auto it = FGrabs.cbegin(); it != FGrabs.cend(); ++it) {
        if (it->Keycode != 0 && it->Keycode == press->detail && it->Modifiers == modifiers) {
            const int id = it.key();
            // Queued, so the signal's receivers run after the filter has returned, not inside Qt's
            // event dispatch.
            QMetaObject::invokeMethod(
                this, [this, id] { Q_EMIT Activated(id); }, Qt::QueuedConnection);
            // Consumed, so Qt does not also deliver the press to a window.
            return true;
        }
    }
    return false;
}

} // namespace qb
