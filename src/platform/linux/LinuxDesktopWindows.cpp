/*
 * Reads and changes other programs' top-level windows by querying X11 properties and sending EWMH
 * client messages to the root window, all over the connection from x11::Connection(); each call
 * gives an empty or zero result when there is no connection. Hide writes a private mark property
 * before withdrawing a window, and TopLevelWindows, HiddenWindows and ShowNoActivate read or clear
 * that mark, so the mark is the state these methods share, also across runs. Geometry calls
 * convert between the frame rectangle callers use and the client rectangle X11 reports, by way of
 * _NET_FRAME_EXTENTS.
 */
#include "platform/linux/LinuxDesktopWindows.h"

#include "platform/linux/X11.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace qb {

namespace {

// Marks the windows this program withdrew.
constexpr const char* KHiddenMark = "_QUILLBAR_HIDDEN";
// Values defined by EWMH: gravity 1 goes in the low byte of a _NET_MOVERESIZE_WINDOW request,
// source 2 marks a request as coming from a pager, and 0 and 1 are the remove and add actions of a
// _NET_WM_STATE message.
constexpr quint32 KNorthWestGravity = 1;
constexpr quint32 KSourcePager = 2;
constexpr quint32 KStateRemove = 0;
constexpr quint32 KStateAdd = 1;

// xcb allocates every reply with malloc and leaves freeing it to the caller, so replies are held
// in unique_ptr with std::free as the deleter.
struct TFree {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using TReply = std::unique_ptr<T, TFree>;

struct TExtents {
    int Left = 0, Right = 0, Top = 0, Bottom = 0;
};

// _NET_FRAME_EXTENTS lists the left, right, top and bottom border widths; with fewer than four
// values all extents stay zero and the frame equals the client window.
TExtents FrameExtents(xcb_connection_t* c, xcb_window_t w)
{
    const QList<quint32> e = x11::Property32(c, w, x11::Atom(c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
    if (e.size() < 4)
        return {};
    return { int(e[0]), int(e[1]), int(e[2]), int(e[3]) };
}

bool HasState(xcb_connection_t* c, xcb_window_t w, const char* state)
{
    return x11::Property32(c, w, x11::Atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM).contains(x11::Atom(c, state));
}

// Not mapped and not taken on by a window manager: its state is still the client's to write.
bool Withdrawn(xcb_connection_t* c, xcb_window_t w)
{
    // A failed reply (the window is gone) counts as not withdrawn, so callers take the path for a
    // managed window.
    const TReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_UNMAPPED)
        return false;
    // The window manager sets WM_STATE when it takes a window on, so an unmapped window without it
    // has not been managed yet.
    const xcb_atom_t wmState = x11::Atom(c, "WM_STATE");
    return x11::Property(c, w, wmState, wmState).isEmpty();
}

void MoveResizeRequest(xcb_window_t w, quint32 flags, const QRect& clientRect)
{
    xcb_connection_t* c = x11::Connection();
    if (!c || w == 0)
        return;
    // EWMH packs the first word as gravity in bits 0–7, the flags for x, y, width and height in
    // bits 8–11 and the source in bits 12–15; width and height are raised to at least 1, so a zero
    // or negative size from MoveResize never reaches the window manager.
    x11::SendToRoot(c, w, x11::Atom(c, "_NET_MOVERESIZE_WINDOW"),
        { KNorthWestGravity | flags << 8 | KSourcePager << 12, quint32(clientRect.x()),
            quint32(clientRect.y()), quint32(std::max(1, clientRect.width())),
            quint32(std::max(1, clientRect.height())) });
}

void ChangeMaximised(xcb_window_t w, quint32 action)
{
    xcb_connection_t* c = x11::Connection();
    if (!c || w == 0)
        return;
    // One message changes both maximised states together, and IsMaximised needs both to report
    // true.
    x11::SendToRoot(c, w, x11::Atom(c, "_NET_WM_STATE"),
        { action, x11::Atom(c, "_NET_WM_STATE_MAXIMIZED_VERT"), x11::Atom(c, "_NET_WM_STATE_MAXIMIZED_HORZ"),
            KSourcePager, 0 });
}

// Prefers the UTF-8 _NET_WM_NAME and falls back to the Latin-1 WM_NAME; a window with neither
// gives an empty title.
QString Title(xcb_connection_t* c, xcb_window_t w)
{
    const QByteArray utf8 = x11::Property(c, w, x11::Atom(c, "_NET_WM_NAME"), x11::Atom(c, "UTF8_STRING"));
    if (!utf8.isEmpty())
        return QString::fromUtf8(utf8);
    return QString::fromLatin1(x11::Property(c, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING));
}

// Any value of the mark counts; Hide writes 1.
bool IsHiddenByUs(xcb_connection_t* c, xcb_window_t w)
{
    return !x11::Property32(c, w, x11::Atom(c, KHiddenMark), XCB_ATOM_CARDINAL).isEmpty();
}

bool IsViewable(xcb_connection_t* c, xcb_window_t w)
{
    TReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

// Windows withdrawn by Hide are children of the root window again, no longer the window
// manager's clients.
QList<xcb_window_t> HiddenWindows(xcb_connection_t* c)
{
    QList<xcb_window_t> hidden;
    // One property request is made per child of the root, so the cost grows with the number of
    // top-level X windows, not only the managed ones.
    TReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, x11::Root(c)), nullptr));
    if (!tree)
        return hidden;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
        if (IsHiddenByUs(c, children[i]))
            hidden << children[i];
    return hidden;
}

void SetUserTime(xcb_connection_t* c, xcb_window_t w, quint32 time)
{
    // A one-element CARDINAL replaces whatever user time the window had.
    const xcb_atom_t userTime = x11::Atom(c, "_NET_WM_USER_TIME");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, userTime, XCB_ATOM_CARDINAL, 32, 1, &time);
}

} // namespace

// Returns 0 when no window manager publishes _NET_ACTIVE_WINDOW.
TWindowId LinuxDesktopWindows::ActiveWindow() const
{
    xcb_connection_t* c = x11::Connection();
    if (!c)
        return 0;
    const QList<quint32> active
        = x11::Property32(c, x11::Root(c), x11::Atom(c, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    return active.isEmpty() ? 0 : active.first();
}

QList<TTopLevelWindow> LinuxDesktopWindows::TopLevelWindows() const
{
    QList<TTopLevelWindow> list;
    xcb_connection_t* c = x11::Connection();
    if (!c)
        return list;
    // Managed clients come first, as visible; windows found only through the mark follow as not
    // visible, and the contains check keeps a window the window manager still lists from appearing
    // twice.
    const QList<xcb_window_t> clients = x11::ClientList(c);
    for (xcb_window_t w : clients) {
        // Shown again by other means: the mark must not make its program's own withdrawal
        // of the window look like ours later. (A window being withdrawn is unmapped already.)
        if (IsHiddenByUs(c, w) && IsViewable(c, w))
            xcb_delete_property(c, w, x11::Atom(c, KHiddenMark));
        list.append({ w, Title(c, w), true });
    }
    for (xcb_window_t w : HiddenWindows(c))
        if (!clients.contains(w))
            list.append({ w, Title(c, w), false });
    return list;
}

bool LinuxDesktopWindows::IsWindow(TWindowId id) const
{
    xcb_connection_t* c = x11::Connection();
    // X window ids are 32-bit, so a wider id would be truncated into some other window; the
    // attributes request then succeeds only for a window that exists.
    if (!c || id == 0 || id > 0xFFFFFFFFu)
        return false;
    TReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, xcb_window_t(id)), nullptr));
    return bool(attributes);
}

bool LinuxDesktopWindows::IsDesktop(TWindowId id) const
{
    xcb_connection_t* c = x11::Connection();
    if (!c || id == 0)
        return false;
    return x11::Property32(c, xcb_window_t(id), x11::Atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM)
        .contains(x11::Atom(c, "_NET_WM_WINDOW_TYPE_DESKTOP"));
}

TWindowId LinuxDesktopWindows::TopLevelWindowAt(QPoint screenPos) const
{
    xcb_connection_t* c = x11::Connection();
    if (!c)
        return 0;
    // EWMH orders this list bottom to top, so walking it in reverse finds the topmost window
    // first; unviewable (minimised) windows are skipped even when their rectangle holds the point.
    const QList<quint32> stacking
        = x11::Property32(c, x11::Root(c), x11::Atom(c, "_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
    for (auto it = stacking.crbegin(); it != stacking.crend(); ++it)
        if (IsViewable(c, *it) && WindowRect(*it).contains(screenPos))
            return *it;
    return 0;
}

QRect LinuxDesktopWindows::WindowRect(TWindowId id) const
{
    xcb_connection_t* c = x11::Connection();
    if (!c || !IsWindow(id))
        return {};
    const auto w = xcb_window_t(id);
    TReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr));
    TReply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, x11::Root(c), 0, 0), nullptr));
    if (!geometry || !origin)
        return {};
    const TExtents e = FrameExtents(c, w);
    // The client origin in root coordinates is widened by the borders: origin (100, 80), extents
    // left 2, right 2, top 30, bottom 2 and a 796×568 client give QRect(98, 50, 800, 600).
    return QRect(origin->dst_x - e.Left, origin->dst_y - e.Top, geometry->width + e.Left + e.Right,
        geometry->height + e.Top + e.Bottom);
}

bool LinuxDesktopWindows::IsMaximised(TWindowId id) const
{
    xcb_connection_t* c = x11::Connection();
    if (!c || id == 0)
        return false;
    // A window maximised only vertically reports false.
    return HasState(c, xcb_window_t(id), "_NET_WM_STATE_MAXIMIZED_VERT")
        && HasState(c, xcb_window_t(id), "_NET_WM_STATE_MAXIMIZED_HORZ");
}

void LinuxDesktopWindows::Hide(TWindowId id)
{
    xcb_connection_t* c = x11::Connection();
    if (!c || !IsWindow(id))
        return;
    const auto w = xcb_window_t(id);
    // The mark is written before the unmap, so any later listing, including one by a new run of
    // the program, finds the window as hidden by us.
    const quint32 mark = 1;
    xcb_change_property(
        c, XCB_PROP_MODE_REPLACE, w, x11::Atom(c, KHiddenMark), XCB_ATOM_CARDINAL, 32, 1, &mark);
    // Withdrawing as a client does it: unmap, then tell the window manager with a synthetic
    // UnmapNotify (a minimised window has nothing left to unmap).
    xcb_unmap_window(c, w);
    // Zeroing leaves from_configure false and every unused byte of the event zero.
    xcb_unmap_notify_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_UNMAP_NOTIFY;
    event.event = x11::Root(c);
    event.window = w;
    // Sent to the root with the substructure masks and no propagation, so the window manager
    // receives it as a withdrawal request even when the unmap changed nothing.
    xcb_send_event(c, 0, x11::Root(c),
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char*>(&event));
    // Flushing sends the requests at once, since nothing here waits for a reply that would push
    // them out.
    xcb_flush(c);
}

void LinuxDesktopWindows::ShowNoActivate(TWindowId id)
{
    xcb_connection_t* c = x11::Connection();
    if (!c || !IsWindow(id))
        return;
    const auto w = xcb_window_t(id);
    // The mark is cleared first, so the window is not reported as hidden once it is mapped again.
    xcb_delete_property(c, w, x11::Atom(c, KHiddenMark));
    // A user time of 0 asks the window manager not to focus the window when it is mapped. The
    // program may keep its user time on a window of its own.
    SetUserTime(c, w, 0);
    // EWMH lets a client keep _NET_WM_USER_TIME on a separate window named by this property, where
    // the window manager then reads it, so the zero is written in both places.
    const QList<quint32> timeWindow
        = x11::Property32(c, w, x11::Atom(c, "_NET_WM_USER_TIME_WINDOW"), XCB_ATOM_WINDOW);
    if (!timeWindow.isEmpty() && timeWindow.first() != 0)
        SetUserTime(c, timeWindow.first(), 0);
    // Mapping comes after the user time is set, so the window manager sees the zero when it
    // decides on focus.
    xcb_map_window(c, w);
    xcb_flush(c);
}

// Flags 0x3 mark only x and y as valid, so the 1×1 size passed along is ignored.
void LinuxDesktopWindows::Move(TWindowId id, QPoint topLeft)
{
    // With north-west gravity the position is the frame's.
    MoveResizeRequest(xcb_window_t(id), 0x3, QRect(topLeft, QSize(1, 1)));
}

void LinuxDesktopWindows::MoveResize(TWindowId id, const QRect& rect)
{
    xcb_connection_t* c = x11::Connection();
    if (!c || id == 0)
        return;
    // The size asked for is the client's: the frame adds its decorations.
    const TExtents e = FrameExtents(c, xcb_window_t(id));
    // Flags 0xF mark all four fields as valid. Example: rect 800×600 with extents 2, 2, 30, 2
    // becomes a 796×568 client request at the same corner.
    MoveResizeRequest(xcb_window_t(id), 0xF,
        QRect(rect.x(), rect.y(), rect.width() - e.Left - e.Right, rect.height() - e.Top - e.Bottom));
}

void LinuxDesktopWindows::Maximise(TWindowId id)
{
    ChangeMaximised(xcb_window_t(id), KStateAdd);
}

void LinuxDesktopWindows::Restore(TWindowId id)
{
    ChangeMaximised(xcb_window_t(id), KStateRemove);
}

void LinuxDesktopWindows::SetTaskbarEntry(TWindowId id, bool listed)
{
    xcb_connection_t* c = x11::Connection();
    const xcb_window_t w = xcb_window_t(id);
    if (!c || w == 0)
        return;
    const xcb_atom_t state = x11::Atom(c, "_NET_WM_STATE");
    const xcb_atom_t skips[]
        = { x11::Atom(c, "_NET_WM_STATE_SKIP_TASKBAR"), x11::Atom(c, "_NET_WM_STATE_SKIP_PAGER") };
    // An unmanaged window's property is written directly.
    if (Withdrawn(c, w)) {
        // Read by the window manager when it takes the window on.
        QList<quint32> atoms = x11::Property32(c, w, state, XCB_ATOM_ATOM);
        // Each skip atom is removed first and appended again only when unlisted, so repeated calls
        // never duplicate it: [A, SKIP_TASKBAR] with listed false ends as [A, SKIP_TASKBAR,
        // SKIP_PAGER], with listed true as [A].
        for (xcb_atom_t skip : skips) {
            atoms.removeAll(skip);
            if (!listed)
                atoms.append(skip);
        }
        xcb_change_property(
            c, XCB_PROP_MODE_REPLACE, w, state, XCB_ATOM_ATOM, 32, quint32(atoms.size()), atoms.constData());
    } else {
        // The property of a mapped window belongs to the window manager: ask it.
        x11::SendToRoot(
            c, w, state, { listed ? KStateRemove : KStateAdd, skips[0], skips[1], KSourcePager, 0 });
    }
    xcb_flush(c);
}

void LinuxDesktopWindows::Activate(TWindowId id)
{
    xcb_connection_t* c = x11::Connection();
    if (!c || id == 0)
        return;
    // The timestamp is CurrentTime and the requester's active window is 0.
    x11::SendToRoot(
        c, xcb_window_t(id), x11::Atom(c, "_NET_ACTIVE_WINDOW"), { 2, XCB_CURRENT_TIME, 0, 0, 0 });
}

} // namespace qb
