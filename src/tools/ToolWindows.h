#pragma once

#include "tools/BrightBoxWindow.h"
#include "tools/ClippingsWindow.h"
#include "tools/IcoPropWindow.h"
#include "tools/MagnifierWindow.h"
#include "tools/QtClipboard.h"

#include <memory>

namespace qb {

enum class TToolKind { Brightness, Magnifier, Clippings };

// The bar's tool windows, each made on first use and afterwards only hidden and shown.
class TToolWindows {
public:
    // `brightness` null: no monitor's brightness can be changed; `capture` null: the screen
    // cannot be read, so there is no magnifier. `clipboard` null: the desktop's own, through Qt.
    TToolWindows(IDesktopWindows& windows, IInput& input, IBrightness* brightness, IScreenCapture* capture,
        std::function<void(const QString&)> doClick, std::function<TWindowId()> barWindow, QString dataDir,
        IClipboard* clipboard = nullptr);
    ~TToolWindows();

    void Show(TToolKind kind);
    // The button properties dialog, made on first use; `saved` takes its stores.
    TIcoProp1& IcoProp(const QString& desktopDir, TIcoProp1::TSaved saved);
    // Hides every window (which saves what they keep) and frees them: the program ends.
    void CloseAll();

    // Null until first shown.
    TClippings1* Clippings() const { return FClippings.get(); }
    TBrightBox1* BrightBox() const { return FBrightBox.get(); }
    TMagBox1* MagBox() const { return FMagBox.get(); }
    TIcoProp1* IcoPropBox() const { return FIcoProp.get(); }

private:
    TQtClipboard FQtClipboard;
    TToolServices FServices;
    IBrightness* FBrightness;
    std::unique_ptr<TClippings1> FClippings;
    IScreenCapture* FCapture;
    std::unique_ptr<TBrightBox1> FBrightBox;
    std::unique_ptr<TMagBox1> FMagBox;
    std::unique_ptr<TIcoProp1> FIcoProp;
};

} // namespace qb
