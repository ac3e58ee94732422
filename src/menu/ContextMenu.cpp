#include "menu/ContextMenu.h"

#include <QIcon>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

#include <algorithm>

namespace qb {

namespace {

// The language table's last entry.
constexpr int KLastLangIndex = 151;

} // namespace

// Menus draw their images at the style's small icon size, and size their items by it (asking
// without naming the menu at times); this menu's images have a size of their own. Only the
// menus use this style.
class TContextMenu::TIconStyle final : public QProxyStyle {
public:
    explicit TIconStyle(int iconSize)
        : FIconSize(iconSize)
    {
        QPixmap sample(iconSize, iconSize);
        sample.fill(Qt::transparent);
        FSample = QIcon(sample);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_SmallIconSize)
            return FIconSize;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    // Every item is as high as one with an image, whether it has one or not.
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
        const QWidget* widget) const override
    {
        QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (type == CT_MenuItem && item && item->menuItemType != QStyleOptionMenuItem::Separator
            && item->icon.isNull()) {
            QStyleOptionMenuItem withImage = *item;
            withImage.icon = FSample;
            result.setHeight(std::max(
                result.height(), QProxyStyle::sizeFromContents(type, &withImage, size, widget).height()));
        }
        return result;
    }

private:
    int FIconSize;
    QIcon FSample; // stands in for the image of an item without one when it is measured
};

TContextMenu::TContextMenu(const TMenuTree& tree, const TImageSource& images, int iconSize)
    : FStyle(std::make_unique<TIconStyle>(iconSize))
    , FMenu(std::make_unique<QMenu>())
{
    FMenu->setStyle(FStyle.get());
    // Items in description order: a submenu's item always comes before its children.
    QList<QMenu*> menus(tree.Items.size(), nullptr);
    for (int i = 0; i < tree.Items.size(); ++i) {
        const TMenuItem& item = tree.Items[i];
        QMenu* parent = item.Parent >= 0 && menus[item.Parent] ? menus[item.Parent] : FMenu.get();
        QAction* action = nullptr;
        switch (item.Kind) {
        case TMenuItemKind::Separator:
            action = parent->addSeparator();
            break;
        case TMenuItemKind::Submenu:
            menus[i] = parent->addMenu(item.Caption);
            menus[i]->setStyle(FStyle.get());
            action = menus[i]->menuAction();
            break;
        case TMenuItemKind::Disabled:
            action = parent->addAction(item.Caption);
            action->setEnabled(false);
            break;
        case TMenuItemKind::Command: {
            action = parent->addAction(item.Caption);
            const QString name = item.Name;
            connect(action, &QAction::triggered, this, [this, name] { Q_EMIT Chosen(name); });
            break;
        }
        }
        action->setObjectName(item.Name);
        if (item.Image.Kind != TMenuImage::TKind::None && images) {
            const QImage picture = images(item.Image, iconSize);
            if (!picture.isNull()) {
                action->setIcon(QPixmap::fromImage(
                    picture.scaled(iconSize, iconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
            }
        }
        if (!item.Name.isEmpty() && !FItems.contains(item.Name))
            FItems.insert(item.Name, action);
        int langIndex = item.LangIndex >= 1 && item.LangIndex <= KLastLangIndex ? item.LangIndex : 0;
        for (int power = 1; power <= 5; ++power)
            if (item.Name == QStringLiteral("Exit") + QString::number(power))
                langIndex = 56 + power;
        if (langIndex > 0)
            FCaptioned.append({ action, langIndex });
    }
    // QMenu has no column breaks of its own: a column starts where the menu runs out of height.
    connect(FMenu.get(), &QMenu::aboutToShow, this, &TContextMenu::Opening);
    connect(FMenu.get(), &QMenu::aboutToHide, this, &TContextMenu::Closed);
}

TContextMenu::~TContextMenu() = default;

QAction* TContextMenu::Item(const QString& name) const
{
    return FItems.value(name, nullptr);
}

void TContextMenu::SetCaptions(const std::function<QString(int)>& text)
{
    for (const TCaptioned& item : FCaptioned) {
        const QString caption = text(item.LangIndex);
        if (!caption.isEmpty())
            item.Action->setText(caption);
    }
}

void TContextMenu::Apply(const TMenuPopupState& state)
{
    const auto set = [this](const char* name, void (QAction::*change)(bool), bool on) {
        if (QAction* action = Item(QLatin1String(name)))
            (action->*change)(on);
    };
    set("IconSubM", &QAction::setVisible, state.IconSubMenu);
    set("SpecSubM", &QAction::setVisible, state.SpecialSubMenu);
    set("Reload", &QAction::setVisible, state.Reload);
    set("AnalogClock", &QAction::setEnabled, state.AnalogClock);
    set("BattPower", &QAction::setEnabled, state.BattPower);
    set("GPUTemp", &QAction::setEnabled, state.GPUTemp);
    set("CountDown", &QAction::setEnabled, state.CountDown);
}

void TContextMenu::Popup(QPoint screenPos)
{
    FMenu->popup(screenPos);
}

void TContextMenu::Close()
{
    FMenu->hide();
}

bool TContextMenu::IsOpen() const
{
    return FMenu->isVisible();
}

} // namespace qb
