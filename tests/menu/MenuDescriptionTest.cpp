/*
 * Checks that ParseMenuDescription turns a line-based menu description into a flat TMenuTree,
 * where each item points to its parent by index and Children lists an item's children. The first
 * test walks the built-in description and pins its whole shape, along with captions, language
 * indices, image references and the Windows 7 variant. The second feeds one line after a preamble
 * to pin how each field of a line is read. The third traces how submenu lines open nesting, how
 * lone "-" lines close it and how a close with nothing open is ignored.
 */
#include "menu/MenuDescription.h"

#include <QSet>

#include <gtest/gtest.h>

namespace qb {
namespace {

using TKind = TMenuImage::TKind;

// Builds an icon image with a file and an index and an empty last field, the shape the parser
// gives file-based images. TMenuImage equality compares every field, so a wrong kind or a stray
// builtin name also fails.
TMenuImage Icon(const char* file, int index)
{
    return { TKind::Icon, QLatin1String(file), index, {} };
}

QStringList NamesUnder(const TMenuTree& tree, const QString& parent)
{
    // Scans every item, so with duplicate names the last match wins. If no item has the name, at
    // stays -1, which Children treats as the top level, the same as an empty parent.
    int at = -1;
    for (int i = 0; i < tree.Items.size(); ++i)
        if (tree.Items[i].Name == parent)
            at = i;
    QStringList names;
    // Separators are shown as "-" rather than by name, because the parser gives them generated
    // names such as "Break1". This lets the expected lists show only where they sit.
    for (int i : tree.Children(parent.isEmpty() ? -1 : at))
        names.append(
            tree.Items[i].Kind == TMenuItemKind::Separator ? QStringLiteral("-") : tree.Items[i].Name);
    return names;
}

TEST(MenuDescription, ShippedDescriptionMakesTheWholeMenu)
{
    const TMenuTree tree = ParseMenuDescription(BuiltinMenuDescription());
    ASSERT_FALSE(tree.Items.isEmpty());

    // Top level order: two submenus, a separator, three commands, a separator, then two more
    // commands.
    EXPECT_EQ(NamesUnder(tree, {}),
        QStringList(
            { "IconSubM", "SpecSubM", "-", "Config", "Reload", "Save", "-", "Help", "ExitQuillbar" }));
    EXPECT_EQ(NamesUnder(tree, "IconSubM"), QStringList({ "Delete", "Edit", "-", "Original", "SavePNG" }));
    // The empty string at position 10 is the unnamed submenu that the lines below reach by index.
    EXPECT_EQ(NamesUnder(tree, "SpecSubM"),
        QStringList({ "AnalogClock", "BattPower", "CountDown", "GPUTemp", "Magnifier", "Brightness",
            "ExitIcon", "SendClip", "ClipProwl", "Weather", "", "GotoSubM" }));
    EXPECT_EQ(NamesUnder(tree, "GotoSubM"),
        QStringList({ "Page1", "Page2", "Page3", "Page4", "Page5", "Page6", "Page7", "Page8" }));
    // The unnamed "Computer" submenu holds the power commands.
    const QList<int> special = tree.Children(int(tree.Find("SpecSubM") - tree.Items.constData()));
    // Find returns a pointer into Items, so subtracting constData gives the index that Children
    // expects. The eleventh child is the unnamed entry shown as "" above.
    const int computer = special[10];
    EXPECT_EQ(tree.Items[computer].Caption, "Computer");
    EXPECT_EQ(tree.Items[computer].Kind, TMenuItemKind::Submenu);
    QStringList power;
    for (int i : tree.Children(computer))
        power.append(tree.Items[i].Name);
    EXPECT_EQ(power, QStringList({ "Exit1", "Exit2", "Exit3", "Exit4", "Exit5" }));

    // Collects every non-empty name to prove no name occurs twice. Empty names are skipped because
    // several items, such as the unnamed submenu, have none.
    QSet<QString> names;
    for (const TMenuItem& item : tree.Items) {
        // The trace uses the caption because some items have no name to show in a failure.
        SCOPED_TRACE(item.Caption.toStdString());
        // Reachable: every parent is a submenu that came before, up to the top level.
        for (int p = item.Parent; p >= 0; p = tree.Items[p].Parent)
            ASSERT_EQ(tree.Items[p].Kind, TMenuItemKind::Submenu);
        // Every language index must lie between 0 and 151 inclusive.
        EXPECT_GE(item.LangIndex, 0);
        EXPECT_LE(item.LangIndex, 151);
        if (!item.Name.isEmpty()) {
            EXPECT_FALSE(names.contains(item.Name)) << "twice: " << item.Name.toStdString();
            names.insert(item.Name);
        }
    }

    // The second column starts at "Exit Quillbar"; the only column break.
    for (const TMenuItem& item : tree.Items)
        EXPECT_EQ(item.BarBreak, item.Name == "ExitIcon") << item.Name.toStdString();
    // The item named "ExitIcon" is the one with the bar break, and its caption is the text the
    // column comment refers to.
    EXPECT_EQ(tree.Find("ExitIcon")->Caption, "Exit Quillbar");
    // Not translated, whatever the language.
    EXPECT_EQ(tree.Find("ClipProwl")->LangIndex, 0);
    EXPECT_EQ(tree.Find("Exit1")->LangIndex, 57);
    // Page items carry the reference of their submenu for the tiles, but show no picture.
    EXPECT_EQ(tree.Find("Page5")->Hint, "wmploc.DLL,133");
    EXPECT_EQ(tree.Find("Page5")->Image.Kind, TKind::None);
    EXPECT_EQ(tree.Find("Page5")->Caption, "5");
    // A "file,index" image field becomes an icon image with that file and index.
    EXPECT_EQ(tree.Find("Magnifier")->Image, Icon("wmploc.DLL", 20));
    EXPECT_EQ(tree.Find("SendClip")->Image, Icon("imageres.dll", 242));
    EXPECT_EQ(tree.Find("Delete")->Image, Icon("shell32.dll", 31));
    // Builtin images carry only the four-letter name in the last field, with no file and index 0.
    EXPECT_EQ(tree.Find("Brightness")->Image, (TMenuImage { TKind::Builtin, {}, 0, "STAR" }));
    EXPECT_EQ(tree.Find("ClipProwl")->Image, (TMenuImage { TKind::Builtin, {}, 0, "PCAT" }));
    EXPECT_EQ(tree.Find("BattPower")->Image, (TMenuImage { TKind::Builtin, {}, 0, "BATT" }));

    // The fifth field stands in on Windows 7 only.
    const TMenuTree win7 = ParseMenuDescription(BuiltinMenuDescription(), true);
    // With the second argument true, the fifth field replaces Magnifier's image. Its Hint "-168"
    // follows the same negative-number form that the single-line test maps to imageres.dll with
    // the positive index. Brightness stays builtin, so the fifth field does not override builtin
    // images.
    EXPECT_EQ(win7.Find("Magnifier")->Image, Icon("imageres.dll", 168));
    EXPECT_EQ(win7.Find("Magnifier")->Hint, "-168");
    EXPECT_EQ(win7.Find("Brightness")->Image.Kind, TKind::Builtin);
}

// One line after an optional preamble; the item the line made.
TEST(MenuDescription, EveryLineMakesAnItemWithWhatItHas)
{
    // One row per single line: the line text and every field the resulting item must have.
    struct TCase {
        const char* Line;
        TMenuItemKind Kind;
        const char* Caption;
        const char* Name; // "New1": the line's own number, after the preamble line
        int LangIndex;
        const char* Hint;
        TMenuImage Image;
    };
    // Sixty characters, longer than the 48-character cut checked at the end.
    const QString longCaption = QString(60, u'x');
    // Image field traces: an empty field, a bare "0" or a bare file give a Hint but no image.
    // "file,x" gives index 0, and "-5" maps to imageres.dll index 5. The lowest int gives index 0
    // rather than a negated value, and "a.dll,-3" gives index 3. A "0" image field gives the
    // builtin STAR only for the exact caption "Brightness"; the lower-case caption gets no image,
    // so the match is by caption and case-sensitive.
    const TCase cases[] = {
        { "Plain", TMenuItemKind::Command, "Plain", "New1", 0, "", {} },
        { "  Padded|7|Delete  ", TMenuItemKind::Command, "Padded", "Delete", 7, "", {} },
        { "Word index|abc|N", TMenuItemKind::Command, "Word index", "N", 0, "", {} },
        { "Huge index|99999|N", TMenuItemKind::Command, "Huge index", "N", 99999, "", {} },
        { "Empty name|5|", TMenuItemKind::Command, "Empty name", "", 5, "", {} },
        { "No image|5|N|", TMenuItemKind::Command, "No image", "N", 5, "", {} },
        { "Zero|5|N|0", TMenuItemKind::Command, "Zero", "N", 5, "0", {} },
        { "Bare file|5|N|some.dll", TMenuItemKind::Command, "Bare file", "N", 5, "some.dll", {} },
        { "Bad index|5|N|some.dll,x", TMenuItemKind::Command, "Bad index", "N", 5, "some.dll,x",
            Icon("some.dll", 0) },
        { "Negative|5|N|-5", TMenuItemKind::Command, "Negative", "N", 5, "-5", Icon("imageres.dll", 5) },
        { "Lowest|5|N|-2147483648", TMenuItemKind::Command, "Lowest", "N", 5, "-2147483648",
            Icon("imageres.dll", 0) },
        { "Module|5|N|a.dll,-3", TMenuItemKind::Command, "Module", "N", 5, "a.dll,-3", Icon("a.dll", 3) },
        { "Zero of file|5|N|a.dll,0", TMenuItemKind::Command, "Zero of file", "N", 5, "a.dll,0",
            Icon("a.dll", 0) },
        { "Brightness|5|MyBrightness|0", TMenuItemKind::Command, "Brightness", "MyBrightness", 5, "0",
            { TKind::Builtin, {}, 0, "STAR" } },
        { "brightness|5|brightness|0", TMenuItemKind::Command, "brightness", "brightness", 5, "0", {} },
        { "=====", TMenuItemKind::Separator, "-", "Break1", 0, "", {} },
        { "=|4|Named", TMenuItemKind::Separator, "-", "Named", 4, "", {} },
        { "#Greyed|3|G", TMenuItemKind::Disabled, "Greyed", "G", 3, "", {} },
        { "+Sub", TMenuItemKind::Submenu, "Sub", "New1", 0, "", {} },
        { "|||", TMenuItemKind::Command, "", "", 0, "", {} },
        { "4", TMenuItemKind::Command, "4", "Page4", 0, "", {} },
        { "9", TMenuItemKind::Command, "9", "New1", 0, "", {} },
        { "4|0|Four", TMenuItemKind::Command, "4", "Four", 0, "", {} },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Line);
        const TMenuTree tree = ParseMenuDescription(QStringLiteral("// preamble\n") + QLatin1String(c.Line));
        // Exactly one item must come out: the preamble adds none, and no line makes more than one.
        ASSERT_EQ(tree.Items.size(), 1);
        const TMenuItem& item = tree.Items[0];
        EXPECT_EQ(item.Kind, c.Kind);
        EXPECT_EQ(item.Caption, QLatin1String(c.Caption));
        EXPECT_EQ(item.Name, QLatin1String(c.Name));
        EXPECT_EQ(item.LangIndex, c.LangIndex);
        EXPECT_EQ(item.Hint, QLatin1String(c.Hint));
        EXPECT_EQ(item.Image, c.Image);
        EXPECT_EQ(item.Parent, -1);
        EXPECT_EQ(item.Line, 1);
        EXPECT_FALSE(item.BarBreak);
    }

    // Marked captions are cut to 48 characters; plain ones are not.
    const TMenuTree cut = ParseMenuDescription(u'*' + longCaption + u'\n' + longCaption);
    // A leading '*' makes the item start a new column and cuts its caption to 48 characters; the
    // item stays a plain command. The unmarked second line keeps all 60 characters.
    EXPECT_EQ(cut.Items[0].Caption, QString(48, u'x'));
    EXPECT_TRUE(cut.Items[0].BarBreak);
    EXPECT_EQ(cut.Items[0].Kind, TMenuItemKind::Command);
    EXPECT_EQ(cut.Items[1].Caption, longCaption);
}

TEST(MenuDescription, SubmenusNestUntilClosedAndStrayClosesAreIgnored)
{
    const TMenuTree tree = ParseMenuDescription(QStringLiteral("-\n"
                                                               "A\n"
                                                               "+Outer|1|Outer|12\n"
                                                               "  +Pages|14|GotoSubM|x.dll,3\n"
                                                               "    2\n"
                                                               "  -\n"
                                                               "  B\n"
                                                               "-\n"
                                                               "-\n"
                                                               "C\n"
                                                               "+Open\n"
                                                               "D\r\n"));
    QStringList shape;
    for (const TMenuItem& item : tree.Items)
        shape.append(item.Name + u'<' + (item.Parent < 0 ? QString() : tree.Items[item.Parent].Name));
    EXPECT_EQ(shape,
        QStringList({ "New1<", "Outer<", "GotoSubM<Outer", "Page2<GotoSubM", "New6<Outer", "New9<", "New10<",
            "New11<New10" }));
    // Items[3] is "Page2", which takes its submenu's image field "x.dll,3" as text only, with no
    // image.
    EXPECT_EQ(tree.Items[3].Hint, "x.dll,3");
    EXPECT_EQ(tree.Items[3].Image.Kind, TKind::None);
    // A page line before any "GotoSubM" item has no reference.
    EXPECT_EQ(ParseMenuDescription(QStringLiteral("3")).Items[0].Hint, QString());
}

} // namespace
} // namespace qb
