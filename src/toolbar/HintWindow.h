#pragma once

#include "raster/Bitmap32.h"

#include <QImage>
#include <QWidget>

namespace qb {

// The bar's hint window: frameless, above other windows, never taking the focus and letting
// the pointer pass. Its picture is the text in the desktop's hint colours with a one-pixel
// frame, sized by CalcHintRect.
class TQuillbarHintWindow final : public QWidget {
    Q_OBJECT
public:
    TQuillbarHintWindow();

    // Shows `text` in `colour` in `rect` (screen pixels).
    void ActivateHint(const QRect& rect, const QString& text, TColor32 colour);
    void HideHint() { hide(); }

    const QString& Text() const { return FText; }
    const TBitmap32& Picture() const { return FPicture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString FText;
    TBitmap32 FPicture;
};

} // namespace qb
