// The bar's own hints: one window and one timer. The timer's first tick after the pointer came
// to rest shows the hint of the button under it; the next one hides it.
#include "core/Quillbar.h"
#include "platform/IClock.h"
#include "platform/IInput.h"
#include "shell/Target.h"
#include "storage/Language.h"
#include "toolbar/HintWindow.h"

#include <QGuiApplication>
#include <QScreen>

namespace qb {

void TQuillbar1::HideHint()
{
    // Does nothing until the hint window has been created.
    if (FHintWindow)
        FHintWindow->HideHint();
}

void TQuillbar1::StopHintTimer()
{
    // Resetting the interval to FHintPause means the next start waits the rest pause, not the
    // shorter hide pause left over from showing a hint.
    FHintTimer.stop();
    FHintTimer.setInterval(FHintPause);
}

void TQuillbar1::RestartHintTimer(bool run)
{
    StopHintTimer();
    HideHint();
    if (run)
        FHintTimer.start();
}

void TQuillbar1::SetHintPause(int ms)
{
    FHintPause = ms;
    // While the timer runs, the new pause takes effect at the next StopHintTimer.
    if (!FHintTimer.isActive())
        FHintTimer.setInterval(ms);
}

// One timer, two roles. If a hint is visible, this tick hides it. Otherwise the tick tries to show
// the hint for the hovered button and re-arms the timer with KHintHidePause, so the next tick
// hides it. Each early return leaves the timer stopped, for example over the border or switcher,
// or while the left button is held.
void TQuillbar1::HintTimerTimer()
{
    if (FHintWindow && FHintWindow->isVisible()) {
        StopHintTimer();
        HideHint();
        return;
    }
    FHintTimer.stop();
    const TInputState keys = FServices.Input.State();
    if (!FPointer || FPointer->HoverCell < 0 || FLayout.OnBorder || FLayout.OnSwitcher || keys.LeftButton
        || FDocking.SlidOut)
        return;
    const int index = ButtonIndex(FCurPage, FLayout.CellsPerPage, FPointer->HoverCell);
    if (index < 0 || index >= FButtons.size())
        return;

    THintContext context;
    context.CapsLock = keys.CapsLockOn;
    context.WeatherData = FWeatherData;
    context.BatteryPercent = FLive->BatteryPercent;
    context.Now = FServices.Clock.Now();
    context.TextColour = HintTextColour();
    const char* powers[] = { "Exit1", "Exit2", "Exit3", "Exit4", "Exit5" };
    // Copies the captions of the menu items Exit1 to Exit5 that exist. The loop runs to
    // PowerCaptions.size(), so that array must have no more than five entries.
    for (std::size_t i = 0; i < context.PowerCaptions.size(); ++i)
        if (const TMenuItem* item = FMenuTree.Find(QLatin1String(powers[i])))
            context.PowerCaptions[i] = item->Caption;
    context.Normalize
        = [this](const QString& path) { return NormalizeTarget(path, FLoc.DataDir, FLoc.ExeDir); };
    context.DriveSpace = FServices.DriveSpace;
    context.TotalWord = LangText(50);
    context.FreeWord = LangText(55);
    const THint hint = ParseHint(FButtons[index], context);
    if (hint.Text.isEmpty())
        return;

    // Puts the hint 18 pixels below the pointer. ShowHintAt subtracts the same 18 before placing
    // it, so PlaceHint gets the pointer position as its anchor.
    ShowHintAt(FServices.Input.PointerPos() + QPoint(0, 18), hint.Text, hint.Colour);
    FHintTimer.setInterval(KHintHidePause);
    FHintTimer.start();
}

TColor32 TQuillbar1::HintTextColour() const
{
    // Forces the alpha to opaque, whatever the palette holds.
    return QPalette().color(QPalette::Inactive, QPalette::ToolTipText).rgba() | 0xFF000000;
}

void TQuillbar1::ShowHintAt(QPoint topLeft, const QString& text, TColor32 colour)
{
    if (!FHintWindow)
        FHintWindow = std::make_unique<TQuillbarHintWindow>();
    const QScreen* screen = QGuiApplication::screenAt(topLeft);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect work = screen ? screen->availableGeometry() : QRect();
    // Measures the hint against a width of 1920 when no screen is found.
    const QSize size = CalcHintRect(screen ? screen->geometry().width() : 1920, text, HintFont());
    FHintWindow->ActivateHint(PlaceHint(topLeft - QPoint(0, 18), size, work), text, colour);
}

} // namespace qb
