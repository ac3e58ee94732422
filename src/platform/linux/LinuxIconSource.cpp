/*
 * Resolves icons and display names for launcher targets on a Linux desktop: application ids,
 * desktop entry files, URLs, folders, executables, brace-enclosed class ids, and icon files or
 * libraries with an index. Most paths end in ThemeIcon, which reads an absolute picture file
 * directly or asks Qt's icon theme, set up by the constructor, for a name. Names come from desktop
 * entries, MIME types, XDG user folders or fixed tables. Executables find their icon through
 * FPrograms, a map from canonical program path to entry file and icon, built on first use and
 * never rebuilt. LoadPicture reuses FDecoded's memory across calls, and DefaultApplications asks
 * xdg-mime under a time limit.
 */
#include "platform/linux/LinuxIconSource.h"

#include "platform/PeIcons.h"
#include "platform/linux/DesktopEntry.h"
#include "platform/linux/LinuxShell.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QLocale>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <vector>

namespace qb {

namespace {

// Pictures larger than this are not decoded (an icon source never needs more).
constexpr int KMaxPictureSide = 4096;
// Desktop entries and icon files beyond this size are not read.
constexpr qint64 KMaxEntryBytes = 1 << 20;

// The first non-empty of LC_ALL, LC_MESSAGES and LANG, in that order of precedence, is passed on
// as is, encoding suffix included. Qt's system locale name is used only when all three are unset
// or empty.
QString Locale()
{
    for (const char* name : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return value;
    }
    return QLocale::system().name();
}

// Unreadable files and files over 1 MiB give no entry; anything else is whatever ParseDesktopEntry
// makes of the bytes.
std::optional<TDesktopEntry> ReadEntry(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly) || f.size() > KMaxEntryBytes)
        return std::nullopt;
    return ParseDesktopEntry(f.readAll());
}

// Both "org.example.App" and "org.example.App.desktop" look up "org.example.App.desktop".
QString EntryFileOfApp(QString id)
{
    if (!id.endsWith(QStringLiteral(".desktop")))
        id += QStringLiteral(".desktop");
    return LinuxShell::FindDesktopFile(id);
}

// Only file: URLs are converted, case-insensitively. Other URLs and plain paths come back
// unchanged.
QString LocalPath(const QString& target)
{
    if (target.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive))
        return QUrl(target).toLocalFile();
    return target;
}

// The first word of an entry's Exec, resolved on PATH.
QString EntryProgram(const TDesktopEntry& entry)
{
    const std::optional<QStringList> words = SplitExec(entry.Exec);
    if (!words || words->isEmpty())
        return {};
    const QString first = words->first();
    // An absolute program that does not exist keeps its written path; otherwise symlinks are
    // resolved so it matches the keys of FPrograms.
    if (first.startsWith(u'/'))
        return QFileInfo(first).canonicalFilePath().isEmpty() ? first : QFileInfo(first).canonicalFilePath();
    // A bare command not on PATH yields an empty program.
    const QString found = QStandardPaths::findExecutable(first);
    return found.isEmpty() ? QString() : QFileInfo(found).canonicalFilePath();
}

// The image directory of an ICO file, used to spot images Qt decodes badly; nullopt when the file
// cannot be opened.
std::optional<QList<TPeIconImage>> IcoImages(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return ReadIcoImages(f);
}

// Wraps an image as a TIcon, its second member left empty.
TIcon FromImage(const QImage& image)
{
    return { image, {} };
}

struct TUserFolder {
    QStandardPaths::StandardLocation Location;
    const char16_t* Icon;
};
// Each XDG user folder with its theme icon. An entry other than home whose location resolves to
// the home folder never matches.
const TUserFolder KUserFolders[] = {
    { QStandardPaths::DesktopLocation, u"user-desktop" },
    { QStandardPaths::DocumentsLocation, u"folder-documents" },
    { QStandardPaths::DownloadLocation, u"folder-download" },
    { QStandardPaths::MusicLocation, u"folder-music" },
    { QStandardPaths::PicturesLocation, u"folder-pictures" },
    { QStandardPaths::MoviesLocation, u"folder-videos" },
    { QStandardPaths::TemplatesLocation, u"folder-templates" },
    { QStandardPaths::PublicShareLocation, u"folder-publicshare" },
    { QStandardPaths::HomeLocation, u"user-home" },
};

// Absolute and normalised but with symlinks kept, so "/home/u/Music/" and "/home/u/x/../Music"
// both give "/home/u/Music".
QString Cleaned(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Home itself is no user folder here, so DisplayName gives it no special name.
bool IsUserFolder(const QString& folder)
{
    const QString clean = Cleaned(folder);
    for (const TUserFolder& f : KUserFolders)
        if (f.Location != QStandardPaths::HomeLocation
            && Cleaned(QStandardPaths::writableLocation(f.Location)) == clean && clean != QDir::homePath())
            return true;
    return false;
}

} // namespace

// Adds every "icons" directory of the XDG data dirs to the theme search path, each once. Adwaita
// becomes the theme and fallback theme when none or only hicolor was set.
LinuxIconSource::LinuxIconSource()
{
    // Without a desktop's platform theme Qt looks only in "hicolor" and finds almost nothing.
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& dir : QStandardPaths::locateAll(
             QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory))
        if (!paths.contains(dir))
            paths << dir;
    QIcon::setThemeSearchPaths(paths);
    if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QStringLiteral("hicolor"))
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QStringLiteral("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
}

LinuxIconSource::~LinuxIconSource() = default;

// An absolute path is read as a file. Pictures known to exceed 4096 pixels on a side are refused.
// Only SVG is rendered at size; raster files come back at their own size. Any other name goes to
// the icon theme. An empty name or a size of zero or less gives a null image.
QImage LinuxIconSource::ThemeIcon(const QString& icon, int size)
{
    if (icon.isEmpty() || size <= 0)
        return {};
    if (icon.startsWith(u'/')) {
        QImageReader reader(icon);
        const QSize native = reader.size();
        if (native.isValid() && (native.width() > KMaxPictureSide || native.height() > KMaxPictureSide))
            return {};
        if (reader.format() == "svg" || reader.format() == "svgz")
            reader.setScaledSize(QSize(size, size));
        return reader.read();
    }
    const QIcon themed = QIcon::fromTheme(icon);
    if (themed.isNull())
        return {};
    return themed.pixmap(QSize(size, size)).toImage();
}

// Returns the icon of the first matching user folder, home included, and "folder" for any other
// directory.
QString LinuxIconSource::FolderIconName(const QString& folder)
{
    const QString clean = Cleaned(folder);
    for (const TUserFolder& f : KUserFolders) {
        const QString location = QStandardPaths::writableLocation(f.Location);
        // An XDG folder set to the home folder itself is no folder of its own.
        if (!location.isEmpty() && Cleaned(location) == clean
            && (f.Location == QStandardPaths::HomeLocation || clean != QDir::homePath()))
            return QString::fromUtf16(f.Icon);
    }
    return QStringLiteral("folder");
}

// Ids are compared upper-cased, so case does not matter. Two ids share "network-workgroup", and an
// unknown id gives an empty icon.
TIcon LinuxIconSource::ClassIdIcon(const QString& classId, int size) const
{
    const QString id = classId.toUpper();
    if (id == QStringLiteral("{645FF040-5081-101B-9F08-00AA002F954E}"))
        return FromImage(ThemeIcon(QStringLiteral("user-trash"), size));
    if (id == QStringLiteral("{20D04FE0-3AEA-1069-A2D8-08002B30309D}"))
        return FromImage(ThemeIcon(QStringLiteral("computer"), size));
    if (id == QStringLiteral("{F02C1A0D-BE21-4350-88B0-7367FC96EF3C}")
        || id == QStringLiteral("{208D2C60-3AEA-1069-A2D7-08002B30309D}"))
        return FromImage(ThemeIcon(QStringLiteral("network-workgroup"), size));
    if (id == QStringLiteral("{59031A47-3F72-44A7-89C5-5595FE6B30EE}"))
        return FromImage(ThemeIcon(QStringLiteral("user-home"), size));
    if (id == QStringLiteral("{450D8FBA-AD25-11D0-98A8-0800361B1103}"))
        return FromImage(ThemeIcon(QStringLiteral("folder-documents"), size));
    if (id == QStringLiteral("{B4BFCC3A-DB2C-424C-B029-7FE99A87C641}"))
        return FromImage(ThemeIcon(QStringLiteral("user-desktop"), size));
    if (id == QStringLiteral("{088E3905-0323-4B02-9826-5D99428E115F}"))
        return FromImage(ThemeIcon(QStringLiteral("folder-download"), size));
    return {};
}

// The entry's Icon goes through ThemeIcon, so it may be a theme name or an absolute file.
TIcon LinuxIconSource::AppIcon(const QString& appId, int size) const
{
    const QString file = EntryFileOfApp(appId);
    if (file.isEmpty())
        return {};
    const std::optional<TDesktopEntry> entry = ReadEntry(file);
    return entry ? FromImage(ThemeIcon(entry->Icon, size)) : TIcon {};
}

// Applies the file's stored orientation. Unlike ThemeIcon, a picture of unknown size is refused
// too.
QImage LinuxIconSource::LoadPicture(const QString& file) const
{
    QImageReader reader(file);
    reader.setAutoTransform(true);
    const QSize native = reader.size();
    if (!native.isValid() || native.width() > KMaxPictureSide || native.height() > KMaxPictureSide)
        return {};
    // Decoded into the memory of the last picture when it has the same size and nobody holds it
    // any more: a new picture's fresh memory costs as much as its decoding.
    if (!reader.read(&FDecoded)) {
        FDecoded = QImage();
        return {};
    }
    // The returned copy shares FDecoded's memory, so the next read reuses it only once the caller
    // has let go.
    QImage image = FDecoded;
    // Buffers above KKeptDecodeBytes are not kept between calls.
    if (qint64(FDecoded.sizeInBytes()) > KKeptDecodeBytes)
        FDecoded = QImage();
    // RGB32 is ARGB32 with every alpha 0xFF.
    return image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_ARGB32);
}

// Lists the distinct square sizes in reader order. Library files go to PeIconSizes; .ico files
// over 16 MiB or with other extensions give none. At most 256 images are looked at.
QList<int> LinuxIconSource::IconSizesIn(const QString& file) const
{
    QList<int> sizes;
    if (IsPeIconFileName(file)) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly))
            sizes = PeIconSizes(f);
        return sizes;
    }
    if (!file.endsWith(QStringLiteral(".ico"), Qt::CaseInsensitive)
        || QFileInfo(file).size() > 16 * KMaxEntryBytes)
        return sizes;
    const std::optional<QList<TPeIconImage>> listed = IcoImages(file);
    QImageReader reader(file, "ico");
    const int count = reader.imageCount();
    for (int i = 0; i < count && i < 256; ++i) {
        if (!reader.jumpToImage(i))
            break;
        const QSize size = listed && i < listed->size() && NeedsOwnDecoder(listed->at(i))
            ? DecodePeIconImage(listed->at(i)).size()
            : reader.size();
        if (size.isValid() && size.width() == size.height() && !sizes.contains(size.width()))
            sizes << size.width();
    }
    return sizes;
}

// Library files are scaled to exactly size × size. An existing library that cannot be opened gives
// nothing; a missing one falls back to the table in ModuleIconName. ICO images are never scaled:
// only an image of exactly the asked size is returned.
TIcon LinuxIconSource::FileIcon(const QString& file, int index, int size) const
{
    if (size <= 0)
        return {};
    if (IsPeIconFileName(file)) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) {
            if (QFileInfo::exists(file))
                return {};
            // A library of the system named by a button list from elsewhere: its well-known
            // icons have theme counterparts.
            return FromImage(ThemeIcon(ModuleIconName(file, index), size));
        }
        QImage image = PeIcon(f, index, size);
        if (!image.isNull() && image.size() != QSize(size, size))
            image = image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return FromImage(image);
    }
    if (!file.endsWith(QStringLiteral(".ico"), Qt::CaseInsensitive)
        || QFileInfo(file).size() > 16 * KMaxEntryBytes)
        return {};
    const std::optional<QList<TPeIconImage>> listed = IcoImages(file);
    QImageReader reader(file, "ico");
    const int count = reader.imageCount();
    // Of the images of this size, the one with the most colours, which the reader lists last.
    QImage best;
    for (int i = 0; i < count && i < 256; ++i) {
        if (!reader.jumpToImage(i))
            break;
        // Qt's decoder reads 16-bit and channel-mask bitmaps wrongly or not at all.
        if (listed && i < listed->size() && NeedsOwnDecoder(listed->at(i))) {
            const QImage image = DecodePeIconImage(listed->at(i));
            if (image.size() == QSize(size, size))
                best = image;
            continue;
        }
        if (reader.size() != QSize(size, size))
            continue;
        QImage image = reader.read();
        if (!image.isNull())
            best = image.convertToFormat(QImage::Format_ARGB32);
    }
    return FromImage(best);
}

// Matches the file name after the last "/" or "\", lower-cased, plus the exact index.
// "C:\\Sys\\SHELL32.DLL" with index 3 gives "folder". An unlisted pair gives an empty name, which
// ThemeIcon turns into a null image.
QString LinuxIconSource::ModuleIconName(const QString& module, int index)
{
    struct TModuleIcon {
        const char* Module;
        int Index;
        const char* Icon;
    };
    // Common pictures of the system's libraries, and those the menu's description names.
    static const TModuleIcon KModuleIcons[] = {
        { "shell32.dll", 3, "folder" },
        { "shell32.dll", 4, "folder-open" },
        { "shell32.dll", 8, "drive-harddisk" },
        { "shell32.dll", 11, "drive-optical" },
        { "shell32.dll", 15, "computer" },
        { "shell32.dll", 17, "network-workgroup" },
        { "shell32.dll", 21, "preferences-system" },
        { "shell32.dll", 23, "help-browser" },
        { "shell32.dll", 27, "system-shutdown" },
        { "shell32.dll", 31, "user-trash" },
        { "shell32.dll", 32, "user-trash-full" },
        { "shell32.dll", 44, "system-log-out" },
        { "shell32.dll", 46, "view-refresh" },
        { "shell32.dll", 122, "media-playback-pause" },
        { "shell32.dll", 130, "image-x-generic" },
        { "shell32.dll", 131, "application-exit" },
        { "shell32.dll", 165, "preferences-system" },
        { "shell32.dll", 269, "document-properties" },
        { "shell32.dll", 295, "edit-undo" },
        { "imageres.dll", 104, "computer" },
        { "imageres.dll", 242, "edit-paste" },
        { "user32.dll", 2, "help-browser" },
        { "user32.dll", 3, "application-exit" },
        { "powercpl.dll", 3, "application-exit" },
        { "setupapi.dll", 13, "video-display" },
        { "wmploc.dll", 20, "zoom-in" },
        { "wmploc.dll", 101, "document-save-as" },
        { "wmploc.dll", 131, "document-save" },
        { "wmploc.dll", 133, "go-jump" },
        { "inetcpl.cpl", 4, "edit-undo" },
    };
    const qsizetype cut = std::max(module.lastIndexOf(u'/'), module.lastIndexOf(u'\\'));
    const QString name = module.mid(cut + 1).toLower();
    for (const TModuleIcon& m : KModuleIcons)
        if (m.Index == index && name == QLatin1String(m.Module))
            return QString::fromLatin1(m.Icon);
    return {};
}

// Walks every applications directory recursively once per object. Hidden and unparsable entries
// are skipped, as are entries whose Exec program cannot be resolved.
void LinuxIconSource::ReadProgramEntries() const
{
    if (!FPrograms) {
        FPrograms.emplace();
        const QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
        for (const QString& dir : dirs) {
            QDirIterator it(dir, { QStringLiteral("*.desktop") }, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const std::optional<TDesktopEntry> entry = ReadEntry(it.next());
                if (!entry || entry->Hidden)
                    continue;
                const QString exe = EntryProgram(*entry);
                // Entries listed earlier (the user's) win.
                if (!exe.isEmpty() && !FPrograms->contains(exe))
                    FPrograms->insert(exe, { it.filePath(), entry->Icon });
            }
        }
    }
}

// Empty for a program no entry launches.
QString LinuxIconSource::ProgramIconName(const QString& program) const
{
    ReadProgramEntries();
    return FPrograms->value(program).Icon;
}

QString LinuxIconSource::ProgramEntry(const QString& program) const
{
    ReadProgramEntries();
    return FPrograms->value(program).File;
}

// Returns at most four ids, duplicates dropped: the first installed handler of http, https or
// HTML, then the folder handler, the terminal and the text handler. The terminal's id is the file
// name of the entry whose program x-terminal-emulator resolves to.
QStringList LinuxIconSource::DesktopChoices() const
{
    static const QString KBrowser[] = { QStringLiteral("x-scheme-handler/http"),
        QStringLiteral("x-scheme-handler/https"), QStringLiteral("text/html") };
    static const QString KFolders = QStringLiteral("inode/directory");
    static const QString KText = QStringLiteral("text/plain");
    QStringList types(std::begin(KBrowser), std::end(KBrowser));
    types << KFolders << KText;
    const QHash<QString, QString> defaults = DefaultApplications(types);
    const auto installed = [&defaults](const QString& type) {
        const QString id = defaults.value(type);
        return !id.isEmpty() && !LinuxShell::FindDesktopFile(id).isEmpty() ? id : QString();
    };

    QStringList choices;
    const auto add = [&](const QString& id) {
        if (!id.isEmpty() && !choices.contains(id))
            choices << id;
    };
    for (const QString& type : KBrowser) {
        const QString id = installed(type);
        if (!id.isEmpty()) {
            add(id);
            break;
        }
    }
    add(installed(KFolders));
    const QString terminal = QStandardPaths::findExecutable(QStringLiteral("x-terminal-emulator"));
    if (!terminal.isEmpty()) {
        const QString file = ProgramEntry(QFileInfo(terminal).canonicalFilePath());
        if (!file.isEmpty())
            add(QFileInfo(file).fileName());
    }
    add(installed(KText));
    return choices;
}

// Starts one xdg-mime query per type at once, so the i-th process answers types[i]. Only a clean
// exit with a first line naming a ".desktop" file without "/" counts, and just the first 4096
// bytes are read. Queries still running at the deadline are killed.
QHash<QString, QString> LinuxIconSource::DefaultApplications(const QStringList& types)
{
    QHash<QString, QString> answers;
    const QString helper = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (helper.isEmpty())
        return answers;
    // All questions run at once; what has not answered when the time is up is left out and
    // ended.
    std::vector<std::unique_ptr<QProcess>> running;
    for (const QString& type : types) {
        auto process = std::make_unique<QProcess>();
        process->setStandardInputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        process->start(helper, { QStringLiteral("query"), QStringLiteral("default"), type });
        running.push_back(std::move(process));
    }
    const QDeadlineTimer deadline(KDefaultsQueryMs);
    for (std::size_t i = 0; i < running.size(); ++i) {
        QProcess& process = *running[i];
        // All waits share one deadline. Clamping at zero keeps waitForFinished from getting a
        // negative, unbounded wait.
        if (!process.waitForFinished(int(std::max<qint64>(deadline.remainingTime(), 0)))
            || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            continue;
        const QString id = QString::fromUtf8(process.read(4096)).section(u'\n', 0, 0).trimmed();
        if (id.endsWith(QStringLiteral(".desktop")) && !id.contains(u'/'))
            answers.insert(types[qsizetype(i)], id);
    }
    for (const auto& process : running)
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(KDefaultsKillMs);
        }
    return answers;
}

TIcon LinuxIconSource::LocationIcon(const QString& target, int size) const
{
    const QString path = LocalPath(target);
    // A ".desktop" target without "/" is taken as an application id; an unreadable entry gives no
    // icon.
    if (path.endsWith(QStringLiteral(".desktop"))) {
        const QString file = path.contains(u'/') ? path : EntryFileOfApp(path);
        if (const std::optional<TDesktopEntry> entry = ReadEntry(file))
            return FromImage(ThemeIcon(entry->Icon, size));
        return {};
    }
    if (target.startsWith(QStringLiteral("trash:"), Qt::CaseInsensitive))
        return FromImage(ThemeIcon(QStringLiteral("user-trash"), size));
    // URLs other than file: have no location icon here; TypeIcon covers them.
    if (target.contains(QStringLiteral("://"))
        && !target.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive))
        return {};
    const QFileInfo info(path);
    if (info.isDir())
        return FromImage(ThemeIcon(FolderIconName(path), size));
    QString program;
    // An executable file or a bare command found on PATH takes the icon of the desktop entry that
    // launches it.
    if (info.isFile() && info.isExecutable())
        program = info.canonicalFilePath();
    else if (!path.contains(u'/') && !path.isEmpty())
        program = QFileInfo(QStandardPaths::findExecutable(path)).canonicalFilePath();
    if (program.isEmpty())
        return {};
    return FromImage(ThemeIcon(ProgramIconName(program), size));
}

TIcon LinuxIconSource::TypeIcon(const QString& target, int size) const
{
    static const QMimeDatabase db;
    const QString path = LocalPath(target);
    QMimeType type;
    // Remote URLs are typed as HTML. Existing files are typed by content and name; missing ones by
    // extension only.
    if (target.contains(QStringLiteral("://"))
        && !target.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive))
        type = db.mimeTypeForName(QStringLiteral("text/html"));
    else if (QFileInfo::exists(path))
        type = db.mimeTypeForFile(path);
    else
        type = db.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    // The type's own icon is tried before its generic one.
    for (const QString& name : { type.iconName(), type.genericIconName() }) {
        QImage image = ThemeIcon(name, size);
        if (!image.isNull())
            return FromImage(image);
    }
    return {};
}

QString LinuxIconSource::DisplayName(const QString& target) const
{
    static const QString KAppsFolder = QStringLiteral("shell:AppsFolder\\");
    QString entryFile;
    // Both "shell:AppsFolder\\" ids and desktop entry paths take the entry's localised name, or
    // empty when it cannot be read.
    if (target.startsWith(KAppsFolder, Qt::CaseInsensitive))
        entryFile = EntryFileOfApp(target.mid(KAppsFolder.size()));
    else if (LocalPath(target).endsWith(QStringLiteral(".desktop")))
        entryFile = LocalPath(target);
    if (!entryFile.isEmpty()) {
        const std::optional<TDesktopEntry> entry = ReadEntry(entryFile);
        return entry ? LocalisedName(*entry, Locale()) : QString();
    }
    // Any target containing the id that ClassIdIcon maps to user-trash is named "Trash".
    if (target.toUpper().contains(QStringLiteral("645FF040-5081-101B-9F08-00AA002F954E")))
        return QStringLiteral("Trash");
    const QString path = LocalPath(target);
    // User folders other than home are named by their last path element.
    if (IsUserFolder(path))
        return QFileInfo(Cleaned(path)).fileName();
    return {};
}

QString LinuxIconSource::ShortcutTarget(const QString& file) const
{
    const QFileInfo info(file);
    // A symlink gives its final target, or empty when that does not exist. A desktop entry gives
    // its Exec program; anything else gives empty.
    if (info.isSymLink())
        return info.canonicalFilePath();
    if (info.isFile() && file.endsWith(QStringLiteral(".desktop")))
        if (const std::optional<TDesktopEntry> entry = ReadEntry(file))
            return EntryProgram(*entry);
    return {};
}

} // namespace qb
