#include "platform/linux/QtScreenCapture.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace qb {

QImage QtScreenCapture::Grab(const QRect& rect) const
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || rect.isEmpty())
        return {};
    // Window 0 is the whole virtual desktop, in coordinates relative to this screen.
    const QPoint origin = screen->geometry().topLeft();
    const QImage image
        = screen->grabWindow(0, rect.x() - origin.x(), rect.y() - origin.y(), rect.width(), rect.height())
              .toImage();
    if (image.size() != rect.size())
        return {};
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace qb
