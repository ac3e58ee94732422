#pragma once

#include <QByteArray>

#include <string>
#include <vector>

namespace qb {

// The arguments for the application object: `args` (the program's own, its name first) with
// "-platform xcb" after the name when an X display is there (`display` not empty) and nothing
// chose Qt's platform yet (`qpaPlatform` empty and no "-platform" argument), so the bar runs
// through XWayland on a Wayland desktop. The choice is an argument, not a variable of the
// environment, which every program the bar starts would inherit.
std::vector<std::string> WithX11Platform(
    std::vector<std::string> args, const QByteArray& qpaPlatform, const QByteArray& display);

} // namespace qb
