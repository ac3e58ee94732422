#pragma once

#include "platform/IIconSource.h"
#include "raster/Bitmap32.h"
#include "shell/IconImage.h"

#include <QString>

namespace qb {

// What the sizes of a new button picture depend on.
struct TIconRequest {
    TRequestSize RequestSize; // the layout's IconRequestSize with the current Caps Lock state
    int IconSize = 32; // the edge length the IconSize setting chooses
    bool CapsLock = false; // toggled on: the largest icon a file holds
    bool Shift = false; // held: the file type's own icon wins
};

// Whether `path` is an existing picture file by its extension (".ico" files are not pictures:
// their icons are chosen by size).
bool IsImageFile(const QString& path);

// "{GUID}rest" with a known-folder identifier: the folder followed by the rest; anything else
// unchanged.
QString ResolveKnownFolder(const QString& text);

// Chooses the picture of a button for `target` and writes it into `image` at the size the
// request gives. The sources are asked in a fixed order: class identifiers and application ids
// first, then pictures, the icons a file holds at the best size, the icon the desktop names for
// the target and last its file type's icon. Returns false, leaving `image` untouched, when
// no source had a usable picture.
bool SetButtonIcon(const IIconSource& source, const QString& target, int iconIndex,
    const TIconRequest& request, TBitmap32& image);

// The name a new button gets as its hint: what the desktop calls the target, else its file name
// without the extension.
QString TargetDisplayName(const IIconSource& source, const QString& target);

// What a new user's first page starts with: the desktop's chosen web browser, file manager,
// terminal and text editor (as application ids), the trash and the home folder.
QStringList FirstRunTargets(const IIconSource& source, const QString& home);

} // namespace qb
