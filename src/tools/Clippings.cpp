/*
 * Decides which window a slot's text is pasted into, and performs the paste as a chain of delayed
 * steps. Shown records the window in front, Tick follows later changes while the window is shown,
 * and Hidden brings the target forward again. Digit activates the target and schedules PasteText
 * through the host's After. PasteText swaps the clipboard and the selection for the slot text,
 * sends the paste chord, then puts back the texts they held.
 */
#include "tools/Clippings.h"

#include "platform/IInput.h"

#include <optional>

namespace qb {

TClippingsLogic::TClippingsLogic(
    IClippingsHost& host, IDesktopWindows& windows, IInput& input, IClipboard& clipboard)
    : FHost(host)
    , FWindows(windows)
    , FInput(input)
    , FClipboard(clipboard)
{
}

void TClippingsLogic::Shown()
{
    // Shown again while in front: the target stays.
    const TWindowId active = FWindows.ActiveWindow();
    // An active id of 0 is recorded too; Tick and Digit then do nothing until a later Shown finds
    // a real window.
    if (active != FHost.OwnWindow() || active == 0)
        FPrevWnd = active;
    FVisible = true;
}

void TClippingsLogic::Tick()
{
    if (FPrevWnd == 0)
        return;
    const TWindowId active = FWindows.ActiveWindow();
    if (active != 0 && active != FHost.OwnWindow() && active != FHost.BarWindow())
        FPrevWnd = active;
}

void TClippingsLogic::Hidden()
{
    FVisible = false;
    if (FPrevWnd != 0)
        FWindows.Activate(FPrevWnd);
}

void TClippingsLogic::Digit(int digit, const QString& text, bool fromKeyboard)
{
    FHost.DoClick(QStringLiteral("@CLICK"));
    FHost.FocusButton(digit);
    if (FPrevWnd == 0)
        return;
    FWindows.Activate(FPrevWnd);
    if (fromKeyboard)
        FHost.HideBox();
    // The text is copied into the step, and the step runs KActivateWaitMs after the target is
    // activated.
    FHost.After(KActivateWaitMs, [this, text] { PasteText(text); });
}

void TClippingsLogic::PasteText(const QString& text)
{
    if (text.isEmpty())
        return;
    using TMode = IClipboard::TMode;
    // Both texts are read before the delay, so the restore gives back what was held before the
    // slot text. A side that held no text is not restored and keeps the slot text.
    const std::optional<QString> clipboard = FClipboard.Text(TMode::Clipboard);
    const std::optional<QString> selection = FClipboard.Text(TMode::Selection);
    FHost.After(KClipboardWaitMs, [this, text, clipboard, selection] {
        FClipboard.SetText(TMode::Clipboard, text);
        FClipboard.SetText(TMode::Selection, text);
        FInput.SendPasteChord();
        // The old texts return only after KPasteWaitMs, so the chord's paste still reads the slot
        // text.
        FHost.After(KPasteWaitMs, [this, clipboard, selection] {
            if (clipboard)
                FClipboard.SetText(TMode::Clipboard, *clipboard);
            if (selection)
                FClipboard.SetText(TMode::Selection, *selection);
        });
    });
}

} // namespace qb
