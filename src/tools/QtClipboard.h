#pragma once

#include "tools/Clipboard.h"

namespace qb {

// The clipboard through QClipboard. The text set is served from the event loop for as long as
// the program runs (or until another program takes the clipboard).
class TQtClipboard final : public IClipboard {
public:
    std::optional<QString> Text(TMode mode) const override;
    void SetText(TMode mode, const QString& text) override;
};

} // namespace qb
