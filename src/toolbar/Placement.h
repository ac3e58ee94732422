#pragma once

#include <QRect>

#include <optional>

namespace qb {

// Window managers may move a window from where the bar put it: some place every new window by
// their own rules, some keep a share of every window on the screen, which a strip of a few pixels
// at the screen's outer edge does not reach. What the bar asks for next when the server reports
// `got` after it asked for `wanted` (`attempt` = retries so far); nothing when it accepts `got`.
// `desktop` is the bounding rectangle of all monitors.
std::optional<QRect> PlacementRetry(const QRect& wanted, const QRect& got, const QRect& desktop, int attempt);

} // namespace qb
