/*
 * A desktop double for IDesktopWindows, driven through its public fields. Windows is the desktop,
 * in stacking order with the topmost first. Queries read that list. Each command appends its name
 * and the window id to Calls and then changes the matching windows. SetTaskbarEntry only records.
 * Tests fill Windows, Active and Desktop, run the code, then check both the list and Calls.
 */
#pragma once

#include "platform/IDesktopWindows.h"

#include <QStringList>

namespace qb {

// A desktop made of a list of windows; operations change the list and are recorded.
class FakeDesktopWindows final : public IDesktopWindows {
public:
    struct TWindow {
        TTopLevelWindow Info;
        QRect Rect;
        bool Maximised = false;
    };

    TWindowId ActiveWindow() const override { return Active; }
    QList<TTopLevelWindow> TopLevelWindows() const override
    {
        QList<TTopLevelWindow> list;
        for (const TWindow& w : Windows)
            list << w.Info;
        return list;
    }
    bool IsWindow(TWindowId id) const override { return Find(id) != nullptr; }
    // An id of 0 is never the desktop, so a Desktop left at 0 matches nothing.
    bool IsDesktop(TWindowId id) const override { return id != 0 && id == Desktop; }
    // The first listed window that holds the point is the topmost.
    TWindowId TopLevelWindowAt(QPoint screenPos) const override
    {
        for (const TWindow& w : Windows)
            if (w.Info.Visible && w.Rect.contains(screenPos))
                return w.Info.Id;
        // Hidden windows are passed over; 0 means no visible window holds the point.
        return 0;
    }
    QRect WindowRect(TWindowId id) const override
    {
        const TWindow* w = Find(id);
        // An unknown id gives a null QRect.
        return w ? w->Rect : QRect();
    }
    bool IsMaximised(TWindowId id) const override
    {
        const TWindow* w = Find(id);
        return w && w->Maximised;
    }
    void Hide(TWindowId id) override
    {
        Change(id, QStringLiteral("Hide"), [](TWindow& w) { w.Info.Visible = false; });
    }
    void ShowNoActivate(TWindowId id) override
    {
        Change(id, QStringLiteral("Show"), [](TWindow& w) { w.Info.Visible = true; });
    }
    void Move(TWindowId id, QPoint topLeft) override
    {
        Change(id, QStringLiteral("Move"), [&](TWindow& w) { w.Rect.moveTopLeft(topLeft); });
    }
    void MoveResize(TWindowId id, const QRect& rect) override
    {
        Change(id, QStringLiteral("MoveResize"), [&](TWindow& w) { w.Rect = rect; });
    }
    void Maximise(TWindowId id) override
    {
        Change(id, QStringLiteral("Maximise"), [](TWindow& w) { w.Maximised = true; });
    }
    void SetTaskbarEntry(TWindowId id, bool listed) override
    {
        // Only recorded: no window keeps a taskbar flag, so later queries cannot see it.
        Calls << (listed ? QStringLiteral("Listed ") : QStringLiteral("Unlisted ")) + QString::number(id);
    }
    void Restore(TWindowId id) override
    {
        Change(id, QStringLiteral("Restore"), [](TWindow& w) { w.Maximised = false; });
    }

    void Activate(TWindowId id) override
    {
        // Active changes only when a window with this id exists, though the call is recorded
        // either way.
        Change(id, QStringLiteral("Activate"), [this, id](TWindow&) { Active = id; });
    }

    QList<TWindow> Windows;
    TWindowId Active = 0;
    TWindowId Desktop = 0;
    // "Hide 3", "MoveResize 3" ...
    QStringList Calls;

private:
    // Returns the first match, a pointer into Windows that stays valid only until that list
    // changes.
    const TWindow* Find(TWindowId id) const
    {
        for (const TWindow& w : Windows)
            if (w.Info.Id == id)
                return &w;
        return nullptr;
    }
    // Records the call before searching, so unknown ids still appear in Calls. The change is
    // applied to every window carrying the id, duplicates included.
    template <typename F> void Change(TWindowId id, const QString& what, F&& change)
    {
        Calls << what + u' ' + QString::number(id);
        for (TWindow& w : Windows)
            if (w.Info.Id == id)
                change(w);
    }
};

} // namespace qb
