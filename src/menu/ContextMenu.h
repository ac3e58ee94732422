#pragma once

#include "menu/MenuDescription.h"
#include "menu/MenuPopup.h"

#include <QHash>
#include <QImage>
#include <QMenu>
#include <QObject>

#include <functional>
#include <memory>

namespace qb {

// The bar's context menu: a QMenu tree built once from the parsed description. It only shows
// and reports; what its items do is up to the owner. UI thread.
class TContextMenu final : public QObject {
    Q_OBJECT
public:
    // The picture of an item's image at `size` pixels; a null image leaves the item without.
    using TImageSource = std::function<QImage(const TMenuImage& image, int size)>;

    TContextMenu(const TMenuTree& tree, const TImageSource& images, int iconSize);
    ~TContextMenu() override;

    // The item of that name (MI); null when there is none.
    QAction* Item(const QString& name) const;
    // Captions from the language table `text` (index -> text): an item whose language index is
    // 1 to 151 takes that entry, the power items "Exit1" to "Exit5" entries 57 to 61. An empty
    // entry leaves the caption as it is.
    void SetCaptions(const std::function<QString(int)>& text);
    // Shows, hides and greys the items for the button the menu opens on.
    void Apply(const TMenuPopupState& state);
    // Opens at `screenPos` without waiting for it to close.
    void Popup(QPoint screenPos);
    void Close();
    bool IsOpen() const;
    QMenu& Menu() { return *FMenu; }

Q_SIGNALS:
    // About to open: the owner applies the state for the button (LMenuPopup).
    void Opening();
    // Closed, whether an item was chosen or not.
    void Closed();
    // A clickable item was chosen.
    void Chosen(const QString& name);

private:
    class TIconStyle;
    // Outlives the menus that use it.
    std::unique_ptr<TIconStyle> FStyle;
    std::unique_ptr<QMenu> FMenu;
    QHash<QString, QAction*> FItems;
    struct TCaptioned {
        QAction* Action;
        int LangIndex;
    };
    QList<TCaptioned> FCaptioned;
};

} // namespace qb
