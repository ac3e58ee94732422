#pragma once

#include <QList>
#include <QString>

namespace qb {

// What a line of the menu description makes.
enum class TMenuItemKind {
    Command, // clickable: its click runs the command of its name
    Submenu, // opens the items that follow it up to its closing "-"
    Separator,
    Disabled, // shown greyed, no action
};

// The picture an item shows: an icon of a file or module, or one of the program's own pictures.
struct TMenuImage {
    enum class TKind { None, Icon, Builtin };
    TKind Kind = TKind::None;
    QString File; // Icon: the file or module
    int Index = 0; // Icon: the icon's index in it, never negative
    QString Builtin; // Builtin: "STAR", "PCAT" or "BATT"

    bool operator==(const TMenuImage&) const = default;
};

// One item of the context menu as its description line made it.
struct TMenuItem {
    TMenuItemKind Kind = TMenuItemKind::Command;
    QString Caption;
    int LangIndex = 0; // the language table's entry for the caption; 0: not translated
    QString Name; // the command's name; may be empty
    // The icon reference the item was made from (its hint); tile commands read it again.
    QString Hint;
    TMenuImage Image;
    bool BarBreak = false; // starts a new column
    int Parent = -1; // index of its submenu item in TMenuTree::Items; -1 at the top level
    int Line = 0; // of the description, from 0
};

// The menu as a flat list in description order; an item's children follow it and name it as
// their Parent.
struct TMenuTree {
    QList<TMenuItem> Items;

    // The first item of that name (case-sensitive); null when there is none.
    const TMenuItem* Find(const QString& name) const;
    // Indices of the items directly under `parent` (-1: the top level), in order.
    QList<int> Children(int parent) const;
};

// Reads a menu description: one item per line, fields separated by "|" (caption with its
// marker, language index, name, image, image on Windows 7). Lines that are empty or begin with
// "/" are skipped; a "-" closes the newest open submenu. Never fails: missing fields leave their
// part of the item out, and a "-" with no submenu open is ignored.
TMenuTree ParseMenuDescription(const QString& text, bool isWin7 = false);

// The description the bar's menu is built from (a resource of the program).
QString BuiltinMenuDescription();

// An icon reference as the menu description and the tiles write it: "file,index", or a bare
// number n for icon n of "shell32.dll" (n > 0) or icon -n of "imageres.dll" (n < 0). A reference
// with neither file nor index ("0", empty) is none.
TMenuImage MenuIconReference(const QString& reference);

// The text of the language table in use that the menu commands write into hints and popups.
QString MenuText(int langIndex);

} // namespace qb
