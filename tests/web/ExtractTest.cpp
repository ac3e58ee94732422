// Cutting values out of web answers.
#include "web/Extract.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

struct TExtractCase {
    const char* Text;
    const char* Start;
    const char* End;
    const char* Expected;
};

TEST(ExtractBetween, Cases)
{
    const TExtractCase cases[] = {
        // An empty end tag closes the start tag.
        { "<a><b> x </b></a>", "<b>", "", "x" },
        { "<j:Name>FRITZ!Box 7590</j:Name>", "<j:Name>", "", "FRITZ!Box 7590" },
        // The start tag must be there even when the end tag is.
        { "nothing </b> here", "<b>", "", "" },
        { "<b>open ended", "<b>", "", "" },
        // The end tag is looked for after the start tag only, and the first one counts.
        { "</td><td>one</td><td>two</td>", "<td>", "</td>", "one" },
        { "Carrier</TH><TD>Net A</TD>Location</TH><TD>Berlin</TD>", "Location</TH><TD>", "</TD>", "Berlin" },
        // Case matters.
        { "<B>x</B>", "<b>", "", "" },
        // Control characters and spaces go at both ends, not inside.
        { "<s>\t\r\n a  b \x01</s>", "<s>", "", "a  b" },
        { "<s></s>", "<s>", "", "" },
        // A start tag without "<" needs an end tag of its own.
        { "score=9;", "score=", "", "" },
        { "score=9;", "score=", ";", "9" },
        { "anything", "", "", "" },
    };
    for (const TExtractCase& c : cases)
        EXPECT_EQ(
            ExtractBetween(QString::fromUtf8(c.Text), QString::fromUtf8(c.Start), QString::fromUtf8(c.End)),
            QString::fromUtf8(c.Expected))
            << c.Text << " / " << c.Start;
}

} // namespace
} // namespace qb
