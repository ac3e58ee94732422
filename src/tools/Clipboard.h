#pragma once

#include <QString>

#include <optional>

namespace qb {

// The desktop's clipboard (what Ctrl+V pastes) and its selection (what the middle button
// pastes on X11). UI thread.
class IClipboard {
public:
    enum class TMode { Clipboard, Selection };
    virtual ~IClipboard() = default;
    // The text it holds; nothing when it holds no text (or nothing at all).
    virtual std::optional<QString> Text(TMode mode) const = 0;
    virtual void SetText(TMode mode, const QString& text) = 0;
};

} // namespace qb
