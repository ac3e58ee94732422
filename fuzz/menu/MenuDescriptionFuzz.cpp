// Any text as a menu description: the tree it makes is whole.
#include "menu/MenuDescription.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const bool win7 : { false, true }) {
        const qb::TMenuTree tree = qb::ParseMenuDescription(text, win7);
        for (qsizetype i = 0; i < tree.Items.size(); ++i) {
            const qb::TMenuItem& item = tree.Items[i];
            // A parent is an earlier submenu, so every item can be reached from the top.
            if (item.Parent >= i
                || (item.Parent >= 0 && tree.Items[item.Parent].Kind != qb::TMenuItemKind::Submenu))
                std::abort();
            if (item.Image.Kind == qb::TMenuImage::TKind::Icon
                && (item.Image.Index < 0 || item.Image.File.isEmpty()))
                std::abort();
            (void)qb::MenuIconReference(item.Hint);
        }
    }
    return 0;
}
