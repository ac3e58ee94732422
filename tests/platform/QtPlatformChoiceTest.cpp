/*
 * Checks WithX11Platform row by row: given the arguments, QT_QPA_PLATFORM and DISPLAY, it adds
 * "-platform xcb" right after the program name only when DISPLAY is set and nothing has chosen a
 * platform yet; otherwise the arguments come back unchanged.
 */
#include "platform/linux/QtPlatformChoice.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

TEST(WithX11Platform, ChoosesX11OnlyWhereThereIsADisplayAndNoChoiceYet)
{
    using TArgs = std::vector<std::string>;
    const struct {
        TArgs Args;
        const char* QpaPlatform;
        const char* Display;
        // Inserted options go before any later argument, as "Popup|hi" shows; an empty list has no
        // program name and stays empty.
        TArgs Expected;
    } rows[] = {
        { { "quillbar" }, "", ":0", { "quillbar", "-platform", "xcb" } },
        { { "quillbar", "Popup|hi" }, "", ":0", { "quillbar", "-platform", "xcb", "Popup|hi" } },
        // Chosen already, by the environment or by an argument.
        { { "quillbar" }, "offscreen", ":0", { "quillbar" } },
        { { "quillbar", "-platform", "vnc" }, "", ":0", { "quillbar", "-platform", "vnc" } },
        { { "quillbar", "--platform", "vnc" }, "", ":0", { "quillbar", "--platform", "vnc" } },
        // No X display to use.
        { { "quillbar" }, "", "", { "quillbar" } },
        { {}, "", ":0", {} },
    };
    for (const auto& row : rows)
        EXPECT_EQ(WithX11Platform(row.Args, row.QpaPlatform, row.Display), row.Expected)
            << row.Args.size() << " arguments, QT_QPA_PLATFORM=" << row.QpaPlatform
            << ", DISPLAY=" << row.Display;
}

} // namespace
} // namespace qb
