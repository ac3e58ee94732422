#pragma once

#include "platform/IIconSource.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

namespace qb {

// Icons and names from the freedesktop icon theme, desktop entries, the MIME database, the XDG
// user folders, ".ico" files and the icon resources of Windows program and library files. The
// theme's index and the applications' desktop entries are read once, at the first question that
// needs them. UI thread (QIcon needs the GUI thread).
class LinuxIconSource final : public IIconSource {
public:
    LinuxIconSource();
    ~LinuxIconSource() override;

    TIcon ClassIdIcon(const QString& classId, int size) const override;
    TIcon AppIcon(const QString& appId, int size) const override;
    QImage LoadPicture(const QString& file) const override;
    QList<int> IconSizesIn(const QString& file) const override;
    TIcon FileIcon(const QString& file, int index, int size) const override;
    TIcon LocationIcon(const QString& target, int size) const override;
    TIcon TypeIcon(const QString& target, int size) const override;
    QString DisplayName(const QString& target) const override;
    QString ShortcutTarget(const QString& file) const override;
    QStringList DesktopChoices() const override;

    // An icon of the theme by name, or a picture file when `icon` is an absolute path.
    static QImage ThemeIcon(const QString& icon, int size);
    // The theme icon a user folder has ("folder-documents" ...), "folder" for any other folder.
    static QString FolderIconName(const QString& folder);
    // The theme icon standing in for a well-known icon of a Windows system library (any
    // folder, any case: "C:\Windows\System32\SHELL32.dll", 31 gives "user-trash"); empty
    // for others.
    static QString ModuleIconName(const QString& module, int index);
    // The desktop-file ids "xdg-mime query default" names for MIME types, asked all at once
    // and waited for at most KDefaultsQueryMs in all; types without an answer by then, or
    // without one, are left out.
    static QHash<QString, QString> DefaultApplications(const QStringList& types);
    static constexpr int KDefaultsQueryMs = 1500;
    static constexpr int KDefaultsKillMs = 200;

private:
    // The Icon of the desktop entry whose program is `program` (an absolute path).
    QString ProgramIconName(const QString& program) const;
    // The desktop entry file whose program is `program`.
    QString ProgramEntry(const QString& program) const;
    void ReadProgramEntries() const;

    struct TProgramEntry {
        QString File;
        QString Icon;
    };
    mutable std::optional<QHash<QString, TProgramEntry>> FPrograms;
    // The last picture LoadPicture decoded, up to this size.
    static constexpr qint64 KKeptDecodeBytes = 4 << 20;
    mutable QImage FDecoded;
};

} // namespace qb
