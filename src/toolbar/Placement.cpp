#include "toolbar/Placement.h"

#include "toolbar/Layout.h"

namespace qb {

namespace {

// A strip against an outer edge of the desktop is asked for again as part of a window this many
// times as thick, the rest lying beyond the edge where no monitor shows it: managers that keep a
// tenth of every window on the screen then leave the strip where it belongs.
constexpr int KOutsideFactor = 10;

std::optional<QRect> ReachingOut(const QRect& wanted, const QRect& got, const QRect& desktop)
{
    QRect grown = wanted;
    if (OuterRight(wanted) == OuterRight(desktop) && got.x() > wanted.x())
        grown.setWidth(wanted.width() * KOutsideFactor);
    else if (wanted.x() == desktop.x() && got.x() < wanted.x())
        grown.setLeft(wanted.x() - wanted.width() * (KOutsideFactor - 1));
    if (OuterBottom(wanted) == OuterBottom(desktop) && got.y() > wanted.y())
        grown.setHeight(wanted.height() * KOutsideFactor);
    else if (wanted.y() == desktop.y() && got.y() < wanted.y())
        grown.setTop(wanted.y() - wanted.height() * (KOutsideFactor - 1));
    if (grown == wanted)
        return std::nullopt;
    return grown;
}

} // namespace

std::optional<QRect> PlacementRetry(const QRect& wanted, const QRect& got, const QRect& desktop, int attempt)
{
    if (got == wanted || !wanted.isValid())
        return std::nullopt;
    switch (attempt) {
    case 0:
        // Many managers place a new window themselves and honour the program's later requests.
        return wanted;
    case 1:
        return ReachingOut(wanted, got, desktop);
    default:
        return std::nullopt;
    }
}

} // namespace qb
