/*
 * Turns drags over the bar into actions on its buttons. ReadDragData reads a QMimeData once into a
 * TDragData; TDropTarget keeps it in FStored from DragEnter until DragLeave or Drop, and every
 * DragOver and the Drop rebuild a TDropRec from it with MakeDropRec and the current point and
 * keys. HandleDragOver decides whether the cell under the point accepts, and after a long enough
 * hover raises the bar or clicks the switcher. HandleDrop picks one target from the record, then
 * opens it with the button's program, moves the files to the trash, or sets a picture and, on an
 * empty button, a new entry. Picture fetches are asynchronous and tagged with a token per button,
 * so only the latest fetch for a button is applied.
 */
#include "shell/Drop.h"

#include "shell/Target.h"
#include "storage/ButtonList.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace qb {

// DragEnter, DragOver, Drop and picture fetches log through this category at debug level.
Q_LOGGING_CATEGORY(lcDrop, "quillbar.drop")

namespace {

// Put before bare application ids, both when asking the icon source for a name and when a dropped
// target is made.
const QString KAppsFolder = QStringLiteral("shell:AppsFolder\\");
// How long HandleDragOver waits, in IClock::TickCount units, before it raises the bar or clicks
// the switcher.
constexpr qint64 KHoverFlipMs = 1103;

// An empty path is refused before the file system is asked.
bool IsFile(const QString& path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

bool IsRemoteAddress(const QString& text)
{
    return text.contains(QStringLiteral("://"))
        && !text.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive);
}

// The first <img src> of an HTML fragment, when it names a remote address.
QString ImageAddress(const QString& html)
{
    // When both markers are present and in order, only the text between them is searched; 20 is
    // the length of "<!--StartFragment-->".
    QString fragment = html;
    const qsizetype start = html.indexOf(QStringLiteral("<!--StartFragment-->"));
    const qsizetype end = html.indexOf(QStringLiteral("<!--EndFragment-->"));
    if (start >= 0 && end > start)
        fragment = html.mid(start + 20, end - start - 20);
    const qsizetype img = fragment.indexOf(QStringLiteral("<img"), 0, Qt::CaseInsensitive);
    if (img < 0)
        return {};
    const QString rest = fragment.mid(img);
    QString src;
    for (const QChar quote : { u'"', u'\'' }) {
        const QString key = QStringLiteral("src=") + quote;
        const qsizetype at = rest.indexOf(key, 0, Qt::CaseInsensitive);
        if (at < 0)
            continue;
        const qsizetype close = rest.indexOf(quote, at + key.size());
        if (close < 0)
            continue;
        src = rest.mid(at + key.size(), close - at - key.size());
        break;
    }
    // A local or relative source gives an empty string.
    return IsRemoteAddress(src) ? src : QString();
}

// "url\ntitle" (the first line), UTF-16 for text/x-moz-url.
QString FirstLine(const QString& text)
{
    return text.section(u'\n', 0, 0).trimmed();
}

QString MozUrl(const QByteArray& bytes)
{
    // Taken as UTF-16 in the machine's byte order when the length is even, at least two bytes, and
    // holds a zero byte, which ASCII in UTF-16 has and UTF-8 text does not; "h\0t\0" gives "ht".
    if (bytes.size() >= 2 && bytes.size() % 2 == 0 && bytes.contains('\0'))
        return FirstLine(
            QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2));
    return FirstLine(QString::fromUtf8(bytes));
}

QString UrlFileValue(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly) || f.size() > (1 << 16))
        return {};
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QStringLiteral("URL="), Qt::CaseInsensitive))
            return line.mid(4);
    }
    return {};
}

QString WithoutExtension(const QString& name)
{
    // dot > 0 keeps a name that starts with its only dot whole: ".png" stays ".png", "cat.png"
    // becomes "cat".
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.left(dot) : name;
}

bool IsTrashButton(const TButtonEntry& e)
{
    // Decided by the path alone: the name "Recycle Bin", a path holding the given identifier in
    // any case, or a trash: address.
    return e.Path.compare(QStringLiteral("Recycle Bin"), Qt::CaseInsensitive) == 0
        || e.Path.toUpper().contains(QStringLiteral("645FF040"))
        || e.Path.startsWith(QStringLiteral("trash:"), Qt::CaseInsensitive);
}

bool IsEmptyType(const TButtonEntry& e)
{
    // The type comparison is case-sensitive.
    return e.BType == QStringLiteral("Empty");
}

// A source that lists no actions is treated as allowing Copy and Link. The cursor's action wins
// when allowed; otherwise the first allowed of Copy, Move, Link is used. Example: cursor Move with
// Copy|Link allowed answers Copy.
Qt::DropAction Answer(TDragCursor cursor, Qt::DropActions allowed)
{
    if (allowed == Qt::IgnoreAction)
        allowed = Qt::CopyAction | Qt::LinkAction;
    const Qt::DropAction wanted = cursor == TDragCursor::Move ? Qt::MoveAction
        : cursor == TDragCursor::Link                         ? Qt::LinkAction
        : cursor == TDragCursor::Copy                         ? Qt::CopyAction
                                                              : Qt::IgnoreAction;
    if (wanted != Qt::IgnoreAction && allowed.testFlag(wanted))
        return wanted;
    for (Qt::DropAction a : { Qt::CopyAction, Qt::MoveAction, Qt::LinkAction })
        if (allowed.testFlag(a))
            return a;
    return Qt::IgnoreAction;
}

// Dragged plain text that is neither a file nor an address names something only when it is a
// shell location or class, or the id of an installed application; a sentence names nothing.
bool TextNamesItem(const QString& text, const IIconSource& icons)
{
    // Shell locations, names starting with "{" and "::{" names are accepted without a lookup. Any
    // other text, with the prefix added when missing, names an item only when the icon source
    // gives it a display name.
    if (text.startsWith(QStringLiteral("shell:"), Qt::CaseInsensitive) || text.startsWith(u'{')
        || text.startsWith(QStringLiteral("::{")))
        return true;
    const QString id = text.startsWith(KAppsFolder, Qt::CaseInsensitive) ? text : KAppsFolder + text;
    return !icons.DisplayName(id).isEmpty();
}

} // namespace

// The sources are read in order: the URL list, then the browsers' formats, HTML, picture data, and
// plain text as a last resort.
TDragData ReadDragData(const QMimeData& data, const IIconSource& icons, int maxFiles)
{
    TDragData d;
    if (data.hasUrls()) {
        for (const QUrl& url : data.urls()) {
            if (url.isLocalFile()) {
                // The name's bytes as the address carries them; Qt's conversion puts a
                // replacement character for each byte that is not UTF-8.
                // "localhost" names this machine as an empty host does.
                const bool here = url.host().isEmpty()
                    || url.host().compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0;
                // Percent-decoding the fully encoded path gives the name's raw bytes. Encoding the
                // decoded name must give the same bytes back; otherwise the address goes to
                // Inexact and no altered name is taken. Names on other hosts skip this check.
                // Files beyond maxFiles are dropped silently, while Inexact has no limit.
                const QByteArray bytes
                    = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
                const QString path = here ? QFile::decodeName(bytes) : url.toLocalFile();
                if (here && QFile::encodeName(path) != bytes)
                    d.Inexact << QString::fromLatin1(url.toEncoded());
                else if (d.Files.size() < maxFiles)
                    d.Files << path;
            } else if (d.URL.isEmpty() && url.isValid() && !url.scheme().isEmpty()) {
                // Only the first valid non-file address with a scheme is kept.
                d.URL = url.toString();
            }
        }
    }
    // Browsers name the link itself in their own formats; Qt reports text/x-moz-url as uri-list.
    if (d.Files.isEmpty()) {
        // Read only when no file was found, and then they replace an address from the URL list.
        // _NETSCAPE_URL is preferred; text/x-moz-url is read only when it is absent.
        if (data.hasFormat(QStringLiteral("_NETSCAPE_URL"))) {
            const QString url = FirstLine(QString::fromUtf8(data.data(QStringLiteral("_NETSCAPE_URL"))));
            if (!url.isEmpty())
                d.URL = url;
        } else if (data.hasFormat(QStringLiteral("text/x-moz-url"))) {
            const QString url = MozUrl(data.data(QStringLiteral("text/x-moz-url")));
            if (!url.isEmpty())
                d.URL = url;
        }
    }
    // Read even when files were found, so a record can carry both.
    if (data.hasHtml())
        d.ImageURL = ImageAddress(data.html());
    if (data.hasImage()) {
        const QImage image = qvariant_cast<QImage>(data.imageData());
        // Pictures wider or taller than 4096 pixels are ignored.
        if (!image.isNull() && image.width() <= 4096 && image.height() <= 4096)
            d.Image = image;
    }
    // The first line is tried as an existing path, then as a web address, then as a shell name.
    if (d.Files.isEmpty() && d.URL.isEmpty() && data.hasText()) {
        const QString text = FirstLine(data.text());
        if (IsFile(text))
            d.Files << text;
        else if (text.contains(QStringLiteral("://"))
            && !text.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive))
            d.URL = text;
        else if (!text.isEmpty() && TextNamesItem(text, icons))
            d.Files << text;
    }
    // Only the first file is checked, and its target is asked from the icon source.
    if (!d.Files.isEmpty() && QFileInfo(d.Files.first()).isSymLink())
        d.LinkTarget = icons.ShortcutTarget(d.Files.first());
    return d;
}

TDropRec MakeDropRec(const TDragData& data, QPoint pt, const TDropKeys& keys)
{
    TDropRec rec;
    rec.Pt = pt;
    rec.Keys = keys;
    // Ctrl wins over Shift: Ctrl gives Move, Shift alone gives Link, and no key gives Copy.
    rec.DragCursor = keys.Ctrl ? TDragCursor::Move : keys.Shift ? TDragCursor::Link : TDragCursor::Copy;
    rec.Image = data.Image;
    rec.Inexact = data.Inexact;
    // Files come before an address, then a bare picture (as URL with an empty address), then
    // inexact names. Anything else stays Nil, which HandleDragOver refuses.
    if (!data.Files.isEmpty()) {
        rec.DropSource = TDropSource::Shell;
        rec.Files = data.Files;
        rec.LinkTarget = data.LinkTarget;
    } else if (!data.URL.isEmpty()) {
        rec.DropSource = TDropSource::URL;
        rec.URL = data.URL;
        rec.ImageURL = data.ImageURL;
    } else if (!data.Image.isNull()) {
        rec.DropSource = TDropSource::URL;
    } else if (!data.Inexact.isEmpty()) {
        // Taken, so that the drop can say why nothing happens.
        rec.DropSource = TDropSource::Shell;
    }
    return rec;
}

QUrl PictureAddress(const TDropRec& rec)
{
    if (!rec.ImageURL.isEmpty())
        return QUrl(rec.ImageURL);
    static const QString KPictures = QStringLiteral(".bmp.png.gif.jpg.jpeg.tiff.wmp.webp.ico");
    const QString bare = rec.URL.section(u'?', 0, 0).section(u'#', 0, 0);
    const QString extension = TargetExtension(bare).toLower();
    if (extension.size() > 1 && KPictures.contains(extension))
        return QUrl(rec.URL);
    const QUrl url(rec.URL);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    // Keeps the scheme, host and port of the address and replaces its path; an address without a
    // host gives an invalid QUrl.
    QUrl icon;
    icon.setScheme(url.scheme());
    icon.setHost(url.host());
    icon.setPort(url.port());
    icon.setPath(QStringLiteral("/favicon.ico"));
    return icon;
}

// Every collaborator is held by reference and must outlive the target.
TDropTarget::TDropTarget(
    IDropHost& host, IShell& shell, const IIconSource& icons, IClock& clock, IPictureFetch& pictures)
    : FHost(host)
    , FShell(shell)
    , FIcons(icons)
    , FClock(clock)
    , FPictures(pictures)
{
}

Qt::DropAction TDropTarget::DragEnter(
    const QMimeData& data, QPoint pt, const TDropKeys& keys, Qt::DropActions allowed)
{
    qCDebug(lcDrop) << "DragEnter formats" << data.formats() << "allowed" << allowed;
    // Read once and reused by every DragOver of the same drag.
    FStored = ReadDragData(data, FIcons);
    FHasStored = true;
    qCDebug(lcDrop) << "DragEnter files" << FStored.Files.size() << "URL" << FStored.URL;
    return DragOver(pt, keys, allowed);
}

Qt::DropAction TDropTarget::DragOver(QPoint pt, const TDropKeys& keys, Qt::DropActions allowed)
{
    // Rebuilt on each move because the point and keys change while the data stays the same.
    const TDropRec rec = MakeDropRec(FStored, pt, keys);
    const bool accept = HandleDragOver(rec);
    const Qt::DropAction action = accept ? Answer(rec.DragCursor, allowed) : Qt::IgnoreAction;
    qCDebug(lcDrop) << "DragOver at" << pt << "accept" << accept << "action" << action;
    return action;
}

void TDropTarget::DragLeave()
{
    // A zero tick makes the next hover start a fresh wait.
    FDragHoverTick = 0;
    FStored = {};
    FHasStored = false;
}

void TDropTarget::Drop(const QMimeData& data, QPoint pt, const TDropKeys& keys)
{
    // A drop with no preceding DragEnter reads its data now.
    if (!FHasStored)
        FStored = ReadDragData(data, FIcons);
    const TDropRec rec = MakeDropRec(FStored, pt, keys);
    qCDebug(lcDrop) << "Drop at" << pt << "files" << rec.Files.size() << "URL" << rec.URL << "image URL"
                    << rec.ImageURL;
    // Cleared before handling, so the next drag starts from nothing even though HandleDrop runs
    // after.
    FStored = {};
    FHasStored = false;
    HandleDrop(rec);
}

bool TDropTarget::HandleDragOver(const TDropRec& rec)
{
    const int cell = FHost.CellAtPoint(rec.Pt);
    const qint64 now = FClock.TickCount();
    // The timer runs before the cell check, so hovering off every cell can still raise the bar or
    // flip the switcher. Restarting at zero repeats the flip once per interval while the drag
    // stays.
    if (FDragHoverTick == 0)
        FDragHoverTick = now;
    if (quint64(now - FDragHoverTick) > quint64(KHoverFlipMs)) {
        if (!FHost.IsForeground())
            FHost.BringToFront();
        if (FHost.OnSwitcher(rec.Pt))
            FHost.SwitcherClick();
        FDragHoverTick = 0;
    }
    if (rec.DropSource == TDropSource::Nil || cell < 0)
        return false;
    // Example: page 2 with 12 cells per page and cell 3 gives button 27. An index past the list is
    // accepted; only a listed Disabled button refuses.
    const int button = FHost.CurPage() * FHost.CellsPerPage() + cell;
    const QList<TButtonEntry>& buttons = FHost.DropButtons();
    return !(button < buttons.size() && buttons[button].Flags.contains(QStringLiteral("Disabled")));
}

bool TDropTarget::SetPicture(int button, const TDropRec& rec, const QString& target)
{
    TBitmap32& image = FHost.ButtonImage(button);
    const TIconRequest request = FHost.IconRequest();
    // A dragged picture is scaled into a square of side RequestSize(0) and wins over everything
    // else.
    if (!rec.Image.isNull()) {
        const int side = request.RequestSize(0);
        TBitmap32 picture = TBitmap32::FromImage(rec.Image);
        picture.SetResampler(TResamplerKind::Linear);
        TBitmap32 result(side, side, 0);
        result.Draw(result.BoundsRect(), picture.BoundsRect(), picture);
        image = std::move(result);
        return true;
    }
    if (!rec.URL.isEmpty()) {
        // The fetch runs while the web-page icon stands in; false is returned when that icon
        // cannot be made.
        FetchPicture(button, PictureAddress(rec));
        // Meanwhile, the icon the desktop shows for web pages.
        const TIcon page = FIcons.TypeIcon(QStringLiteral("page.htm"), 256);
        if (page.IsNull())
            return false;
        TBitmap32 result = IconToImage(page.Colour, page.Mask, request.RequestSize);
        if (result.IsEmpty())
            return false;
        image = std::move(result);
        return true;
    }
    // "::{" names take their icon from the name itself at index 0. Otherwise the record's icon
    // file is used when it exists, else the target's own icon.
    if (target.startsWith(QStringLiteral("::{")))
        return SetButtonIcon(FIcons, target, 0, request, image);
    const QString iconPath = ExpandEnvironment(rec.IconPath);
    if (IsFile(iconPath))
        return SetButtonIcon(FIcons, iconPath, rec.IconId, request, image);
    return SetButtonIcon(FIcons, target, rec.IconId, request, image);
}

void TDropTarget::FetchPicture(int button, const QUrl& address)
{
    if (!address.isValid())
        return;
    // Each fetch gets a fresh token, and FFetches keeps only the newest one for each button.
    const quint64 token = ++FFetchToken;
    FFetches.insert(button, token);
    qCDebug(lcDrop) << "fetching" << address << "for button" << button;
    FPictures.Fetch(address, [this, button, token](bool answered, const QImage& picture) {
        // A later drop on the same button has the last word.
        if (FFetches.value(button) != token)
            return;
        FFetches.remove(button);
        qCDebug(lcDrop) << "picture for button" << button << "answered" << answered << "size"
                        << picture.size();
        // Stops when there is no answer or picture, or when the button no longer exists. Otherwise
        // the picture is scaled like a dropped one, stored, and the page redrawn.
        if (!answered || picture.isNull() || button >= FHost.DropButtons().size())
            return;
        const int side = FHost.IconRequest().RequestSize(0);
        TBitmap32 source = TBitmap32::FromImage(picture);
        source.SetResampler(TResamplerKind::Linear);
        TBitmap32 result(side, side, 0);
        result.Draw(result.BoundsRect(), source.BoundsRect(), source);
        FHost.ButtonImage(button) = std::move(result);
        FHost.SetModified();
        FHost.DrawBank();
    });
}

void TDropTarget::HandleDrop(const TDropRec& rec)
{
    FDragHoverTick = 0;
    QString t;
    // The link's target comes before an address, which comes before the first file; with no files
    // the address is used.
    if (!rec.Files.isEmpty())
        t = !rec.LinkTarget.isEmpty() ? rec.LinkTarget : !rec.URL.isEmpty() ? rec.URL : rec.Files.first();
    else
        t = rec.URL;

    // A known-folder id is resolved. One that still starts with "{" and is no file becomes a "::"
    // class name.
    if (t.startsWith(u'{')) {
        t = ResolveKnownFolder(t);
        if (t.startsWith(u'{') && !IsFile(t))
            t.prepend(QStringLiteral("::"));
    }
    // A bare name of four or more characters without ":", "\" or "/" that is no file is taken as
    // an application id: "Foo.App" becomes "shell:AppsFolder\Foo.App".
    if (t.size() >= 4 && !t.contains(u':') && !t.contains(u'\\') && !t.contains(u'/') && !IsFile(t))
        t.prepend(KAppsFolder);

    const int cell = FHost.CellAtPoint(rec.Pt);
    if (cell < 0)
        return;
    const int button = FHost.CurPage() * FHost.CellsPerPage() + cell;
    QList<TButtonEntry>& buttons = FHost.DropButtons();
    if (button >= buttons.size())
        return;
    // Copied because buttons[button] may be replaced below.
    const TButtonEntry entry = buttons[button];

    // A name that would reach a program or the button list altered is no name of the file.
    if (!rec.Inexact.isEmpty()) {
        FHost.ShowNotice(QStringLiteral("Not dropped"),
            QStringLiteral("The name of %1 is not UTF-8 text and could not be passed on exactly.")
                .arg(rec.Inexact.first()));
        return;
    }

    // A button with a program, dropped on without Ctrl, plays the "UP" cue. A trash button then
    // trashes each file and logs failures, so an address alone does nothing there.
    if (!IsEmptyType(entry) && !rec.Keys.Ctrl) {
        FHost.DoClick(QStringLiteral("UP"));
        if (IsTrashButton(entry)) {
            for (const QString& file : rec.Files)
                if (!FShell.MoveToTrash(file))
                    qCDebug(lcDrop) << "not moved to the trash:" << file;
            return;
        }
        if (entry.Flags.contains(QStringLiteral("Disabled"))
            || entry.Flags.contains(QStringLiteral("Protected")) || t.isEmpty())
            return;
        // Each open is tried with the verb, then again with an empty verb. The target goes first,
        // then every file from the second on.
        const QString verb = entry.Flags.contains(QStringLiteral("Admin")) ? QStringLiteral("RUNAS")
                                                                           : QStringLiteral("OPEN");
        const QString program
            = NormalizeTarget(ExpandEnvironment(entry.Path), FHost.DataDir(), FHost.ExeDir());
        const QString folder = TargetFolder(program);
        if (!FShell.OpenWith(program, verb, t, folder))
            FShell.OpenWith(program, QString(), t, folder);
        for (qsizetype i = 1; i < rec.Files.size(); ++i)
            if (!FShell.OpenWith(program, verb, rec.Files[i], folder))
                FShell.OpenWith(program, QString(), rec.Files[i], folder);
        return;
    }

    QString stored = t;
    // Only the stored target takes the .url file's address; the picture below is still chosen from
    // the file itself.
    if (stored.endsWith(QStringLiteral(".url"), Qt::CaseInsensitive)) {
        const QString url = UrlFileValue(stored);
        if (!url.isEmpty())
            stored = url;
    }
    // A new entry whose target the button list would give back altered is not made.
    if (IsEmptyType(entry) && !KeptExactly(stored)) {
        FHost.ShowNotice(QStringLiteral("Not dropped"),
            QStringLiteral("The button list cannot keep the name %1 exactly (it ends in a blank or a "
                           "control character).")
                .arg(stored));
        return;
    }

    // The new picture grows in over the page as it was; the page is drawn anew at the pop's end.
    const bool popping = SetPicture(button, rec, t);
    if (popping) {
        FHost.SetModified();
        FHost.AnimateIcon(button);
        FHost.BringToFront();
    }
    t = stored;
    // A picture dropped as data names nothing to start: only the picture changes.
    if (!IsEmptyType(entry) || t.isEmpty()) {
        if (popping)
            return;
        FHost.DrawBank();
        return;
    }

    QString hint = rec.DisplayName;
    if (hint.isEmpty() && !rec.ImageURL.isEmpty())
        hint = WithoutExtension(rec.ImageURL.section(u'?', 0, 0).section(u'/', -1));
    if (hint.isEmpty() && t.contains(QStringLiteral("://"))) {
        hint = t.mid(t.indexOf(QStringLiteral("://")) + 3).section(u'/', 0, 0).section(u'?', 0, 0);
        if (hint.startsWith(QStringLiteral("www."), Qt::CaseInsensitive))
            hint = hint.mid(4);
    }
    if (hint.isEmpty())
        hint = TargetDisplayName(FIcons, t);
    // The new entry replaces the empty one; it has type Exec and no other fields set.
    TButtonEntry created;
    created.BType = QStringLiteral("Exec");
    created.Path = t;
    created.Hint = hint;
    buttons[button] = created;
    FHost.SetModified();
    if (!popping)
        FHost.DrawBank();
}

} // namespace qb
