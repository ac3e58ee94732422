#pragma once

#include "platform/IDesktopWindows.h"
#include "tools/ClipSlots.h"
#include "tools/Clipboard.h"

#include <QString>

#include <functional>

namespace qb {

class IInput;

// What the clippings logic asks of the bar and of its own window.
class IClippingsHost {
public:
    virtual ~IClippingsHost() = default;
    // Plays a feedback cue ("@CLICK").
    virtual void DoClick(const QString& cue) = 0;
    // The bar's window, never the target of a paste.
    virtual TWindowId BarWindow() const = 0;
    // The clippings window itself.
    virtual TWindowId OwnWindow() const = 0;
    virtual void FocusButton(int digit) = 0;
    virtual void HideBox() = 0;
    // Runs `step` once, `ms` milliseconds from now, from the event loop; dropped when the
    // window goes away first.
    virtual void After(int ms, std::function<void()> step) = 0;
};

// The clippings window without the window: which window a digit pastes into, the paste by way
// of the clipboard and a synthetic Ctrl+V, and the file of the slots.
class TClippingsLogic {
public:
    TClippingsLogic(IClippingsHost& host, IDesktopWindows& windows, IInput& input, IClipboard& clipboard);

    // The window is shown: the window in front until now is the one pasted into.
    void Shown();
    // The 250 ms timer while shown: the window in front (other than the bar and this one)
    // becomes the target.
    void Tick();
    // The window was hidden: the target is brought back to the front.
    void Hidden();

    // A digit pressed (`fromKeyboard`) or a slot button clicked: `text` is that slot's text.
    void Digit(int digit, const QString& text, bool fromKeyboard);
    // Puts `text` on the clipboard, pastes it into the window in front and gives the clipboard
    // back its text after the paste. Nothing for an empty text.
    void PasteText(const QString& text);

    TWindowId PrevWnd() const { return FPrevWnd; }
    bool IsVisible() const { return FVisible; }

    // Milliseconds between the steps of a paste.
    static constexpr int KActivateWaitMs = 50;
    static constexpr int KClipboardWaitMs = 100;
    static constexpr int KPasteWaitMs = 150;

private:
    IClippingsHost& FHost;
    IDesktopWindows& FWindows;
    IInput& FInput;
    IClipboard& FClipboard;
    TWindowId FPrevWnd = 0;
    bool FVisible = false;
};

} // namespace qb
