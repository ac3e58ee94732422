// The bar's side of the popups: where they go and what they may ask of it.
#include "core/PopupHost.h"
#include "core/Quillbar.h"

#include <QFileInfo>

namespace qb {

QString TBarPopupHost::PopupGenParams() const
{
    return FBar.Settings().GenParams;
}

QRect TBarPopupHost::PopupWorkArea(int monitor) const
{
    const QList<TMonitorArea> monitors = FBar.Monitors();
    if (monitor >= 1 && monitor <= monitors.size())
        return monitors[monitor - 1].WorkArea;
    if (!FBar.Layout().WorkArea.isEmpty())
        return FBar.Layout().WorkArea;
    return monitors.isEmpty() ? QRect() : monitors.first().WorkArea;
}

QRect TBarPopupHost::ToolbarBounds() const
{
    return FBar.Window() && FBar.Window()->isVisible() ? FBar.Window()->geometry() : QRect();
}

void TBarPopupHost::DoClick(const QString& cue)
{
    FBar.DoClick(cue);
}

TBitmap32 TBarPopupHost::FileIcon(const QString&, int, int size) const
{
    // The program's own icon, for its own file and, until icon references are resolved, for
    // every other one too.
    return TBitmap32::FromImage(ProgramIcon()
                                    .pixmap(size, size)
                                    .toImage()
                                    .scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void TQuillbar1::CreatePopups()
{
    FPopupHost = std::make_unique<TBarPopupHost>(*this);
    FPopups = std::make_unique<TPopups>(TPopupServices { *FPopupHost, FServices.Clock, FServices.Shell,
        FServices.Power, FServices.Windows, FServices.Input, FProgram.ExeFile });
}

void TQuillbar1::ClosePopups()
{
    if (FPopups)
        FPopups->CloseAll();
}

void TQuillbar1::SendPopup(const QString& params, QChar separator)
{
    if (FPopups && !FState.Closing)
        FPopups->SendPopup(params, separator);
}

} // namespace qb
