/*
 * Turns the text of a menu description into a flat list of items, and turns icon references into a
 * file and index or one of the program's own pictures. ParseMenuDescription reads the lines in
 * order and keeps a stack of the submenus still open. Each item's Parent is the innermost open
 * submenu, and a "-" line pops it. An item's image comes from MenuIconReference on its hint, with
 * the built-in pictures, matched by a part of its name, as the fallback.
 */
#include "menu/MenuDescription.h"

#include "storage/Language.h"

#include <QFile>

#include <cstdlib>
#include <limits>

namespace qb {

namespace {

// A marked caption keeps at most 48 characters after its marker, so "+Tools" gives "Tools".
constexpr int KMaxMarkedCaption = 48;
constexpr int KPageItems = 8;

// Names whose items show one of the program's own pictures when their image field is "0",
// looked for in this order.
struct TBuiltinPicture {
    const char* NamePart;
    const char* Resource;
};
// The first part found in the name wins, so this order decides for a name that contains two of
// them.
constexpr TBuiltinPicture KBuiltinPictures[] = {
    { "Brightness", "STAR" },
    { "ClipProwl", "PCAT" },
    { "BattPower", "BATT" },
};

int PageNumber(const QString& caption)
{
    bool ok = false;
    const int n = caption.toInt(&ok);
    return ok && n >= 1 && n <= KPageItems ? n : 0;
}

// The reference decides whenever it names an icon. Only a None result, such as from "0", falls
// back to the names: "ClipProwlMenu" would then get "PCAT". A name that matches none leaves the
// image None.
TMenuImage ImageOf(const QString& reference, const QString& name)
{
    TMenuImage image = MenuIconReference(reference);
    if (image.Kind != TMenuImage::TKind::None)
        return image;
    // A reference without file and number: the pictures some items bring with them.
    for (const TBuiltinPicture& picture : KBuiltinPictures) {
        if (name.contains(QLatin1String(picture.NamePart))) {
            image.Kind = TMenuImage::TKind::Builtin;
            image.Builtin = QLatin1String(picture.Resource);
            break;
        }
    }
    return image;
}

} // namespace

const TMenuItem* TMenuTree::Find(const QString& name) const
{
    for (const TMenuItem& item : Items)
        if (item.Name == name)
            return &item;
    return nullptr;
}

QList<int> TMenuTree::Children(int parent) const
{
    QList<int> children;
    for (int i = 0; i < Items.size(); ++i)
        if (Items[i].Parent == parent)
            children.append(i);
    return children;
}

TMenuImage MenuIconReference(const QString& reference)
{
    TMenuImage image;
    QString file;
    QString number = reference;
    const qsizetype comma = reference.indexOf(u',');
    if (comma >= 0) {
        file = reference.left(comma);
        number = reference.mid(comma + 1);
    }
    bool ok = false;
    int index = number.toInt(&ok);
    if (!ok)
        index = 0;
    if (index == 0 && file.isEmpty())
        return image;
    if (file.isEmpty())
        file = index >= 0 ? QStringLiteral("shell32.dll") : QStringLiteral("imageres.dll");
    image.Kind = TMenuImage::TKind::Icon;
    image.File = file;
    // -INT_MIN does not exist; no module holds that many icons anyway.
    image.Index = index == std::numeric_limits<int>::min() ? 0 : std::abs(index);
    return image;
}

// Line numbers count skipped lines too, so the default names "New<i>" and "Break<i>" stay unique.
// A third field replaces them. A page caption looks up "GotoSubM" only among the items parsed so
// far, so it inherits a hint only from an earlier line, and its own fourth field overrides that
// hint.
TMenuTree ParseMenuDescription(const QString& text, bool isWin7)
{
    TMenuTree tree;
    QList<int> open; // submenus, newest last
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(u'/'))
            continue;
        const QChar marker = line.front();
        if (marker == u'-') {
            if (!open.isEmpty())
                open.removeLast();
            continue;
        }
        const QStringList fields = line.split(u'|');
        TMenuItem item;
        item.Line = i;
        item.Caption = fields[0];
        item.Name = QStringLiteral("New") + QString::number(i);
        if (PageNumber(item.Caption) > 0) {
            item.Name = QStringLiteral("Page") + item.Caption;
            if (const TMenuItem* pages = tree.Find(QStringLiteral("GotoSubM")))
                item.Hint = pages->Hint;
        }
        if (marker == u'=') {
            item.Kind = TMenuItemKind::Separator;
            item.Caption = QStringLiteral("-");
            item.Name = QStringLiteral("Break") + QString::number(i);
        } else if (marker == u'*' || marker == u'+' || marker == u'#') {
            item.Caption = fields[0].mid(1, KMaxMarkedCaption);
            if (marker == u'*')
                item.BarBreak = true;
            else if (marker == u'+')
                item.Kind = TMenuItemKind::Submenu;
            else
                item.Kind = TMenuItemKind::Disabled;
        }
        if (fields.size() >= 2) {
            bool ok = false;
            item.LangIndex = fields[1].toInt(&ok);
            if (!ok)
                item.LangIndex = 0;
        }
        if (fields.size() >= 3)
            item.Name = fields[2];
        if (fields.size() >= 4) {
            item.Hint = isWin7 && fields.size() >= 5 ? fields[4] : fields[3];
            item.Image = ImageOf(item.Hint, item.Name);
        }
        // The parent is read before the item is pushed, so a submenu's parent is the submenu
        // around it. Its own index, size - 1, is what its children then get.
        item.Parent = open.isEmpty() ? -1 : open.last();
        tree.Items.append(item);
        if (item.Kind == TMenuItemKind::Submenu)
            open.append(int(tree.Items.size()) - 1);
    }
    return tree;
}

// An unreadable resource gives an empty text, which parses into an empty tree.
QString BuiltinMenuDescription()
{
    QFile file(QStringLiteral(":/menu/MenuDescription.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString MenuText(int langIndex)
{
    return LangText(langIndex);
}

} // namespace qb
