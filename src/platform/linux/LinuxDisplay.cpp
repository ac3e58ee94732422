/*
 * Controls monitors, the screen saver and idle time through the X server's DPMS, screen saver and
 * RandR extensions, and through the org.freedesktop.ScreenSaver service on the session bus when it
 * is present. Keep-awake is a two-state switch: SetKeepAwake calls Inhibit or UnInhibit only on a
 * change, Inhibit records either the service's cookie or the X settings it overwrote, and
 * UnInhibit undoes whichever of the two is recorded. SetOrientation reads the current RandR
 * layout, picks one CRTC, checks that the rotated layout fits the server's limits, then grows the
 * screen, rotates and shrinks the screen in that order.
 */
#include "platform/linux/LinuxDisplay.h"

#include "platform/ScreenGeometry.h"

#include "platform/linux/DBusCall.h"
#include "platform/linux/X11.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>
#include <QRect>

#include <xcb/dpms.h>
#include <xcb/randr.h>
#include <xcb/screensaver.h>

#include <cstdlib>
#include <limits>
#include <memory>

namespace qb {

namespace {

Q_LOGGING_CATEGORY(lcDisplay, "quillbar.display")

const QString KScreenSaver = QStringLiteral("org.freedesktop.ScreenSaver");
const QString KScreenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");

// xcb replies are malloc'd and owned by the caller, so they are freed with std::free.
struct TFree {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using TReply = std::unique_ptr<T, TFree>;

// xcb caches extension data per connection; no data or present == 0 means the server lacks the
// extension.
bool HasExtension(xcb_connection_t* c, xcb_extension_t* extension)
{
    const xcb_query_extension_reply_t* data = xcb_get_extension_data(c, extension);
    return data && data->present;
}

// Default maps to no rotation.
quint16 RotationBit(TOrientation o)
{
    switch (o) {
    case TOrientation::Rotate90:
        return XCB_RANDR_ROTATION_ROTATE_90;
    case TOrientation::Rotate180:
        return XCB_RANDR_ROTATION_ROTATE_180;
    case TOrientation::Rotate270:
        return XCB_RANDR_ROTATION_ROTATE_270;
    case TOrientation::Default:
        break;
    }
    return XCB_RANDR_ROTATION_ROTATE_0;
}

// RandR rotation fields also carry reflection bits; KRotations separates the four rotation bits
// from them, and KPortrait holds the two rotations that swap width and height.
constexpr quint16 KRotations = XCB_RANDR_ROTATION_ROTATE_0 | XCB_RANDR_ROTATION_ROTATE_90
    | XCB_RANDR_ROTATION_ROTATE_180 | XCB_RANDR_ROTATION_ROTATE_270;
constexpr quint16 KPortrait = XCB_RANDR_ROTATION_ROTATE_90 | XCB_RANDR_ROTATION_ROTATE_270;

// An active CRTC with its rectangle in root coordinates and its info reply, kept for the rotation
// request and for working out the screen size.
struct TCrtc {
    xcb_randr_crtc_t Id = 0;
    QRect Rect;
    TReply<xcb_randr_get_crtc_info_reply_t> Info;
};

} // namespace

LinuxDisplay::LinuxDisplay(QDBusConnection session, QObject* parent)
    : QObject(parent)
    , FSession(std::move(session))
{
}

LinuxDisplay::~LinuxDisplay()
{
    // Restores the screen saver state if keep-awake is still on when the object goes away.
    SetKeepAwake(false);
}

bool LinuxDisplay::MonitorOff()
{
    xcb_connection_t* c = x11::Connection();
    if (!c || !HasExtension(c, &xcb_dpms_id))
        return false;
    TReply<xcb_dpms_capable_reply_t> capable(xcb_dpms_capable_reply(c, xcb_dpms_capable(c), nullptr));
    if (!capable || !capable->capable)
        return false;
    // DPMS has to be enabled for a forced level to take effect, so it stays enabled afterwards.
    xcb_dpms_enable(c);
    xcb_dpms_force_level(c, XCB_DPMS_DPMS_MODE_OFF);
    xcb_flush(c);
    return true;
}

void LinuxDisplay::StartScreenSaver()
{
    // The service is preferred; the X screen saver is used only when no service owns the name.
    if (HasService(FSession, KScreenSaver)) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            KScreenSaver, KScreenSaverPath, KScreenSaver, QStringLiteral("SetActive"));
        call << true;
        SendWithoutWaiting(FSession, call, "screen saver start");
        return;
    }
    if (xcb_connection_t* c = x11::Connection()) {
        xcb_force_screen_saver(c, XCB_SCREEN_SAVER_ACTIVE);
        xcb_flush(c);
    }
}

void LinuxDisplay::SetKeepAwake(bool on)
{
    // Returning on no change keeps Inhibit from running twice, which would save the already-zeroed
    // timeout as the value to restore.
    if (on == FKeepAwake)
        return;
    FKeepAwake = on;
    if (on)
        Inhibit();
    else
        UnInhibit();
}

void LinuxDisplay::Inhibit()
{
    // Checked at each Inhibit, so a service started or stopped between requests changes the path
    // taken.
    FUsesService = HasService(FSession, KScreenSaver);
    if (FUsesService) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            KScreenSaver, KScreenSaverPath, KScreenSaver, QStringLiteral("Inhibit"));
        call << QStringLiteral("Quillbar") << QStringLiteral("The pointer rests on the page switcher");
        // Asynchronous so the UI thread does not wait; FCookie stays empty until the answer
        // arrives.
        auto* watcher = new QDBusPendingCallWatcher(FSession.asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
            watcher->deleteLater();
            const QDBusPendingReply<quint32> reply = *watcher;
            if (reply.isError()) {
                qCWarning(lcDisplay) << "screen saver inhibition refused:" << reply.error().message();
                return;
            }
            // Stored before the check below, so UnInhibit has the cookie to send back.
            FCookie = reply.value();
            // Switched off again while the answer was under way.
            if (!FKeepAwake)
                UnInhibit();
        });
        return;
    }
    xcb_connection_t* c = x11::Connection();
    if (!c)
        return;
    TReply<xcb_get_screen_saver_reply_t> saver(
        xcb_get_screen_saver_reply(c, xcb_get_screen_saver(c), nullptr));
    if (!saver)
        return;
    // X path: the settings are captured before anything is changed.
    TXSaverSettings saved { qint16(saver->timeout), qint16(saver->interval), saver->prefer_blanking,
        saver->allow_exposures, false };
    if (HasExtension(c, &xcb_dpms_id)) {
        TReply<xcb_dpms_info_reply_t> dpms(xcb_dpms_info_reply(c, xcb_dpms_info(c), nullptr));
        saved.DpmsWasOn = dpms && dpms->state;
        if (saved.DpmsWasOn)
            xcb_dpms_disable(c);
    }
    // Timeout 0 disables the X screen saver; interval, blanking and exposures are passed back
    // unchanged. DPMS was disabled above only if it was on, and DpmsWasOn records that so the
    // restore enables it only then.
    xcb_set_screen_saver(c, 0, saved.Interval, saved.PreferBlanking, saved.AllowExposures);
    xcb_flush(c);
    // Assigned last, so a failure to read the settings leaves nothing to restore.
    FSaved = saved;
}

void LinuxDisplay::UnInhibit()
{
    // Each recorded state is reset before it is undone, so a second UnInhibit does nothing and the
    // service and X paths are undone independently.
    if (FCookie) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            KScreenSaver, KScreenSaverPath, KScreenSaver, QStringLiteral("UnInhibit"));
        call << *FCookie;
        FCookie.reset();
        SendWithoutWaiting(FSession, call, "screen saver inhibition end");
    }
    if (FSaved) {
        const TXSaverSettings saved = *FSaved;
        FSaved.reset();
        xcb_connection_t* c = x11::Connection();
        // Without a connection the saved settings are dropped unrestored.
        if (!c)
            return;
        xcb_set_screen_saver(c, saved.Timeout, saved.Interval, saved.PreferBlanking, saved.AllowExposures);
        if (saved.DpmsWasOn)
            xcb_dpms_enable(c);
        xcb_flush(c);
    }
}

int LinuxDisplay::IdleSeconds() const
{
    xcb_connection_t* c = x11::Connection();
    if (!c || !HasExtension(c, &xcb_screensaver_id))
        return 0;
    TReply<xcb_screensaver_query_info_reply_t> info(
        xcb_screensaver_query_info_reply(c, xcb_screensaver_query_info(c, x11::Root(c)), nullptr));
    // Whole seconds rounded down: 2999 ms gives 2; zero when there is no display or extension.
    return info ? int(info->ms_since_user_input / 1000) : 0;
}

TOrientationResult LinuxDisplay::SetOrientation(QPoint point, TOrientation orientation)
{
    xcb_connection_t* c = x11::Connection();
    if (!c || !HasExtension(c, &xcb_randr_id))
        return TOrientationResult::Refused;
    const xcb_window_t root = x11::Root(c);
    TReply<xcb_randr_get_screen_resources_current_reply_t> res(xcb_randr_get_screen_resources_current_reply(
        c, xcb_randr_get_screen_resources_current(c, root), nullptr));
    if (!res)
        return TOrientationResult::Refused;

    std::vector<TCrtc> crtcs;
    const xcb_randr_crtc_t* ids = xcb_randr_get_screen_resources_current_crtcs(res.get());
    for (int i = 0; i < xcb_randr_get_screen_resources_current_crtcs_length(res.get()); ++i) {
        TReply<xcb_randr_get_crtc_info_reply_t> info(xcb_randr_get_crtc_info_reply(
            c, xcb_randr_get_crtc_info(c, ids[i], res->config_timestamp), nullptr));
        // CRTCs without a mode or without outputs are off and take no part in the layout.
        if (!info || info->mode == XCB_NONE || info->num_outputs == 0)
            continue;
        crtcs.push_back({ ids[i], QRect(info->x, info->y, info->width, info->height), std::move(info) });
    }
    TCrtc* target = nullptr;
    qint64 best = std::numeric_limits<qint64>::max();
    for (TCrtc& crtc : crtcs) {
        const qint64 d = DistanceSquared(crtc.Rect, point);
        // Strict less-than keeps the first CRTC on ties.
        if (d < best) {
            best = d;
            target = &crtc;
        }
    }
    if (!target)
        return TOrientationResult::Refused;

    const quint16 wanted = RotationBit(orientation);
    // Reflection bits are masked off so only the rotation is compared.
    const quint16 current = target->Info->rotation & KRotations;
    if (current == wanted)
        return TOrientationResult::AlreadySet;
    // rotations is the set the CRTC supports; an unsupported one is refused before anything
    // changes.
    if (!(target->Info->rotations & wanted))
        return TOrientationResult::Refused;

    // Portrait against landscape: the output's picture swaps its width and height.
    QRect rotated = target->Rect;
    // Example: 1920×1080 at Rotate0 turned to Rotate90 becomes 1080×1920 at the same corner; from
    // Rotate90 to Rotate270 the size stays.
    if (bool(current & KPortrait) != bool(wanted & KPortrait))
        rotated.setSize(rotated.size().transposed());
    // The screen must hold the rotated output plus every other active one; setTopLeft pins the
    // union to the origin. Example: rotated 1080×1920 at (0, 0) and another 1920×1080 at (1920, 0)
    // need 3840×1920.
    QRect needed = rotated;
    for (const TCrtc& crtc : crtcs)
        if (&crtc != target)
            needed |= crtc.Rect;
    needed.setTopLeft(QPoint(0, 0));

    TReply<xcb_randr_get_screen_size_range_reply_t> range(
        xcb_randr_get_screen_size_range_reply(c, xcb_randr_get_screen_size_range(c, root), nullptr));
    TReply<xcb_get_geometry_reply_t> screen(xcb_get_geometry_reply(c, xcb_get_geometry(c, root), nullptr));
    // Refused before any change when a reply is missing or the layout exceeds the server's maximum
    // screen size.
    if (!range || !screen || needed.width() > range->max_width || needed.height() > range->max_height)
        return TOrientationResult::Refused;

    const xcb_screen_t* setup = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    // Sizes below the server's minimum are raised to it. Millimetres scale with the pixel ratio of
    // the first screen in the connection setup: 508 mm for 1920 px makes 3000 px 793 mm; a zero
    // pixel size uses the pixel count as millimetres.
    const auto setScreenSize = [&](int w, int h) {
        w = std::max<int>(w, range->min_width);
        h = std::max<int>(h, range->min_height);
        // Keeps the screen's dots per millimetre.
        const quint32 mmW = setup->width_in_pixels
            ? quint32(qint64(w) * setup->width_in_millimeters / setup->width_in_pixels)
            : quint32(w);
        const quint32 mmH = setup->height_in_pixels
            ? quint32(qint64(h) * setup->height_in_millimeters / setup->height_in_pixels)
            : quint32(h);
        xcb_randr_set_screen_size(c, root, quint16(w), quint16(h), mmW, mmH);
    };

    const int oldW = screen->width;
    const int oldH = screen->height;
    // The screen grows before the CRTC changes, since a CRTC has to fit inside the screen, and
    // shrinks only after success; each dimension grows to the larger of old and needed.
    const bool grow = needed.width() > oldW || needed.height() > oldH;
    if (grow)
        setScreenSize(std::max(oldW, needed.width()), std::max(oldH, needed.height()));

    // The current reflection is carried into the new rotation; position, mode and outputs stay the
    // same.
    const quint16 reflection = target->Info->rotation & ~KRotations;
    TReply<xcb_randr_set_crtc_config_reply_t> set(xcb_randr_set_crtc_config_reply(c,
        xcb_randr_set_crtc_config(c, target->Id, XCB_CURRENT_TIME, res->config_timestamp, target->Info->x,
            target->Info->y, target->Info->mode, quint16(wanted | reflection), target->Info->num_outputs,
            xcb_randr_get_crtc_info_outputs(target->Info.get())),
        nullptr));
    if (!set || set->status != XCB_RANDR_SET_CONFIG_SUCCESS) {
        // On refusal a grown screen is set back to its old size.
        if (grow)
            setScreenSize(oldW, oldH);
        xcb_flush(c);
        return TOrientationResult::Refused;
    }
    // Example: turning the 1080×1920 output back to landscape needs 3840×1080, so the screen
    // shrinks from 3840×1920.
    if (needed.width() < oldW || needed.height() < oldH)
        setScreenSize(needed.width(), needed.height());
    xcb_flush(c);
    return TOrientationResult::Changed;
}

bool LinuxDisplay::Composited() const
{
    xcb_connection_t* c = x11::Connection();
    if (!c)
        return true; // not X11: the platform composites
    const TReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, x11::Atom(c, "_NET_WM_CM_S0")), nullptr));
    // Under EWMH a compositing manager on screen 0 owns this selection; no owner or no reply
    // counts as not composited.
    return owner && owner->owner != XCB_NONE;
}

void LinuxDisplay::Beep()
{
    if (xcb_connection_t* c = x11::Connection()) {
        // Percent 0 rings the bell at the server's base volume.
        xcb_bell(c, 0);
        xcb_flush(c);
    }
}

} // namespace qb
