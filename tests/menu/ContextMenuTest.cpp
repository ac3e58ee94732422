/*
 * Tests TContextMenu, which builds a QMenu tree from a TMenuTree parsed out of the menu
 * description. It asks a callback for each item's picture at the menu icon size, shows, hides,
 * enables or disables items from a TMenuPopupState passed to Apply, takes captions from a numbered
 * lookup, and emits Chosen with an item's name when a command is triggered. Tests find actions by
 * name through Item, compare the visible texts in order, measure icons in rendered menus, and
 * check that broken description lines still give a menu.
 */
#include "menu/ContextMenu.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace qb {
namespace {

// Lists the visible actions in order, with separators as "-", so an expected menu can be written
// as a string list.
QStringList VisibleTexts(const QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.actions())
        if (action->isVisible())
            texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

TEST(ContextMenu, BuiltFromTheDescriptionAndSetForTheButton)
{
    const TMenuTree tree = ParseMenuDescription(BuiltinMenuDescription());
    QStringList asked;
    // The callback records every picture it is asked for and answers only built-in ones, with a
    // blue picture twice the asked size; file pictures get a null image.
    TContextMenu menu(
        tree,
        [&](const TMenuImage& image, int size) {
            asked.append(image.Kind == TMenuImage::TKind::Builtin ? image.Builtin : image.File);
            // Only the program's own pictures are to be had here.
            if (image.Kind != TMenuImage::TKind::Builtin)
                return QImage();
            QImage picture(size * 2, size * 2, QImage::Format_ARGB32);
            picture.fill(Qt::blue);
            return picture;
        },
        24);
    // "STAR" is a built-in name and "wmploc.DLL" a file name in the shipped description, so both
    // kinds are asked for even though only built-in ones yield a picture.
    EXPECT_TRUE(asked.contains("STAR"));
    EXPECT_TRUE(asked.contains("wmploc.DLL"));
    EXPECT_FALSE(menu.Item("Brightness")->icon().isNull());
    // The 48 x 48 answer has to be scaled to the 24 asked for, so the icon's first available size
    // is 24 x 24.
    EXPECT_EQ(menu.Item("Brightness")->icon().availableSizes().value(0), QSize(24, 24));
    // Delete's picture is a file picture, answered with a null image, so its icon stays empty.
    EXPECT_TRUE(menu.Item("Delete")->icon().isNull());
    // Item also finds actions nested in submenus: Page3 is the third entry of the GotoSubM
    // submenu.
    EXPECT_EQ(menu.Item("Page3"), menu.Item("GotoSubM")->menu()->actions().value(2));

    // This state stands for a click on an occupied button: the icon submenu shows, while the
    // special icons submenu and the undo item stay hidden.
    TMenuPopupState occupied;
    occupied.IconSubMenu = true;
    occupied.AnalogClock = false;
    menu.Apply(occupied);
    EXPECT_EQ(VisibleTexts(menu.Menu()),
        QStringList({ "Icon", "-", "Preferences", "Save changes", "-", "Help", "Exit Quillbar" }));
    EXPECT_EQ(VisibleTexts(*menu.Item("IconSubM")->menu()),
        QStringList({ "Delete Button", "Button Properties", "-", "Original Icon", "Save as PNG" }));
    // AnalogClock set to false disables the clock item but leaves it visible.
    EXPECT_FALSE(menu.Item("AnalogClock")->isEnabled());

    // A click on an empty button: the special icons submenu and "Undo last changes" show, the icon
    // submenu does not.
    TMenuPopupState empty;
    empty.SpecialSubMenu = true;
    empty.Reload = true;
    empty.AnalogClock = empty.BattPower = empty.GPUTemp = empty.CountDown = true;
    menu.Apply(empty);
    EXPECT_EQ(VisibleTexts(menu.Menu()),
        QStringList({ "Special Icons", "-", "Preferences", "Undo last changes", "Save changes", "-", "Help",
            "Exit Quillbar" }));
    EXPECT_TRUE(menu.Item("AnalogClock")->isEnabled());

    QSignalSpy chosen(&menu, &TContextMenu::Chosen);
    menu.Item("Exit3")->trigger();
    // Triggering a submenu's own action emits nothing, so Exit3 is the only name recorded.
    menu.Item("IconSubM")->trigger(); // a submenu's item does nothing
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0][0].toString(), "Exit3");
}

// The extent of the pixels of `colour` within `area` of `image`.
QSize ExtentOf(const QImage& image, const QRect& area, QRgb colour)
{
    // `found` starts as a null rectangle and each matching pixel is united into it, so its size is
    // the bounding box; a 24 x 24 blue block gives QSize(24, 24), and no match at all gives 0 x 0.
    QRect found;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) == colour)
                found |= QRect(x, y, 1, 1);
    return found.size();
}

TEST(ContextMenu, ImagesShowAtTheMenuIconSize)
{
    const TMenuTree tree = ParseMenuDescription(BuiltinMenuDescription());
    const QRgb blue = qRgb(0, 0, 255);
    // Each size gets a fresh menu whose callback always answers a blue picture twice the asked
    // size.
    for (const int size : { 24, 32, 48 }) {
        TContextMenu menu(
            tree,
            [blue](const TMenuImage&, int asked) {
                QImage picture(asked * 2, asked * 2, QImage::Format_ARGB32);
                picture.fill(blue);
                return picture;
            },
            size);
        // On the top level and in submenus one and two levels down.
        for (const char* name : { "Config", "Delete", "Brightness", "Exit1" }) {
            SCOPED_TRACE(testing::Message() << name << " at " << size);
            QAction* action = menu.Item(QLatin1String(name));
            ASSERT_NE(action, nullptr);
            // An action's parent is the menu that holds it, so the grab shows the submenu it sits
            // in, not the top menu.
            auto* owner = qobject_cast<QMenu*>(action->parent());
            ASSERT_NE(owner, nullptr);
            // adjustSize lays the menu out so that actionGeometry and grab give real item
            // rectangles without the menu being shown.
            owner->adjustSize();
            const QImage shot = owner->grab().toImage();
            // The blue extent inside the item must equal the icon size, which shows that the
            // double-size picture is scaled down and not drawn at its own size.
            EXPECT_EQ(ExtentOf(shot, owner->actionGeometry(action), blue), QSize(size, size));
        }
        // Items without an image are as high as those with one.
        const auto heightOf = [&menu](const char* name) {
            QAction* action = menu.Item(QLatin1String(name));
            auto* owner = qobject_cast<QMenu*>(action->parent());
            owner->adjustSize();
            return owner->actionGeometry(action).height();
        };
        EXPECT_EQ(heightOf("Page1"), heightOf("Exit1")) << size;
        // Items are taller than the icon itself, so the icon has room around it.
        EXPECT_GT(heightOf("Page1"), size) << size;
    }
}

TEST(ContextMenu, CaptionsComeFromTheLanguageTable)
{
    // Three extra lines give an index past the table's end, a negative one, and one for which the
    // lookup answers an empty string.
    const TMenuTree tree = ParseMenuDescription(BuiltinMenuDescription()
        + QStringLiteral("\nOut of range|152|Beyond\nNegative|-3|Below\nGiven up|9|Blank"));
    // An empty callback is allowed, and the menu is then built without pictures.
    TContextMenu menu(tree, {}, 24);
    // The lookup answers "T" followed by the index, except for 9, where it answers an empty
    // string.
    menu.SetCaptions([](int n) { return n == 9 ? QString() : QStringLiteral("T%1").arg(n); });
    EXPECT_EQ(menu.Item("Delete")->text(), "T7");
    EXPECT_EQ(menu.Item("SpecSubM")->text(), "T6");
    EXPECT_EQ(menu.Item("ExitQuillbar")->text(), "T12");
    EXPECT_EQ(menu.Item("Exit3")->text(), "T59");
    // Not translated: no index, or one the table does not have.
    EXPECT_EQ(menu.Item("ClipProwl")->text(), "ClipBoard > Prowl");
    EXPECT_EQ(menu.Item("Page4")->text(), "4");
    // The lookup would have answered "T152", so the menu itself rejects 152 and -3 before asking
    // it; 9 keeps the written caption because the answer is empty.
    EXPECT_EQ(menu.Item("Beyond")->text(), "Out of range");
    EXPECT_EQ(menu.Item("Below")->text(), "Negative");
    EXPECT_EQ(menu.Item("Blank")->text(), "Given up");
    EXPECT_EQ(menu.Item("Save")->text(), "Save changes");
}

TEST(ContextMenu, BadLinesStillMakeAMenu)
{
    const TMenuTree tree
        = ParseMenuDescription(QStringLiteral("-\n+Sub|x|S|bad.dll,y\n#Off\n|||\nA|999|A|-7"));
    TContextMenu menu(
        tree, [](const TMenuImage&, int) { return QImage(); }, 32);
    // At the top level only the submenu remains; the leading separator is dropped.
    ASSERT_EQ(menu.Menu().actions().size(), 1);
    const QMenu* sub = menu.Item("S")->menu();
    ASSERT_NE(sub, nullptr);
    // The three lines after the submenu line become its entries: the first one disabled, and the
    // last named "A" despite its bad index and picture.
    ASSERT_EQ(sub->actions().size(), 3);
    EXPECT_FALSE(sub->actions()[0]->isEnabled());
    EXPECT_EQ(sub->actions()[2]->text(), "A");
}

} // namespace
} // namespace qb
