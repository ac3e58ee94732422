// The bar's side of drops from other programs.
#include "core/QuillbarDrop.h"

#include "core/Quillbar.h"
#include "platform/IInput.h"
#include "toolbar/IconAnimation.h"
#include "toolbar/Layout.h"
#include "toolbar/OverlayGeometry.h"

#include <QDir>

namespace qb {

namespace {

// Turns the drop target's answer into the event's: IgnoreAction refuses the event, and any other
// action is set on it and accepted, so the source sees the action the target chose.
void Answer(QDropEvent& event, Qt::DropAction action)
{
    if (action == Qt::IgnoreAction) {
        event.ignore();
        return;
    }
    event.setDropAction(action);
    event.accept();
}

} // namespace

// Creates the drop handler only on the first call and hands it to the window. A later call
// registers the same object again.
void TQuillbar1::RegisterDropTarget()
{
    if (!FDrop)
        FDrop = std::make_unique<TBarDrop>(*this);
    FWindow->SetDropEvents(FDrop.get());
}

// Starts a pop of the picture over a button's cell, which IconAnimationTick then plays on the
// timer. A zero direction, a layout without cells or an empty picture only redraws the bank. The
// button index is taken modulo CellsPerPage, so button 13 with 12 cells per page pops over cell 1.
void TQuillbar1::AnimateIcon(const TBitmap32& picture, int button, int direction)
{
    if (direction == 0 || FLayout.CellsPerPage <= 0 || picture.IsEmpty()) {
        DrawBank(QString());
        return;
    }
    // A nonzero Tag marks the float layer as busy with a pop; ShowHoverLayer and HideFloatLayer
    // leave the layer alone while it is set.
    FFloatLayer.Tag = direction;
    FIconPicture = picture;
    FIconPicture.SetResampler(TResamplerKind::Linear);
    FIconPicture.SetDrawMode(TDrawMode::Opaque);
    const QRect cell = FLayout.CalcRect(button % FLayout.CellsPerPage);
    // Integer halves of the icon size: a 33-pixel icon puts the centre 16 pixels in from the
    // cell's edge.
    FIconCentre = QPointF(cell.left() + FLayout.IconW / 2, cell.top() + FLayout.IconH / 2);
    FIconStep = 0;
    // The layer no longer belongs to a hovered button once the pop takes it over.
    FFloatButton = -1;
    FIconTimer.start(KIconAnimationFrameMs);
}

void TQuillbar1::IconAnimationTick()
{
    // Clearing Tag elsewhere, or running out of frames, stops the timer on the next tick.
    if (FFloatLayer.Tag == 0 || FIconStep >= KIconAnimationFrames) {
        FIconTimer.stop();
        return;
    }
    const TIconFrame frame = IconAnimationFrame(FFloatLayer.Tag, FIconStep, FLayout.IconW, FLayout.IconH);
    // Keeps the bitmap at least one pixel wide and high, even when a frame shrinks to nothing.
    TBitmap32 sized(std::max(frame.Width, 1), std::max(frame.Height, 1), 0);
    // Stretches the whole picture to the frame's size before it is turned about its own centre and
    // placed at the cell centre.
    sized.Draw(sized.BoundsRect(), FIconPicture.BoundsRect(), FIconPicture);
    TTurnedLayer turned
        = TurnedLayer(sized, QPointF(sized.Width() / 2.0, sized.Height() / 2.0), frame.Angle, FIconCentre);
    FFloatLayer.Bitmap = std::move(turned.Picture);
    FFloatLayer.Bitmap.SetDrawMode(TDrawMode::Blend);
    FFloatLayer.Bitmap.SetMasterAlpha(frame.MasterAlpha);
    FFloatLayer.Position = turned.TopLeft;
    FFloatLayer.Visible = true;
    // The frame table decides on which step the "UP" cue sounds.
    if (frame.PlayUp)
        DoClick(QStringLiteral("UP"));
    ++FIconStep;
    // The frame is shown only while more frames follow. After the final step the layer is hidden
    // instead, and the bank is drawn without it.
    if (FIconStep < KIconAnimationFrames) {
        ShowPicture();
        return;
    }
    // The last frame ends the pop: the page shows the picture in its place.
    FIconTimer.stop();
    FFloatLayer.Visible = false;
    // Full alpha again, so the layer does not keep the last frame's fade.
    FFloatLayer.Bitmap.SetMasterAlpha(255);
    FFloatLayer.Tag = 0;
    DrawBank(QString());
    NudgePointer();
}

// Fills the first page with Exec buttons for the targets that FirstRunTargets returns. The count
// is the smallest of targets, buttons and cells per page: 5 targets on a 12-cell page fill buttons
// 0 to 4 and leave the rest as they were.
void TQuillbar1::FillFirstPage()
{
    if (!FDrop)
        FDrop = std::make_unique<TBarDrop>(*this);
    const TIconRequest request = IconRequest();
    const QStringList targets = FirstRunTargets(FServices.Icons, QDir::homePath());
    for (int i = 0; i < targets.size() && i < FButtons.size() && i < FLayout.CellsPerPage; ++i) {
        TButtonEntry entry;
        entry.BType = QStringLiteral("Exec");
        entry.Path = targets[i];
        entry.Hint = TargetDisplayName(FServices.Icons, targets[i]);
        FButtons[i] = entry;
        // Draws the target's icon straight into the bitmap that the bar holds for button i, at the
        // size of the current request.
        SetButtonIcon(FServices.Icons, targets[i], 0, request, FIcons.GetBitmap(i));
    }
    FState.Modified = true;
}

// The target gets this object as its host, together with the bar's services. FBar is a reference,
// so the bar must outlive this object.
TBarDrop::TBarDrop(TQuillbar1& bar)
    : FBar(bar)
    , FTarget(*this, bar.FServices.Shell, bar.FServices.Icons, bar.FServices.Clock, bar.FServices.Pictures)
{
}

TBarDrop::~TBarDrop()
{
    // Unregisters from the window so that it keeps no pointer to this destroyed handler. FWindow
    // is checked because the window may already be gone.
    if (FBar.FWindow)
        FBar.FWindow->SetDropEvents(nullptr);
}

// Reads only the modifiers and the held mouse buttons from the event; Caps Lock is not part of the
// drop keys.
TDropKeys TBarDrop::KeysOf(const QDropEvent& event) const
{
    TDropKeys keys;
    keys.Shift = event.modifiers().testFlag(Qt::ShiftModifier);
    keys.Ctrl = event.modifiers().testFlag(Qt::ControlModifier);
    keys.Alt = event.modifiers().testFlag(Qt::AltModifier);
    keys.Right = event.buttons().testFlag(Qt::RightButton);
    keys.Middle = event.buttons().testFlag(Qt::MiddleButton);
    return keys;
}

void TBarDrop::BarDragEnter(QDragEnterEvent& event)
{
    // Refused while the bar is closing, or when the event carries no data.
    if (FBar.FState.Closing || !event.mimeData()) {
        event.ignore();
        return;
    }
    const Qt::DropAction action = FTarget.DragEnter(
        *event.mimeData(), event.position().toPoint(), KeysOf(event), event.possibleActions());
    // The enter is taken whatever the point, so that the moves that follow come here.
    event.setDropAction(action == Qt::IgnoreAction ? Qt::CopyAction : action);
    event.accept();
}

void TBarDrop::BarDragMove(QDragMoveEvent& event)
{
    // Moves carry no data check; the data was already given to the target at enter.
    if (FBar.FState.Closing) {
        event.ignore();
        return;
    }
    Answer(event, FTarget.DragOver(event.position().toPoint(), KeysOf(event), event.possibleActions()));
}

void TBarDrop::BarDragLeave()
{
    FTarget.DragLeave();
}

// The drop asks the target again with DragOver at the drop point, so the final position and keys
// decide. If the answer there is ignore, DragLeave clears the target's drag state before the event
// is refused.
void TBarDrop::BarDrop(QDropEvent& event)
{
    if (FBar.FState.Closing || !event.mimeData()) {
        event.ignore();
        return;
    }
    const QPoint pt = event.position().toPoint();
    const TDropKeys keys = KeysOf(event);
    const Qt::DropAction action = FTarget.DragOver(pt, keys, event.possibleActions());
    if (action == Qt::IgnoreAction) {
        FTarget.DragLeave();
        event.ignore();
        return;
    }
    // The source is told the data was copied; nothing of it is moved or removed here.
    event.setDropAction(Qt::CopyAction);
    event.accept();
    // The target handles the data only after the event has been accepted.
    FTarget.Drop(*event.mimeData(), pt, keys);
}

// Maps a point to a cell on the current page. The switcher, and cells past the page, give -1: on a
// 12-cell page, layout cell 12 gives -1.
int TBarDrop::CellAtPoint(QPoint pt) const
{
    const int cell = FBar.FLayout.CellAtPoint(pt, FBar.WindowSize());
    return (cell == KSwitcherCell || cell >= FBar.FLayout.CellsPerPage) ? -1 : cell;
}

bool TBarDrop::OnSwitcher(QPoint pt) const
{
    return FBar.FLayout.CellAtPoint(pt, FBar.WindowSize()) == KSwitcherCell;
}

int TBarDrop::CurPage() const
{
    return FBar.FCurPage;
}

int TBarDrop::CellsPerPage() const
{
    return FBar.FLayout.CellsPerPage;
}

// Returns the bar's own list by reference, so the target edits the buttons in place.
QList<TButtonEntry>& TBarDrop::DropButtons()
{
    return FBar.FButtons;
}

TBitmap32& TBarDrop::ButtonImage(int index)
{
    return FBar.FIcons.GetBitmap(index);
}

// Builds the icon request from the current input state. The size setting is clamped to
// 1..IconSizes.size(), so a setting of 0 picks the first size and one past the end picks the last.
TIconRequest TQuillbar1::IconRequest() const
{
    const TInputState held = FServices.Input.State();
    const TLayout& layout = FLayout;
    TIconRequest request;
    request.RequestSize
        = [&layout, caps = held.CapsLockOn](int n) { return layout.IconRequestSize(n, caps); };
    const int index = std::clamp(FSettings.IconSize, 1, int(IconSizes.size()));
    request.IconSize = IconSizes[std::size_t(index - 1)];
    request.CapsLock = held.CapsLockOn;
    request.Shift = held.Shift;
    return request;
}

TIconRequest TBarDrop::IconRequest() const
{
    return FBar.IconRequest();
}

bool TBarDrop::IsForeground() const
{
    return FBar.IsForeground();
}

void TBarDrop::BringToFront()
{
    FBar.BringToFront();
}

void TBarDrop::SwitcherClick()
{
    FBar.SwitcherClick();
}

void TBarDrop::DoClick(const QString& cue)
{
    FBar.DoClick(cue);
}

void TBarDrop::SetModified()
{
    FBar.FState.Modified = true;
}

void TBarDrop::DrawBank()
{
    FBar.DrawBank(QString());
}

void TBarDrop::AnimateIcon(int button)
{
    // Pops the button's own bitmap with direction +1.
    FBar.AnimateIcon(FBar.FIcons.GetBitmap(button), button, +1);
}

void TBarDrop::ShowNotice(const QString& title, const QString& text)
{
    // Each field is one quoted word of the popup's parameters.
    const auto field = [](const QString& value) { return QString(value).replace(u'"', u'\''); };
    FBar.SendPopup(QStringLiteral("\"Title:") + field(title) + QStringLiteral("\" \"Text:") + field(text)
            + QStringLiteral("\" \"BGColor:$0000FF\" \"Sound:@GLICK\""),
        u'"');
}

QString TBarDrop::DataDir() const
{
    return FBar.FLoc.DataDir;
}

QString TBarDrop::ExeDir() const
{
    return FBar.FLoc.ExeDir;
}

} // namespace qb
