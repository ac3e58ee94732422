// The bar's side of the live tiles: the clock layer, the tiles' pictures in the icon store and
// the one-second tick's part for them.
#include "core/Quillbar.h"
#include "platform/IClock.h"
#include "platform/IInput.h"
#include "platform/ISensors.h"
#include "toolbar/BarWindow.h"

#include <algorithm>

namespace qb {

namespace {

// Sensor source used when the platform services give none: both readings report nothing, so the
// battery and GPU tiles get no values.
class TNoSensors final : public ISensors {
public:
    std::optional<TBatteryState> Battery() override { return std::nullopt; }
    std::optional<int> GpuTemperature() override { return std::nullopt; }
};

} // namespace

// The fallback is owned by FNoSensors, so the object handed to TLiveTiles lives as long as the bar
// and not just this call.
void TQuillbar1::CreateLiveTiles()
{
    ISensors* sensors = FServices.Sensors;
    if (!sensors) {
        FNoSensors = std::make_unique<TNoSensors>();
        sensors = FNoSensors.get();
    }
    FLive = std::make_unique<TLiveTiles>(*this, *sensors);
}

// Acts only when the index is the clock tile and has an icon slot. Its last painted face is copied
// into that slot so the button carries it, then the layer is hidden and FClockDetached marks the
// button until ScanSpecialPositions resets it to -1.
void TQuillbar1::DetachClock(int button)
{
    if (button < 0 || button != FTiles.ClockButton || button >= FIcons.Count())
        return;
    // The clock's picture goes with the button (dragged or popping out) as it was last painted.
    if (!FClockLayer.Bitmap.IsEmpty()) {
        TBitmap32& picture = FIcons.GetBitmap(button);
        picture.SetSize(FClockLayer.Bitmap.Width(), FClockLayer.Bitmap.Height());
        // The copy is safe because the picture was resized to the layer's width and height just
        // above, so both hold the same pixel count.
        std::copy_n(FClockLayer.Bitmap.Bits(), FClockLayer.Bitmap.PixelCount(), picture.Bits());
    }
    FClockDetached = button;
    FClockLayer.Visible = false;
}

// Finds the special tiles again from the current buttons, so it must follow any change to the
// buttons, and FLive must already exist from CreateLiveTiles. When TilesFound reports true, the
// countdown face is repainted as an IconW square.
void TQuillbar1::ScanSpecialPositions()
{
    FClockDetached = -1;
    FTiles = FindSpecialTiles(std::span<const TButtonEntry>(FButtons.constData(), FButtons.size()));
    const int countDown = FTiles.CountDownButton;
    if (FLive->TilesFound(FTiles, countDown >= 0 ? FButtons[countDown].Params : QString())
        && countDown < FIcons.Count()) {
        TBitmap32& picture = FIcons.GetBitmap(countDown);
        picture.SetSize(FLayout.IconW, FLayout.IconW);
        PaintCountDown(picture, FLive->CountDownValue);
    }
}

// The clock shows only on its own page: with 6 cells per page, clock button 13 is on page 13 / 6 =
// 2, in cell 13 % 6 = 1. It stays hidden while the bar is slid out or the detached clock is being
// dragged. It is repainted here only when the cell size changed; otherwise the last picture is
// kept until PaintClockLayer.
void TQuillbar1::PlaceClockLayer()
{
    const int clock = FTiles.ClockButton;
    const int cells = FLayout.CellsPerPage;
    const bool dragged = clock == FClockDetached && FPointer && FPointer->Dragging;
    const bool shown = clock >= 0 && cells > 0 && clock / cells == FCurPage && !FDocking.SlidOut && !dragged;
    if (!shown) {
        FClockLayer.Visible = false;
        return;
    }
    const QRect cell = FLayout.CalcRect(clock % cells);
    FClockLayer.Position = cell.topLeft();
    if (FClockLayer.Bitmap.Width() != cell.width() || FClockLayer.Bitmap.Height() != cell.height()) {
        FClockLayer.Bitmap.SetSize(cell.width(), cell.height());
        const QDateTime now = FServices.Clock.Now();
        PaintClock(FClockLayer.Bitmap, FClockFace, now.time(), now.date().day(), FSettings.IconSize);
    }
    FClockLayer.Bitmap.SetDrawMode(TDrawMode::Blend);
    FClockLayer.Bitmap.SetCombineMode(TCombineMode::Merge);
    FClockLayer.Visible = true;
}

// Repaints the face on every call. max(…, 1) keeps a CellsPerPage of 0 from dividing by zero.
void TQuillbar1::PaintClockLayer()
{
    const int clock = FTiles.ClockButton;
    const QRect cell = FLayout.CalcRect(clock % std::max(FLayout.CellsPerPage, 1));
    FClockLayer.Bitmap.SetSize(cell.width(), cell.height());
    const QDateTime now = FServices.Clock.Now();
    PaintClock(FClockLayer.Bitmap, FClockFace, now.time(), now.date().day(), FSettings.IconSize);
    // The hovered clock: its picture goes into its slot and the enlarged hover picture shows it.
    if (FFloatLayer.Visible && FFloatLayer.Tag == 0 && FFloatButton == clock && clock < FIcons.Count()
        && !(FPointer && FPointer->Dragging)) {
        TBitmap32& picture = FIcons.GetBitmap(clock);
        picture.SetSize(FClockLayer.Bitmap.Width(), FClockLayer.Bitmap.Height());
        std::copy_n(FClockLayer.Bitmap.Bits(), FClockLayer.Bitmap.PixelCount(), picture.Bits());
        MakeHover(clock % std::max(FLayout.CellsPerPage, 1),
            FLayout.WindowToBitmap(FWindow->mapFromGlobal(FServices.Input.PointerPos()), WindowSize()));
    }
    ShowPicture();
}

// The tile is drawn from CountDownValue. Only the hover picture is rebuilt when this tile is
// hovered; otherwise the whole bank is redrawn.
void TQuillbar1::PaintCountDownTile()
{
    const int button = FTiles.CountDownButton;
    if (button < 0 || button >= FIcons.Count())
        return;
    TBitmap32& picture = FIcons.GetBitmap(button);
    picture.SetSize(FLayout.IconW, FLayout.IconW);
    PaintCountDown(picture, FLive->CountDownValue);
    if (FFloatLayer.Visible && FFloatLayer.Tag == 0 && FFloatButton == button) {
        MakeHover(button % std::max(FLayout.CellsPerPage, 1),
            FLayout.WindowToBitmap(FWindow->mapFromGlobal(FServices.Input.PointerPos()), WindowSize()));
        ShowPicture();
    } else {
        DrawBank(QString());
    }
}

void TQuillbar1::PaintGpuTile(int celsius)
{
    const int button = FTiles.GpuButton;
    if (button < 0 || button >= FIcons.Count())
        return;
    TBitmap32& picture = FIcons.GetBitmap(button);
    picture.SetSize(FLayout.IconW, FLayout.IconW);
    // Clearing first keeps no trace of the previous reading under the new one. Nothing is shown
    // here.
    picture.Clear(0);
    PaintGpu(picture, celsius);
}

void TQuillbar1::PlayTimeIsUp()
{
    // The sound chosen for it, as the preferences play it: a built-in one as itself, not as
    // what another cue's setting puts in its place.
    const QString name = FSettings.TimeIsUp;
    const bool builtin
        = name == QLatin1String("LTING") || name == QLatin1String("CLICK") || name == QLatin1String("GLICK");
    // For example, "CLICK" goes out as "@CLICK", the same form EditButton plays. Any other name is
    // passed on unchanged.
    DoClick(builtin ? u'@' + name : name);
}

void TQuillbar1::CountDownClick()
{
    const int button = FTiles.CountDownButton;
    if (button < 0 || button >= FButtons.size())
        return;
    FLive->CountDownClick(FButtons[button].Params);
    PaintCountDownTile();
}

// Takes a snapshot of the bar for the tick. DraggedButton is -1 unless a drag is under way. The
// countdown width and params are filled only when that tile has an icon slot; otherwise
// TLiveTickInput keeps its defaults.
void TQuillbar1::LiveTilesTick()
{
    TLiveTickInput in;
    in.Tiles = FTiles;
    in.CurPage = FCurPage;
    in.CellsPerPage = FLayout.CellsPerPage;
    in.SlidOut = FDocking.SlidOut;
    in.Dragging = FPointer && FPointer->Dragging;
    in.DraggedButton = in.Dragging ? FPointer->DragSource : -1;
    in.Second = FServices.Clock.Now().time().second();
    in.IconW = FLayout.IconW;
    const int countDown = FTiles.CountDownButton;
    if (countDown >= 0 && countDown < FIcons.Count()) {
        in.CountDownPictureWidth = FIcons.GetBitmap(countDown).Width();
        in.CountDownParams = FButtons[countDown].Params;
    }
    FLive->Tick(in);
}

} // namespace qb
