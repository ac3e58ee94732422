#pragma once

#include <QString>

namespace qb {

// The text between the first `startTag` in `text` and the first `endTag` after it, trimmed of
// characters up to the space at both ends; empty when either is missing. An empty `endTag` is
// `startTag` with its first "<" made "</" ("<j:Name>" ends at "</j:Name>"). Case-sensitive.
QString ExtractBetween(const QString& text, const QString& startTag, const QString& endTag = QString());

} // namespace qb
