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
    std::unique_ptr<QMenu> FMenu;
    QHash<QString, QAction*> FItems;
};

} // namespace qb
