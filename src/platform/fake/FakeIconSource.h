/*
 * Serves icon, picture, size and name lookups from hash tables the test fills, so code under test
 * can be checked both for what it receives and for the exact questions it put. Most icon lookups
 * go through Answer, which logs and looks up in one step; IconSizesIn and DisplayName log their
 * own shorter form, and ShortcutTarget and DesktopChoices log nothing.
 */
#pragma once

#include "platform/IIconSource.h"

#include <QHash>
#include <QStringList>

namespace qb {

// Answers from tables filled by the test, keyed by the text asked about; records every question
// as "Method(key,size)".
class FakeIconSource final : public IIconSource {
public:
    TIcon ClassIdIcon(const QString& classId, int size) const override
    {
        return Answer(ClassIds, QStringLiteral("ClassIdIcon"), classId, size);
    }
    TIcon AppIcon(const QString& appId, int size) const override
    {
        return Answer(Apps, QStringLiteral("AppIcon"), appId, size);
    }
    QImage LoadPicture(const QString& file) const override
    {
        // Pictures share the TIcon table type; only the Colour image of the stored entry is
        // returned, and the size is logged as 0.
        return Answer(Pictures, QStringLiteral("LoadPicture"), file, 0).Colour;
    }
    QList<int> IconSizesIn(const QString& file) const override
    {
        Asked << QStringLiteral("IconSizesIn(%1)").arg(file);
        return Sizes.value(file);
    }
    TIcon FileIcon(const QString& file, int index, int size) const override
    {
        // Index and size are folded into the key, e.g. file "a.exe", index 2, size 32 gives
        // "a.exe#2#32", so one table serves every combination.
        return Answer(FileIcons, QStringLiteral("FileIcon"),
            QStringLiteral("%1#%2#%3").arg(file).arg(index).arg(size), size);
    }
    TIcon LocationIcon(const QString& target, int size) const override
    {
        return Answer(Locations, QStringLiteral("LocationIcon"), target, size);
    }
    TIcon TypeIcon(const QString& target, int size) const override
    {
        return Answer(Types, QStringLiteral("TypeIcon"), target, size);
    }
    QString DisplayName(const QString& target) const override
    {
        Asked << QStringLiteral("DisplayName(%1)").arg(target);
        return Names.value(target);
    }
    QString ShortcutTarget(const QString& file) const override { return Targets.value(file); }
    QStringList DesktopChoices() const override { return Choices; }

    QHash<QString, TIcon> ClassIds, Apps, Pictures, FileIcons, Locations, Types;
    // File icons are keyed "file#index#size".
    QHash<QString, QList<int>> Sizes;
    QHash<QString, QString> Names, Targets;
    QStringList Choices;
    mutable QStringList Asked;

private:
    TIcon Answer(
        const QHash<QString, TIcon>& table, const QString& method, const QString& key, int size) const
    {
        Asked << QStringLiteral("%1(%2,%3)").arg(method, key).arg(size);
        // A key missing from the table gives a default-constructed TIcon.
        return table.value(key);
    }
};

} // namespace qb
