#pragma once

#include "tools/Clippings.h"

#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QPlainTextEdit;
class QPushButton;

namespace qb {

// What the tool windows take from the bar and the desktop; all outlive them.
struct TToolServices {
    IDesktopWindows& Windows;
    IInput& Input;
    IClipboard& Clipboard;
    // Plays a feedback cue.
    std::function<void(const QString&)> DoClick;
    // The bar's own window.
    std::function<TWindowId()> BarWindow;
    // The folder of the program's data files.
    QString DataDir;
};

// The clippings window: ten numbered text slots; a slot's digit or button types its text into
// the window that was in front before. The slots are read from "Clippings.txt" when the window
// is made and written back when it hides after an edit.
class TClippings1 final : public QWidget, private IClippingsHost {
public:
    explicit TClippings1(const TToolServices& services, QWidget* parent = nullptr);
    ~TClippings1() override;

    // Shows the window (placed on the pointer's monitor the first time) and brings it forward.
    void ShowBox();

    const TClippingsLogic& Logic() const { return FLogic; }
    TClippingsLogic& Logic() { return FLogic; }
    QPushButton* Button(int digit) const;
    QPlainTextEdit* Memo(int digit) const;
    // What the slot holds: its edit's text, or the whole of a text too long to edit.
    QString SlotText(int digit) const;

    // Longer slot texts are shown by their first KPreviewChars characters and not edited.
    static constexpr qsizetype KMaxEditChars = 65536;
    static constexpr qsizetype KPreviewChars = 1000;
    QString FileName() const { return FFileName; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // IClippingsHost
    void DoClick(const QString& cue) override;
    TWindowId BarWindow() const override;
    TWindowId OwnWindow() const override;
    void FocusButton(int digit) override;
    void HideBox() override;
    void After(int ms, std::function<void()> step) override;

    void Save();
    static size_t Row(int digit) { return size_t(digit == 0 ? 9 : digit - 1); }

    TToolServices FServices;
    TClippingsLogic FLogic;
    QString FFileName;
    std::array<QPushButton*, KClipSlotCount> FButtons {};
    std::array<QPlainTextEdit*, KClipSlotCount> FMemos {};
    std::array<std::optional<QString>, KClipSlotCount> FWholeTexts;
    QTimer FTimer1;
    bool FFirstShow = true;
};

} // namespace qb
