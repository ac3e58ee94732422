/*
 * Picks the picture and display name of a button target by asking an icon source in a fixed
 * fallback order, and lists a new user's first targets. Small helpers rewrite the target first:
 * known-folder identifiers become paths, braced class identifiers gain a "::" prefix, and bare
 * application ids gain the apps-folder prefix. Pictures are stretched to the requested square,
 * while icons go through IconToImage. WantedSize and KIconSizes together choose which stored icon
 * size to take out of a file.
 */
#include "shell/IconResolver.h"

#include "shell/ClassIds.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace qb {

namespace {

// Used both to build application-id targets and, by its length, to strip that prefix off again.
const QString KAppsFolder = QStringLiteral("shell:AppsFolder\\");
// The icon edge lengths the bar offers, in the order the IconSize setting counts them.
constexpr int KIconSizes[] = { 16, 24, 32, 48, 64, 72, 96, 128, 256 };

// An empty path is never a file, so empty targets fail every IsFile test without touching the
// disk.
bool IsFile(const QString& path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

// Step 1 of the icon and name look-ups: a braced identifier that is not a file names a class.
QString ClassIdPrefix(QString target)
{
    // Example: "{X}" that is not a file becomes "::{X}", which IsShellItem and the class-id branch
    // then recognise.
    if (target.startsWith(u'{') && !IsFile(target))
        target.prepend(QStringLiteral("::"));
    return target;
}

// A shell location, or a bare application id (no path, not a file).
bool IsShellItem(const QString& target)
{
    if (target.startsWith(QStringLiteral("shell:"), Qt::CaseInsensitive)
        || target.startsWith(QStringLiteral("::{")))
        return true;
    // A bare id has no colon, slash or backslash, is longer than three characters and names no
    // existing file.
    return !target.contains(u':') && !target.contains(u'\\') && !target.contains(u'/') && target.size() > 3
        && !IsFile(target);
}

QString WithAppsFolder(const QString& target)
{
    if (target.startsWith(QStringLiteral("shell:"), Qt::CaseInsensitive)
        || target.startsWith(QStringLiteral("::{")))
        return target;
    return KAppsFolder + target;
}

QString LastComponent(const QString& target)
{
    // lastIndexOf gives -1 when a separator is absent, so mid(0) returns the whole text;
    // "a/b\c.txt" gives "c.txt".
    const qsizetype cut = std::max(target.lastIndexOf(u'/'), target.lastIndexOf(u'\\'));
    return target.mid(cut + 1);
}

bool HasOpaquePixel(const TBitmap32& image)
{
    const TColor32* bits = image.Bits();
    return std::any_of(bits, bits + image.PixelCount(), [](TColor32 c) { return AlphaOf(c) != 0; });
}

// The picture stretched linearly into a square of side requestSize(its width).
bool StorePicture(const QImage& picture, int side, TBitmap32& image)
{
    // On a null picture or a non-positive side, `image` is left as it was and false lets the
    // caller decide what follows.
    if (picture.isNull() || side <= 0)
        return false;
    TBitmap32 work = TBitmap32::FromImage(picture);
    work.SetDrawMode(TDrawMode::Opaque);
    // Reduced to less than half, a picture is averaged over boxes, as fine as linear filtering
    // there and much quicker on a photo.
    const bool large = work.Width() > 2 * side || work.Height() > 2 * side;
    work.SetResampler(large ? TResamplerKind::Draft : TResamplerKind::Linear);
    TBitmap32 result(side, side, 0);
    result.Draw(result.BoundsRect(), work.BoundsRect(), work);
    image = std::move(result);
    return true;
}

bool StoreIcon(const TIcon& icon, const TIconRequest& request, TBitmap32& image)
{
    if (icon.IsNull())
        return false;
    TBitmap32 result = IconToImage(icon.Colour, icon.Mask, request.RequestSize);
    if (result.IsEmpty())
        return false;
    image = std::move(result);
    return true;
}

// The size at which to take an icon out of a file, or 0 when the file holds none of the sizes.
int WantedSize(const QList<int>& held, const TIconRequest& request)
{
    // Only the sizes in KIconSizes are considered; other sizes a file holds are ignored.
    const auto holds = [&](int size) { return held.contains(size); };
    const int* first = std::begin(KIconSizes);
    const int* last = std::end(KIconSizes);
    // Example: held {16, 32, 256} and IconSize 24 give 32; with CapsLock, or with IconSize above
    // 256, the reverse loop gives 256.
    if (!request.CapsLock) {
        for (const int* s = first; s != last; ++s)
            if (*s >= request.IconSize && holds(*s))
                return *s;
    }
    // Pre-decrement walks from the largest size down, so the first size held is the largest.
    for (const int* s = last; s != first;)
        if (holds(*--s))
            return *s;
    return 0;
}

} // namespace

bool IsImageFile(const QString& path)
{
    static const QString KPictures
        = QStringLiteral(".bmp.png.gif.iico.jpg.jpeg.tif.tiff.wmp.jxr.hdp.wdp.webp.avif.heic.heif.dng.dds");
    const QString name = LastComponent(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    // A name without a dot, or a path that does not exist, is never a picture.
    if (dot < 0 || !IsFile(path))
        return false;
    // The lower-cased extension, dot included, is looked up as a substring of the concatenated
    // list.
    return KPictures.contains(name.mid(dot).toLower());
}

QString ResolveKnownFolder(const QString& text)
{
    // A braced 36-character identifier alone is 38 characters, so shorter text is returned
    // unchanged.
    if (text.size() <= 37 || !text.startsWith(u'{'))
        return text;
    const qsizetype close = text.indexOf(u'}');
    if (close < 0)
        return text;
    // The table holds upper-case identifiers, so the id is upper-cased before comparing.
    const QString id = text.left(close + 1).toUpper();
    struct TKnown {
        const char16_t* Id;
        QStandardPaths::StandardLocation Location;
    };
    static const TKnown KKnown[] = {
        { u"{B4BFCC3A-DB2C-424C-B029-7FE99A87C641}", QStandardPaths::DesktopLocation },
        { u"{FDD39AD0-238F-46AF-ADB4-6C85480369C7}", QStandardPaths::DocumentsLocation },
        { u"{374DE290-123F-4565-9164-39C4925E467B}", QStandardPaths::DownloadLocation },
        { u"{4BD8D571-6D19-48D3-BE97-422220080E43}", QStandardPaths::MusicLocation },
        { u"{33E28130-4E1E-4676-835A-98395C3BC3BB}", QStandardPaths::PicturesLocation },
        { u"{18989B1D-99B5-455B-841C-AB7C74E4DDFC}", QStandardPaths::MoviesLocation },
        { u"{5E6C858F-0E22-4760-9AFE-EA3317B67173}", QStandardPaths::HomeLocation },
        { u"{A63293E8-664E-48DB-A079-DF759E0509F7}", QStandardPaths::TemplatesLocation },
    };
    for (const TKnown& known : KKnown) {
        if (id == QString::fromUtf16(known.Id)) {
            const QString folder = QStandardPaths::writableLocation(known.Location);
            // An identifier whose location is unknown on this system keeps the text unchanged.
            if (!folder.isEmpty())
                return folder + text.mid(close + 1);
        }
    }
    return text;
}

bool SetButtonIcon(const IIconSource& source, const QString& targetIn, int iconIndex,
    const TIconRequest& request, TBitmap32& image)
{
    QString target = targetIn;
    // Known folders are resolved before the class-id prefix, so a resolved path is no longer
    // braced and stays a path.
    if (target.startsWith(u'{'))
        target = ClassIdPrefix(ResolveKnownFolder(target));

    if (IsShellItem(target)) {
        const QString item = WithAppsFolder(target);
        // Class identifiers are asked for at 256; an icon with no visible pixel, or none at all,
        // ends the search with false instead of trying the later sources.
        if (item.contains(QStringLiteral("::{"))) {
            const TIcon icon = source.ClassIdIcon(ClassIdOfTarget(item), 256);
            if (!icon.IsNull()) {
                TBitmap32 work = IconToImage(icon.Colour, icon.Mask, request.RequestSize);
                if (HasOpaquePixel(work)) {
                    image = std::move(work);
                    return true;
                }
            }
            // A class without an icon of its own keeps the picture it has.
            return false;
        }
        if (item.startsWith(KAppsFolder, Qt::CaseInsensitive)) {
            // The prefix is stripped by length because it was matched without regard to case.
            const TIcon logo = source.AppIcon(item.mid(KAppsFolder.size()), 256);
            // A failed application logo falls through to the picture and file-icon steps below.
            if (!logo.IsNull() && StorePicture(logo.Colour, request.RequestSize(logo.Colour.width()), image))
                return true;
        }
    }

    if (IsImageFile(target)) {
        const QImage picture = source.LoadPicture(target);
        if (!picture.isNull())
            return StorePicture(picture, request.RequestSize(std::min(picture.width(), 256)), image);
    }

    TIcon icon;
    // Targets of three characters or fewer skip the file's own icons and go straight to the
    // location icon.
    if (target.size() > 3) {
        const int wanted = WantedSize(source.IconSizesIn(target), request);
        if (wanted > 0) {
            icon = source.FileIcon(target, iconIndex, wanted);
            // Example: wanted 48 failing tries 32, 24 and 16 in that order; the loop stops at the
            // first non-null icon.
            for (auto s = std::rbegin(KIconSizes); icon.IsNull() && s != std::rend(KIconSizes); ++s)
                if (*s < wanted)
                    icon = source.FileIcon(target, iconIndex, *s);
        }
    }
    if (icon.IsNull())
        icon = source.LocationIcon(target, request.RequestSize(0));
    // With Shift held the type icon replaces a found icon, but only when the type icon is not
    // null.
    if (icon.IsNull() || request.Shift)
        if (TIcon typeIcon = source.TypeIcon(target, 256); !typeIcon.IsNull() || icon.IsNull())
            icon = typeIcon;
    return StoreIcon(icon, request, image);
}

QStringList FirstRunTargets(const IIconSource& source, const QString& home)
{
    QStringList targets;
    // Application ids come first, then the class-id target, then the home folder when one is
    // given.
    for (const QString& id : source.DesktopChoices())
        targets << KAppsFolder + id;
    targets << QStringLiteral("::{645FF040-5081-101B-9F08-00AA002F954E}");
    if (!home.isEmpty())
        targets << home;
    return targets;
}

QString TargetDisplayName(const IIconSource& source, const QString& targetIn)
{
    // Only the class-id prefix is applied here; known-folder identifiers are not resolved for
    // names.
    QString target = ClassIdPrefix(targetIn);
    if (IsShellItem(target))
        return source.DisplayName(WithAppsFolder(target));
    const QString name = source.DisplayName(target);
    const QString file = LastComponent(target);
    // A name equal to the file name, ignoring case, adds nothing, so the extension is cut instead:
    // "Notes.txt" gives "Notes".
    if (!name.isEmpty() && name.compare(file, Qt::CaseInsensitive) != 0)
        return name;
    const qsizetype dot = file.lastIndexOf(u'.');
    // dot > 0 keeps names that start with a dot, such as ".profile", whole.
    return dot > 0 ? file.left(dot) : file;
}

} // namespace qb
