/*
 * Routes the IClipboard interface to Qt's application clipboard, with Selection mode mapped to
 * Qt's selection and every other mode to the main clipboard.
 */
#include "tools/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace qb {

namespace {

QClipboard::Mode QtMode(IClipboard::TMode mode)
{
    return mode == IClipboard::TMode::Selection ? QClipboard::Selection : QClipboard::Clipboard;
}

} // namespace

std::optional<QString> TQtClipboard::Text(TMode mode) const
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Where the selection is not supported, reading gives nothing and writing does nothing.
    if (mode == TMode::Selection && !clipboard->supportsSelection())
        return std::nullopt;
    const QMimeData* data = clipboard->mimeData(QtMode(mode));
    // Missing data or data without text gives nullopt, which is kept apart from an empty text.
    if (!data || !data->hasText())
        return std::nullopt;
    return data->text();
}

void TQtClipboard::SetText(TMode mode, const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (mode == TMode::Selection && !clipboard->supportsSelection())
        return;
    clipboard->setText(text, QtMode(mode));
}

} // namespace qb
