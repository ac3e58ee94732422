/*
 * Tries an active pointer grab on the first screen's root window over a fresh connection, then
 * releases it and disconnects.
 */
#include "PointerGrab.h"

#include <cstdlib>
#include <xcb/xcb.h>

namespace qb::test {

bool PointerFreeForOthers()
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_grab_pointer_reply_t* reply = xcb_grab_pointer_reply(c,
        xcb_grab_pointer(c, 0, root, XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
            XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
        nullptr);
    // No reply counts as taken; only a successful grab status shows that no other client holds the
    // pointer.
    const bool free = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(reply);
    xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    xcb_disconnect(c);
    return free;
}

} // namespace qb::test
