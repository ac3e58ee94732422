#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace qb {

// An icon as a source hands it over: its colour picture and, for icons without an alpha
// channel, the AND mask (black where the icon shows, white where it is transparent).
struct TIcon {
    QImage Colour;
    QImage Mask;
    bool IsNull() const { return Colour.isNull() || Colour.width() <= 0; }
};

// Where the desktop keeps the icons and names of files, programs, folders and icon references.
// Each call is one source of the bar's fallback order and answers a null icon (or an empty
// text) when it has nothing; none of them shows anything or throws. UI thread; the
// implementation may cache what it read but never changes what it answers during a run.
class IIconSource {
public:
    virtual ~IIconSource() = default;

    // The icon of a shell location named by a braced class identifier ("{645FF040-...}").
    virtual TIcon ClassIdIcon(const QString& classId, int size) const = 0;
    // The icon of an application named by its desktop-file id (with or without ".desktop").
    virtual TIcon AppIcon(const QString& appId, int size) const = 0;
    // A picture file read whole; null when it is none or cannot be decoded.
    virtual QImage LoadPicture(const QString& file) const = 0;
    // The square sizes of the icons an icon file or a program module holds (empty: none).
    virtual QList<int> IconSizesIn(const QString& file) const = 0;
    // Icon `index` of an icon file or a program module at `size` pixels.
    virtual TIcon FileIcon(const QString& file, int index, int size) const = 0;
    // The icon the desktop names for a target: a desktop entry's Icon, the desktop entry of a
    // program found on PATH, a user folder's or a folder's theme icon.
    virtual TIcon LocationIcon(const QString& target, int size) const = 0;
    // The icon of the target's file type (its MIME type's icon, then the generic one).
    virtual TIcon TypeIcon(const QString& target, int size) const = 0;

    // The name the desktop shows for a target; empty when it has none of its own.
    virtual QString DisplayName(const QString& target) const = 0;
    // The desktop-file ids of the desktop's own choices of web browser, file manager, terminal
    // and text editor, in that order, each once; what the desktop has no entry for is left out.
    virtual QStringList DesktopChoices() const = 0;
    // The program a desktop entry starts (resolved on PATH) or where a symbolic link leads;
    // empty for anything else.
    virtual QString ShortcutTarget(const QString& file) const = 0;
};

} // namespace qb
