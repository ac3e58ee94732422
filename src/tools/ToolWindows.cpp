/*
 * Creates the bar's tool windows on demand and keeps each alive between showings. The constructor
 * bundles the shared services once into FServices, using the member Qt clipboard when none is
 * passed. Show and IcoProp build a window from that bundle on first use and reuse it afterwards.
 * CloseAll hides the clippings window before freeing all four.
 */
#include "tools/ToolWindows.h"

namespace qb {

// FQtClipboard is declared before FServices, so it is already constructed when FServices binds a
// reference to it.
TToolWindows::TToolWindows(IDesktopWindows& windows, IInput& input, IBrightness* brightness,
    IScreenCapture* capture, std::function<void(const QString&)> doClick,
    std::function<TWindowId()> barWindow, QString dataDir, IClipboard* clipboard)
    : FServices { windows, input, clipboard ? *clipboard : FQtClipboard, std::move(doClick),
        std::move(barWindow), std::move(dataDir) }
    , FBrightness(brightness)
    , FCapture(capture)
{
}

TToolWindows::~TToolWindows() = default;

void TToolWindows::Show(TToolKind kind)
{
    switch (kind) {
    case TToolKind::Clippings:
        if (!FClippings)
            FClippings = std::make_unique<TClippings1>(FServices);
        FClippings->ShowBox();
        break;
    case TToolKind::Brightness:
        if (!FBrightBox)
            FBrightBox = std::make_unique<TBrightBox1>(FBrightness, FServices.Input);
        FBrightBox->ShowBox();
        break;
    case TToolKind::Magnifier:
        // Without screen capture, asking for the magnifier does nothing and no window is made.
        if (!FCapture)
            break;
        if (!FMagBox)
            FMagBox = std::make_unique<TMagBox1>(
                *FCapture, FServices.Input, FServices.Clipboard, FServices.DoClick);
        FMagBox->ShowBox();
        break;
    }
}

TIcoProp1& TToolWindows::IcoProp(const QString& desktopDir, TIcoProp1::TSaved saved)
{
    if (!FIcoProp)
        FIcoProp = std::make_unique<TIcoProp1>(FServices.Windows, FServices.DoClick, desktopDir, std::move(saved));
    return *FIcoProp;
}

void TToolWindows::CloseAll()
{
    // The clippings window is hidden before it is destroyed, so its hide handling runs while the
    // object still exists.
    if (FClippings)
        FClippings->hide();
    FClippings.reset();
    FBrightBox.reset();
    FMagBox.reset();
    FIcoProp.reset();
}

} // namespace qb
