/*
 * Builds and shows the hint window. ActivateHint paints the whole hint once into an owned bitmap
 * (opaque background, one-pixel frame, wrapped text) and then sets the geometry and shows the
 * window. paintEvent only copies that bitmap, so every repaint shows the picture from the last
 * ActivateHint.
 */
#include "toolbar/HintWindow.h"

#include "raster/Text.h"
#include "toolbar/Hints.h"

#include <QPainter>
#include <QPalette>

namespace qb {

namespace {

TColor32 PaletteColour(QPalette::ColorRole role)
{
    return QPalette().color(QPalette::Inactive, role).rgba();
}

} // namespace

TQuillbarHintWindow::TQuillbarHintWindow()
    : QWidget(nullptr,
        Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
            | Qt::WindowTransparentForInput)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(QStringLiteral("Quillbar hint"));
}

void TQuillbarHintWindow::ActivateHint(const QRect& rect, const QString& text, TColor32 colour)
{
    FText = text;
    FPicture.SetSize(rect.width(), rect.height());
    // The palette colours are ORed with 0xFF000000, so the background and frame are fully opaque
    // whatever alpha the palette gives.
    FPicture.Clear(PaletteColour(QPalette::ToolTipBase) | 0xFF000000);
    const TColor32 frame = PaletteColour(QPalette::ToolTipText) | 0xFF000000;
    FPicture.HorzLine(0, 0, rect.width() - 1, frame);
    FPicture.HorzLine(0, rect.height() - 1, rect.width() - 1, frame);
    FPicture.VertLine(0, 0, rect.height() - 1, frame);
    FPicture.VertLine(rect.width() - 1, 0, rect.height() - 1, frame);
    FPicture.SetFont(HintFont());
    // The text box starts 3 pixels in from the left and 1 pixel down from the top, inside the
    // frame. This matches the 6 by 2 margin that CalcHintRect adds.
    DrawText(FPicture, QRect(3, 1, rect.width() - 4, rect.height() - 2), text, colour,
        TextFlag::WordBreak | TextFlag::NoPrefix);
    setGeometry(rect);
    show();
    update();
}

void TQuillbarHintWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, FPicture.AsImage());
}

} // namespace qb
