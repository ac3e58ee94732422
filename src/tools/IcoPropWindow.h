#pragma once

#include "platform/IDesktopWindows.h"
#include "storage/ButtonEntry.h"
#include "tools/ButtonProps.h"

#include <QImage>
#include <QWidget>

#include <functional>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace qb {

// The button properties dialog: target, parameters, hint, launch option and window placement
// of one button, stored back through its one-line form. Escape hides it, Enter moves to the
// next control; only "Save" stores. The "¤" button, dragged over another window, writes that
// window's outer rectangle into the placement edit.
class TIcoProp1 final : public QWidget {
public:
    // `saved` gets the button and its new entry.
    using TSaved = std::function<void(int button, const TButtonEntry& entry)>;

    TIcoProp1(IDesktopWindows& windows, std::function<void(const QString&)> doClick, QString desktopDir,
        TSaved saved, QWidget* parent = nullptr);

    // Fills the controls from `entry` (nothing for a button that is no button: -1), shows the
    // picture's size in the caption and places the dialog in `workArea`.
    void Open(int button, const TButtonEntry* entry, const QImage& picture, const QRect& workArea);
    void SaveButtonClick();
    void DialogButtonClick();

    int Button() const { return FButton; }
    TButtonPropFields Fields() const;
    QLineEdit* PathEdit() const { return FPathEdit; }
    QLineEdit* ParamEdit() const { return FParamEdit; }
    QLineEdit* HintEdit() const { return FHintEdit; }
    QLineEdit* RePosEdit() const { return FRePosEdit; }
    QComboBox* OptionBox() const { return FOptionBox; }
    QPushButton* SaveButton() const { return FSaveButton; }
    QPushButton* RePosButton() const { return FRePosButton; }
    QPushButton* DialogButton() const { return FDialogButton; }
    bool Captured() const { return FCaptured; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void EndCapture();
    void CaptureAt(QPoint screenPos);

    IDesktopWindows& FWindows;
    std::function<void(const QString&)> FDoClick;
    QString FDesktopDir;
    TSaved FSaved;
    int FButton = -1;
    TButtonEntry FBefore;
    QLineEdit* FPathEdit;
    QLineEdit* FParamEdit;
    QLineEdit* FHintEdit;
    QLineEdit* FRePosEdit;
    QComboBox* FOptionBox;
    QPushButton* FDialogButton;
    QPushButton* FRePosButton;
    QPushButton* FSaveButton;
    bool FCaptured = false;
    TWindowId FCacheWnd = 0;
};

} // namespace qb
