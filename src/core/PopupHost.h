#pragma once

#include "notify/Popups.h"

namespace qb {

class TQuillbar1;

// What the popups ask of the bar: its settings, where it is, its sound cues and icons.
class TBarPopupHost final : public IPopupHost {
public:
    explicit TBarPopupHost(TQuillbar1& bar)
        : FBar(bar)
    {
    }

    QString PopupGenParams() const override;
    QRect PopupWorkArea(int monitor) const override;
    QRect ToolbarBounds() const override;
    void DoClick(const QString& cue) override;
    TBitmap32 FileIcon(const QString& file, int index, int size) const override;
    void SendNetworkMessage(const QStringList& lines, const QString& params, QChar sep) override;

private:
    TQuillbar1& FBar;
};

} // namespace qb
