/*
 * Checks PlacementRetry, which compares the rectangle the bar asked for with the one it was given
 * and returns either the next rectangle to request or nothing, meaning the result is accepted.
 * Each case fixes the wanted and given rectangles and the attempt count against one 3840×1080
 * desktop.
 */
#include "toolbar/Placement.h"

#include "GeometryPrinters.h"

#include <gtest/gtest.h>

#include <optional>

namespace qb {
namespace {

// Two monitors side by side; the strips lie against outer and inner edges.
const QRect Desktop(0, 0, 3840, 1080);

TEST(PlacementTest, AsksAgainThenReachesBeyondAnOuterEdgeThenAccepts)
{
    // Next is the rectangle expected back from PlacementRetry; nullopt means the given rectangle
    // is accepted.
    struct TCase {
        const char* Name;
        QRect Wanted, Got;
        int Attempt;
        std::optional<QRect> Next;
    };
    // A strip pushed past an outer edge is asked for again at ten times its thickness, reaching
    // outward. For example, a left strip wanted at x 0, 2 wide, given x -2 comes back as x -18, 20
    // wide, still ending at x 2. Past attempt 1 nothing more is asked.
    const TCase cases[] = {
        { "where asked", QRect(3839, 0, 1, 72), QRect(3839, 0, 1, 72), 0, std::nullopt },
        { "placed elsewhere: ask again", QRect(3536, 0, 304, 72), QRect(0, 0, 304, 72), 0,
            QRect(3536, 0, 304, 72) },
        { "right strip pushed off", QRect(3839, 0, 1, 72), QRect(3840, 0, 1, 72), 1, QRect(3839, 0, 10, 72) },
        { "bottom strip pushed off", QRect(0, 1077, 304, 3), QRect(0, 1080, 304, 3), 1,
            QRect(0, 1077, 304, 30) },
        { "left strip pushed off", QRect(0, 300, 2, 72), QRect(-2, 300, 2, 72), 1, QRect(-18, 300, 20, 72) },
        { "top strip pushed off", QRect(500, 0, 304, 1), QRect(500, -1, 304, 1), 1, QRect(500, -9, 304, 10) },
        // Beyond an edge between two monitors lies the other monitor: nothing to reach into.
        { "inner edge", QRect(1919, 0, 1, 72), QRect(1920, 0, 1, 72), 1, std::nullopt },
        { "moved inwards", QRect(3839, 0, 1, 72), QRect(3800, 0, 1, 72), 1, std::nullopt },
        { "still refused", QRect(3839, 0, 1, 72), QRect(3840, 0, 10, 72), 2, std::nullopt },
    };
    // SCOPED_TRACE names the failing case, since every case runs in one test.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(PlacementRetry(c.Wanted, c.Got, Desktop, c.Attempt), c.Next);
    }
}

} // namespace
} // namespace qb
