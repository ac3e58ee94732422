/*
 * Checks MenuPopupState, which takes the button under the pointer, the list of buttons, whether
 * the settings are modified, which special tiles are placed and whether the bar slid out. From
 * these it yields the boolean flags for the menu entries. Each table row sets one situation and
 * compares eight flags.
 */
#include "menu/MenuPopup.h"

#include <QList>

#include <gtest/gtest.h>

namespace qb {
namespace {

// Only the type and path are set; every other field keeps its default.
TButtonEntry Entry(const char* type, const char* path = "")
{
    TButtonEntry e;
    e.BType = QLatin1String(type);
    e.Path = QLatin1String(path);
    return e;
}

TEST(MenuPopup, ItemsFollowTheButtonUnderThePointer)
{
    // Indices 0 to 4. Index 4 is an Exec button whose path names the analog clock, and
    // clock.ClockButton below points at it.
    const QList<TButtonEntry> buttons = { Entry("Exec", "/bin/true"), Entry("Empty"), Entry("empty"),
        Entry("Popup"), Entry("Exec", "AnalogClock") };
    TSpecialTiles clock;
    clock.ClockButton = 4;
    // Sets four tile fields at once, so every tile counts as placed and the last row disables all
    // four tile entries.
    TSpecialTiles allTiles { 1, 2, 3, 4 };

    struct TCase {
        const char* Name;
        int CurButton;
        bool Modified;
        TSpecialTiles Tiles;
        bool SlidOut;
        TMenuPopupState Expected;
    };
    // Read through the comparisons below, a real button enables the icon submenu. An "Empty" type,
    // an index past the end or -1 enable the special submenu instead. Modified enables Reload,
    // each placed tile switches its entry off, and SlidOut enables SlideIn.
    const TCase cases[] = {
        { "program", 0, false, {}, false, { true, false, false, true, true, true, true, false } },
        { "empty button", 1, false, {}, false, { false, true, false, true, true, true, true, false } },
        // Only the exact type name means empty.
        { "lower-case empty", 2, false, {}, false, { true, false, false, true, true, true, true, false } },
        { "popup", 3, true, {}, false, { true, false, true, true, true, true, true, false } },
        { "beyond the list", 5, false, {}, false, { false, true, false, true, true, true, true, false } },
        { "none", -1, false, {}, false, { false, true, false, true, true, true, true, false } },
        { "clock placed", 1, false, clock, false, { false, true, false, false, true, true, true, false } },
        { "all tiles placed", 1, true, allTiles, false,
            { false, true, true, false, false, false, false, false } },
        { "slid out", 0, false, {}, true, { true, false, false, true, true, true, true, true } },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TMenuPopupInput input;
        input.CurButton = c.CurButton;
        // The span views the QList's storage without copying, so buttons must outlive the call.
        input.Buttons = std::span<const TButtonEntry>(buttons.constData(), buttons.size());
        input.Modified = c.Modified;
        input.Tiles = c.Tiles;
        input.SlidOut = c.SlidOut;
        const TMenuPopupState got = MenuPopupState(input);
        EXPECT_EQ(got.IconSubMenu, c.Expected.IconSubMenu);
        EXPECT_EQ(got.SpecialSubMenu, c.Expected.SpecialSubMenu);
        EXPECT_EQ(got.Reload, c.Expected.Reload);
        EXPECT_EQ(got.AnalogClock, c.Expected.AnalogClock);
        EXPECT_EQ(got.BattPower, c.Expected.BattPower);
        EXPECT_EQ(got.GPUTemp, c.Expected.GPUTemp);
        EXPECT_EQ(got.CountDown, c.Expected.CountDown);
        EXPECT_EQ(got.SlideIn, c.Expected.SlideIn);
    }
}

} // namespace
} // namespace qb
