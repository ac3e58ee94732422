/*
 * Records every shell request in public lists instead of acting on it, so tests can inspect the
 * target, verb, parameters, folder and show state of each call. Open and OpenWith fail only for
 * verbs listed in FailVerbs, and IsDesktopShown answers from the last recorded ShowDesktop call.
 */
#pragma once

#include "platform/IShell.h"

#include <QList>

namespace qb {

class FakeShell final : public IShell {
public:
    struct TOpenCall {
        QString Target, Verb, Params, Folder;
        TShowState Show = TShowState::Normal;
    };

    bool Open(const QString& target, const QString& verb, const QString& params, const QString& folder,
        TShowState show) override
    {
        Opened.append({ target, verb, params, folder, show });
        return !FailVerbs.contains(verb);
    }
    bool OpenWith(
        const QString& program, const QString& verb, const QString& document, const QString& folder) override
    {
        // OpenWith takes no show state, so Normal is stored.
        OpenedWith.append({ program, verb, document, folder, TShowState::Normal });
        return !FailVerbs.contains(verb);
    }
    bool MoveToTrash(const QString& path) override
    {
        Trashed << path;
        return true;
    }
    void ShowDesktop(bool show) override { DesktopShown << show; }
    bool IsDesktopShown() const override
    {
        ++DesktopQuestions;
        // Before any ShowDesktop call the desktop counts as not shown.
        return !DesktopShown.isEmpty() && DesktopShown.last();
    }

    QList<TOpenCall> Opened;
    // OpenWith calls, the document in Params.
    QList<TOpenCall> OpenedWith;
    QStringList Trashed;
    QList<bool> DesktopShown;
    mutable int DesktopQuestions = 0;
    // Verbs for which Open reports a failure.
    QStringList FailVerbs;
};

} // namespace qb
