#pragma once

#include "shell/Drop.h"
#include "toolbar/BarWindow.h"

namespace qb {

class TQuillbar1;

// The bar as a drop target: the window's drag events go to the drop logic, and what it asks of
// the bar is carried out on the bar. Owned by the bar; registered with its window at start-up.
class TBarDrop final : public IBarDropEvents, public IDropHost {
public:
    explicit TBarDrop(TQuillbar1& bar);
    ~TBarDrop() override;

    TDropTarget& Target() { return FTarget; }

    // IBarDropEvents
    void BarDragEnter(QDragEnterEvent& event) override;
    void BarDragMove(QDragMoveEvent& event) override;
    void BarDragLeave() override;
    void BarDrop(QDropEvent& event) override;

    // IDropHost
    int CellAtPoint(QPoint pt) const override;
    bool OnSwitcher(QPoint pt) const override;
    int CurPage() const override;
    int CellsPerPage() const override;
    QList<TButtonEntry>& DropButtons() override;
    TBitmap32& ButtonImage(int index) override;
    TIconRequest IconRequest() const override;
    bool IsForeground() const override;
    void BringToFront() override;
    void SwitcherClick() override;
    void DoClick(const QString& cue) override;
    void SetModified() override;
    void DrawBank() override;
    void AnimateIcon(int button) override;
    void ShowNotice(const QString& title, const QString& text) override;
    QString DataDir() const override;
    QString ExeDir() const override;

private:
    TDropKeys KeysOf(const QDropEvent& event) const;

    TQuillbar1& FBar;
    TDropTarget FTarget;
};

} // namespace qb
