// The bar's side of its tool windows.
#include "core/Quillbar.h"

#include "tools/ToolWindows.h"

namespace qb {

TToolWindows& TQuillbar1::Tools()
{
    if (!FTools)
        FTools = std::make_unique<TToolWindows>(
            FServices.Windows, FServices.Input, FServices.Brightness, FServices.Capture,
            [this](const QString& cue) { DoClick(cue); }, [this] { return BarWindow(); }, FLoc.DataDir);
    return *FTools;
}

void TQuillbar1::ShowBox(TToolBox box)
{
    if (FState.Closing)
        return;
    switch (box) {
    case TToolBox::Clippings:
        Tools().Show(TToolKind::Clippings);
        break;
    case TToolBox::Brightness:
        Tools().Show(TToolKind::Brightness);
        break;
    case TToolBox::Magnifier:
        Tools().Show(TToolKind::Magnifier);
        break;
    }
}

void TQuillbar1::ShowClippings()
{
    ShowBox(TToolBox::Clippings);
}

void TQuillbar1::CloseToolWindows()
{
    if (FTools)
        FTools->CloseAll();
}

} // namespace qb
