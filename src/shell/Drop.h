#pragma once

#include "platform/IClock.h"
#include "platform/IIconSource.h"
#include "platform/IShell.h"
#include "raster/Bitmap32.h"
#include "shell/IconResolver.h"
#include "shell/PictureFetch.h"
#include "storage/ButtonEntry.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QLoggingCategory>
#include <QPoint>
#include <QString>
#include <QStringList>

class QMimeData;

namespace qb {

Q_DECLARE_LOGGING_CATEGORY(lcDrop)

enum class TDropSource { Shell, URL, Nil };
enum class TDragCursor { Copy, Move, Link, No };

// What a drag carries, as read once when it enters the bar.
struct TDragData {
    QStringList Files; // local paths
    QString URL; // a web address
    QString ImageURL; // the first picture of dragged HTML
    QImage Image; // a picture dragged as data
    QString LinkTarget; // where a dragged symbolic link leads
    // Dragged local files whose names are bytes that no text holds exactly (not valid UTF-8),
    // as the addresses they came in.
    QStringList Inexact;
};

// The keys and buttons held during a drag.
struct TDropKeys {
    bool Shift = false;
    bool Ctrl = false;
    bool Alt = false;
    bool Right = false;
    bool Middle = false;
};

// One drag-over or drop as the bar sees it.
struct TDropRec {
    TDropSource DropSource = TDropSource::Nil;
    QPoint Pt; // client coordinates of the bar's picture
    TDropKeys Keys;
    QString URL;
    QString ImageURL;
    QStringList Files;
    QImage Image;
    TDragCursor DragCursor = TDragCursor::Copy;
    QString IconPath;
    int IconId = 0;
    QString LinkTarget;
    QString DisplayName;
    QStringList Inexact; // as in TDragData: such a drop is refused
};

// Reads files (text/uri-list), a web address (_NETSCAPE_URL, text/x-moz-url, a non-file entry of
// text/uri-list, plain text holding "://"), a picture address (the first <img src> of text/html,
// never a local file), a picture (application/x-qt-image) and a single name given as plain
// text. At most `maxFiles` files are taken. A file whose name's bytes do not come back from
// its text form is listed in Inexact instead of Files, never with an altered name.
TDragData ReadDragData(const QMimeData& data, const IIconSource& icons, int maxFiles = 1000);

// The record of a drag at `pt` with `keys` held.
TDropRec MakeDropRec(const TDragData& data, QPoint pt, const TDropKeys& keys);

// Where the picture of a dropped address comes from: the dragged picture's address; the address
// itself when it names a picture file; else the site's "/favicon.ico". Invalid when none.
QUrl PictureAddress(const TDropRec& rec);

// What a drop needs from the bar. UI thread.
class IDropHost {
public:
    virtual ~IDropHost() = default;
    // The cell under a point of the bar's picture, -1 when none; whether it is on the switcher.
    virtual int CellAtPoint(QPoint pt) const = 0;
    virtual bool OnSwitcher(QPoint pt) const = 0;
    virtual int CurPage() const = 0;
    virtual int CellsPerPage() const = 0;
    virtual QList<TButtonEntry>& DropButtons() = 0;
    virtual TBitmap32& ButtonImage(int index) = 0;
    // The sizes a new picture is made at, with the keys held now.
    virtual TIconRequest IconRequest() const = 0;
    virtual bool IsForeground() const = 0;
    virtual void BringToFront() = 0;
    virtual void SwitcherClick() = 0;
    virtual void DoClick(const QString& cue) = 0;
    virtual void SetModified() = 0;
    virtual void DrawBank() = 0;
    // Grows the button's new picture in, then draws the page.
    virtual void AnimateIcon(int button) = 0;
    // Tells the user why a drop did nothing.
    virtual void ShowNotice(const QString& title, const QString& text) = 0;
    // Where "./" targets start and the program's folder.
    virtual QString DataDir() const = 0;
    virtual QString ExeDir() const = 0;
};

// The bar as a drop target: a drag's data is read when it enters; every move and the drop are
// turned into a record and handled: a drop on a program opens the files with it, one on a trash
// button moves them to the trash, anything else (or Ctrl) gives a button a new picture and an
// empty button a new entry. A dropped address gets the desktop's picture for web pages at once
// and the fetched picture when it arrives. UI thread.
class TDropTarget {
public:
    TDropTarget(
        IDropHost& host, IShell& shell, const IIconSource& icons, IClock& clock, IPictureFetch& pictures);

    // The drag entered; returns the action to answer.
    Qt::DropAction DragEnter(
        const QMimeData& data, QPoint pt, const TDropKeys& keys, Qt::DropActions allowed);
    // Accepted (with the returned action) or refused (Qt::IgnoreAction).
    Qt::DropAction DragOver(QPoint pt, const TDropKeys& keys, Qt::DropActions allowed);
    void DragLeave();
    void Drop(const QMimeData& data, QPoint pt, const TDropKeys& keys);

    bool HandleDragOver(const TDropRec& rec);
    void HandleDrop(const TDropRec& rec);
    qint64 DragHoverTick() const { return FDragHoverTick; }

private:
    bool SetPicture(int button, const TDropRec& rec, const QString& target);
    void FetchPicture(int button, const QUrl& address);

    IDropHost& FHost;
    IShell& FShell;
    const IIconSource& FIcons;
    IClock& FClock;
    IPictureFetch& FPictures;
    QHash<int, quint64> FFetches; // the latest fetch for a button
    quint64 FFetchToken = 0;
    TDragData FStored;
    bool FHasStored = false;
    qint64 FDragHoverTick = 0;
};

} // namespace qb
