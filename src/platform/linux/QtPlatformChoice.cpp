/*
 * Builds Qt's argument list so the bar picks the X11 platform itself, changing nothing when a
 * platform is already chosen or there is no X display.
 */
#include "platform/linux/QtPlatformChoice.h"

#include <algorithm>

namespace qb {

std::vector<std::string> WithX11Platform(
    std::vector<std::string> args, const QByteArray& qpaPlatform, const QByteArray& display)
{
    // Qt reads its options with one dash or two.
    const bool chosen = std::any_of(args.begin() + std::min<std::size_t>(args.size(), 1), args.end(),
        [](const std::string& arg) { return arg == "-platform" || arg == "--platform"; });
    // The pair goes right after the program name; an empty list stays empty.
    if (!args.empty() && qpaPlatform.isEmpty() && !display.isEmpty() && !chosen)
        args.insert(args.begin() + 1, { "-platform", "xcb" });
    return args;
}

} // namespace qb
