// The preferences' skins: the list with a tiled preview of every skin, and the panel that turns a
// dropped picture into a custom skin.
#include "tools/ConfigBox.h"

#include "storage/Language.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace qb {

namespace {

// Width in pixels of the preview strip at the leading edge of each list row. PreviewOf crops to at
// most this width, and the delegate's sizeHint and the upload panel's minimum size are built on
// it.
constexpr int KPreviewWidth = 96;
// FillSkins writes this role, SkinChosen copies it into the settings' SkinName, and DeleteSkin and
// EnableSkinButtons test it with IsCustom.
constexpr int KFileRole = Qt::UserRole; // the stored name: "None", "Glassy", the skin's name
constexpr int KPreviewRole = Qt::UserRole + 1; // a QImage, tiled into the preview
// The stored name kept for the picture not yet saved. FillSkins leaves a file with exactly this
// name out of the list, IsCustom refuses it, and DiscardSkin restores the old skin only while the
// settings still hold this name.
const QString KPendingName = QStringLiteral("CustomSkin0");
// Each saved custom skin's file name is this prefix, a number and an extension. SaveSkin picks the
// number, and both FillSkins and SaveSkin list the folder with the pattern prefix plus "*".
const QString KCustomPrefix = QStringLiteral("CustomSkin");

// One skin of the list: its preview tiled into a strip 96 pixels wide, then its name.
class TSkinItemDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The style draws the row's background, selection and focus with the text removed. The preview
    // is then tiled into the strip, and the name is drawn after it, so the name never lands on the
    // picture.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        QStyle* style = item.widget ? item.widget->style() : QApplication::style();
        // The name is set aside and cleared from the option so drawControl paints no text;
        // otherwise the style would draw the name at its own place, over the strip.
        const QString name = item.text;
        item.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);

        // Example: a row at (0,0) that is 200×28 gives inner (2,2) 196×24, the strip (2,2) 96×24
        // and the text area from x=104, 92 wide.
        const QRect inner = option.rect.adjusted(2, 2, -2, -2);
        // visualRect mirrors the strip in a right-to-left layout, so the preview stays at the
        // leading edge.
        const QRect strip = QStyle::visualRect(
            option.direction, option.rect, QRect(inner.left(), inner.top(), KPreviewWidth, inner.height()));
        const QImage preview = index.data(KPreviewRole).value<QImage>();
        if (!preview.isNull()) {
            painter->save();
            // The clip keeps the tiling inside the strip, and save/restore drops the clip again
            // before the name is drawn.
            painter->setClipRect(strip);
            // The cropped picture, at most 96×64, is repeated across the strip, so a smaller
            // picture still fills it.
            painter->drawTiledPixmap(strip, QPixmap::fromImage(preview));
            painter->restore();
        }
        const QRect text = QStyle::visualRect(option.direction, option.rect,
            QRect(inner.left() + KPreviewWidth + 6, inner.top(), inner.width() - KPreviewWidth - 6,
                inner.height()));
        // The colour role follows the selection so the name stays readable on the highlight.
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        style->drawItemText(painter, text,
            QStyle::visualAlignment(option.direction, Qt::AlignLeft | Qt::AlignVCenter).toInt(),
            option.palette, option.state.testFlag(QStyle::State_Enabled), name,
            selected ? QPalette::HighlightedText : QPalette::Text);
    }

    // Width is 96 for the strip, 6 for the gap, 4 for margins, plus the text. Height is the text's
    // height but at least 24, plus 4. Example: a text size of 80×17 gives 176×28.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QSize text = QStyledItemDelegate::sizeHint(option, index);
        return { KPreviewWidth + 10 + text.width(), std::max(text.height(), 24) + 4 };
    }
};

// The upload panel's picture: takes dropped files, addresses and pictures, and a pasted one.
class TSkinPreview final : public QFrame {
public:
    // BuildSkins sets this to SkinDropped; while it is empty, drops and pastes do nothing.
    std::function<void(const QMimeData&)> Dropped;
    QImage Picture; // shown scaled to fit, over light grey

    explicit TSkinPreview(QWidget* parent)
        : QFrame(parent)
    {
        setObjectName(QStringLiteral("SkinPreview"));
        setAcceptDrops(true);
        // Strong focus lets Tab reach the panel so a picture can be pasted from the keyboard.
        setFocusPolicy(Qt::StrongFocus);
        setFrameShape(QFrame::StyledPanel);
        setMinimumSize(KPreviewWidth * 2, 72);
    }

protected:
    // What a drag from another program carries is read when it enters: by the drop the source
    // may no longer hand it over.
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        const QMimeData& data = *event->mimeData();
        // Only the formats SkinDropped reads are copied: addresses, the Netscape address, text and
        // a picture.
        FEntered = std::make_unique<QMimeData>();
        if (data.hasUrls())
            FEntered->setUrls(data.urls());
        if (data.hasFormat(QStringLiteral("_NETSCAPE_URL")))
            FEntered->setData(QStringLiteral("_NETSCAPE_URL"), data.data(QStringLiteral("_NETSCAPE_URL")));
        if (data.hasText())
            FEntered->setText(data.text());
        if (data.hasImage())
            FEntered->setImageData(data.imageData());
        // A drag that carries none of them is not accepted, so the cursor shows the drop is
        // refused.
        if (!FEntered->formats().isEmpty())
            event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
    // The copy is dropped on leave so a later drop cannot use data from a drag that went
    // elsewhere.
    void dragLeaveEvent(QDragLeaveEvent*) override { FEntered.reset(); }
    void dropEvent(QDropEvent* event) override
    {
        event->acceptProposedAction();
        // Moving the copy out frees it after the call. A drop without a preceding enter falls back
        // to the event's own data.
        const std::unique_ptr<QMimeData> entered = std::move(FEntered);
        if (Dropped)
            Dropped(entered ? *entered : *event->mimeData());
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // The keyboard's way in: a picture, file or address on the clipboard.
        if (event->matches(QKeySequence::Paste) && Dropped) {
            // A null clipboard mime data means nothing happens, yet the paste is still consumed.
            if (const QMimeData* data = QApplication::clipboard()->mimeData())
                Dropped(*data);
            return;
        }
        QFrame::keyPressEvent(event);
    }

private:
    // Copy made on drag enter, held until leave or drop.
    std::unique_ptr<QMimeData> FEntered;
    void paintEvent(QPaintEvent* event) override
    {
        // QFrame draws the frame first, and the grey fill then covers only the contents inside it.
        QFrame::paintEvent(event);
        QPainter painter(this);
        const QRect area = contentsRect();
        painter.fillRect(area, QColor::fromRgba(0xFFF0F0F0));
        if (!Picture.isNull()) {
            // Example: a 400×100 picture in a 192×72 area scales to 192×48 and is placed 12 pixels
            // down.
            const QSize size = Picture.size().scaled(area.size(), Qt::KeepAspectRatio);
            const QRect place(area.left() + (area.width() - size.width()) / 2,
                area.top() + (area.height() - size.height()) / 2, size.width(), size.height());
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(place, Picture);
        }
        if (hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = area.adjusted(1, 1, -1, -1);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    }
};

// The top left corner of a skin picture, enough for any preview strip.
QImage PreviewOf(const QString& file)
{
    // The header's size is checked first so an oversized picture is refused without decoding it.
    // An unreadable file gives an invalid size and a null image, and its row then draws no strip.
    QImageReader reader(file);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > KMaxSkinSide || size.height() > KMaxSkinSide)
        return {};
    const QImage picture = reader.read();
    // copy is clamped to the picture, so a 50×30 picture is kept whole and a large one yields its
    // top-left 96×64.
    return picture.isNull()
        ? picture
        : picture.copy(0, 0, std::min(picture.width(), KPreviewWidth), std::min(picture.height(), 64));
}

// Converting to ARGB32 makes each scanline an array of QRgb. Each pixel's red, green and blue then
// become its qGray value, and alpha is kept. The result is a new image, so the colour picture
// stays in FColorSkin for when the box is cleared.
QImage Grey(const QImage& picture)
{
    QImage grey = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const int g = qGray(line[x]);
            line[x] = qRgba(g, g, g, qAlpha(line[x]));
        }
    }
    return grey;
}

// DeleteSkin and EnableSkinButtons use this so that only rows named with the custom prefix, other
// than the pending name, can be deleted.
bool IsCustom(const QString& stored)
{
    return stored.startsWith(KCustomPrefix) && stored != KPendingName;
}

} // namespace

// Three checks are made in turn: the device's byte size, the header's size if it gives one, and
// the decoded size. The result is either an ARGB32 picture with an empty reason, or a null picture
// with the reason.
TSkinPicture ReadSkinPicture(QIODevice& from)
{
    if (from.size() > KMaxSkinFileBytes)
        return { {}, QStringLiteral("Too large") };
    QImageReader reader(&from);
    const QSize size = reader.size();
    // A header without a size passes here; the decoded picture is checked below.
    if (size.isValid() && (size.width() > KMaxSkinSide || size.height() > KMaxSkinSide))
        return { {}, QStringLiteral("Too large") };
    QImage picture = reader.read();
    if (picture.isNull() || picture.width() > KMaxSkinSide || picture.height() > KMaxSkinSide)
        return { {}, QStringLiteral("Not a picture") };
    return { picture.convertToFormat(QImage::Format_ARGB32), {} };
}

// A status of zero or less reads "No answer". Any other status but 200 reads, for example, "Server
// answered 404".
TSkinPicture SkinPictureOfAnswer(int status, const QByteArray& body)
{
    if (status != 200)
        return { {},
            status > 0 ? QStringLiteral("Server answered %1").arg(status) : QStringLiteral("No answer") };
    // QBuffer wraps a non-const QByteArray, so the body is copied. The buffer's size is then the
    // body's length, and the byte limit in ReadSkinPicture applies to it.
    QByteArray bytes = body;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadSkinPicture(buffer);
}

// Builds the two group boxes of the tab: the skin list, and the upload panel with its preview,
// buttons, grey box and message.
void TConfigBox1::BuildSkins(QWidget* background)
{
    auto* skins = new QGroupBox(background);
    FGroups.emplace_back(skins, 10);
    FSkins = new QListWidget(skins);
    FSkins->setObjectName(QStringLiteral("SkinList"));
    FSkins->setItemDelegate(new TSkinItemDelegate(FSkins));
    (new QVBoxLayout(skins))->addWidget(FSkins);
    TabLayout(background)->addWidget(skins, 1);
    // Every row change goes to SkinChosen, which ignores changes made while FLoading is set.
    connect(FSkins, &QListWidget::currentRowChanged, this, [this](int row) { SkinChosen(row); });

    FSkinUpload = new QGroupBox(background);
    FSkinUpload->setObjectName(QStringLiteral("SkinUpload"));
    FGroups.emplace_back(FSkinUpload, 147);
    auto* preview = new TSkinPreview(FSkinUpload);
    preview->Dropped = [this](const QMimeData& data) { SkinDropped(data); };
    // Kept as a plain QWidget; SkinChosen, ShowSkinPending, SaveSkin and DiscardSkin cast it back
    // to TSkinPreview.
    FSkinDropTarget = preview;
    FSkinSave = new QPushButton(FSkinUpload);
    FSkinSave->setObjectName(QStringLiteral("SkinSaveButton"));
    FButtonCaptions.emplace_back(FSkinSave, 129);
    FSkinDelete = new QPushButton(FSkinUpload);
    FSkinDelete->setObjectName(QStringLiteral("SkinDeleteButton"));
    FButtonCaptions.emplace_back(FSkinDelete, 84);
    FSkinGray = new QCheckBox(FSkinUpload);
    FSkinGray->setObjectName(QStringLiteral("SkinGrayBox"));
    FSkinMessage = new QLabel(FSkinUpload);
    FSkinMessage->setObjectName(QStringLiteral("SkinMessage"));
    FSkinMessage->setWordWrap(true);
    auto* side = new QVBoxLayout;
    side->addWidget(FSkinSave);
    side->addWidget(FSkinDelete);
    side->addWidget(FSkinGray);
    side->addStretch(1);
    // Row 0 holds the preview and the button column, and the message spans both columns in row 1.
    // The column stretch gives spare width to the preview.
    auto* upload = new QGridLayout(FSkinUpload);
    upload->addWidget(preview, 0, 0);
    upload->addLayout(side, 0, 1);
    upload->addWidget(FSkinMessage, 1, 0, 1, 2);
    upload->setColumnStretch(0, 1);
    TabLayout(background)->addWidget(FSkinUpload);
    connect(FSkinSave, &QPushButton::clicked, this, [this] { SaveSkin(); });
    connect(FSkinDelete, &QPushButton::clicked, this, [this] { DeleteSkin(); });
    // Toggling re-derives the pending picture from the colour one and applies it again. With
    // nothing dropped, the box's state only affects the next picture.
    connect(FSkinGray, &QCheckBox::toggled, this, [this] {
        if (FColorSkin.isNull())
            return;
        ShowSkinPending();
        FHost.UseSkinPicture(FSkinPending);
    });
    setTabOrder(FSkins, preview);
    setTabOrder(preview, FSkinSave);
    setTabOrder(FSkinSave, FSkinDelete);
    setTabOrder(FSkinDelete, FSkinGray);
    // At this point nothing is pending and no row is current, so both buttons start disabled.
    EnableSkinButtons();
}

QWidget* TConfigBox1::SkinPreview() const
{
    return FSkinDropTarget;
}

void TConfigBox1::FillSkins()
{
    // Rows 0 and 1 are always None and Glassy, followed by the built-in skins and then the custom
    // files sorted by name. DeleteSkin and EnableSkinButtons rely on row 2 and above being neither
    // None nor Glassy.
    const TSkinFolders folders = FHost.SkinFolders();
    const bool wasLoading = FLoading;
    // With FLoading set, clear and setCurrentRow do not reach SkinChosen as a choice. Afterwards
    // the earlier value is restored rather than false, so a caller that is already loading stays
    // loading.
    FLoading = true;
    FSkins->clear();
    auto add = [this](const QString& text, const QString& stored, const QString& picture) {
        auto* item = new QListWidgetItem(text, FSkins);
        item->setData(KFileRole, stored);
        if (!picture.isEmpty())
            item->setData(KPreviewRole, PreviewOf(picture));
    };
    add(LangText(46), QStringLiteral("None"), {});
    add(LangText(48), QStringLiteral("Glassy"), {});
    for (const QString& name : BuiltInSkins(folders.BuiltIn))
        add(name, name, folders.BuiltIn + name + QStringLiteral("-2.bmp"));
    if (!folders.Custom.isEmpty())
        for (const QString& file :
            QDir(folders.Custom).entryList({ KCustomPrefix + u'*' }, QDir::Files, QDir::Name))
            if (file != KPendingName)
                add(QFileInfo(file).completeBaseName(), file, folders.Custom + file);
    // While a picture is pending the list shows the skin it replaced.
    const QString& name = FSkinPending.isNull() ? FHost.Settings().SkinName : FSkinOldName;
    // Glassy selects row 1 and None keeps row 0. Any other name selects the last row whose stored
    // name matches, and no match leaves row 0.
    int row = 0;
    if (SkinKindOf(name) == TSkinKind::Glassy)
        row = 1;
    else if (SkinKindOf(name) != TSkinKind::None)
        for (int i = 2; i < FSkins->count(); ++i)
            if (FSkins->item(i)->data(KFileRole).toString() == name)
                row = i;
    FSkins->setCurrentRow(row);
    FLoading = wasLoading;
    EnableSkinButtons();
}

void TConfigBox1::SkinChosen(int row)
{
    EnableSkinButtons();
    // Row -1 arrives while the list is cleared, and when DeleteSkin resets the selection.
    if (FLoading || row < 0)
        return;
    // A skin chosen from the list replaces the picture not saved.
    FSkinPending = FColorSkin = QImage();
    // The cast holds because BuildSkins creates FSkinDropTarget as a TSkinPreview.
    static_cast<TSkinPreview*>(FSkinDropTarget)->Picture = QImage();
    FSkinDropTarget->update();
    FSkinMessage->clear();
    FHost.Settings().SkinName = FSkins->item(row)->data(KFileRole).toString();
    FHost.SetModified();
    FModified = true;
    FHost.SkinChanged();
    EnableSkinButtons();
}

// The address is taken from the first URL, else the first line of the Netscape address, else the
// text. A local file is read and a web address is fetched; only when neither applies is the drag's
// picture used. So a drop that carries both a web address and a picture is fetched.
void TConfigBox1::SkinDropped(const QMimeData& data)
{
    QUrl address;
    if (data.hasUrls() && !data.urls().isEmpty())
        address = data.urls().first();
    else if (data.hasFormat(QStringLiteral("_NETSCAPE_URL")))
        address = QUrl(
            QString::fromUtf8(data.data(QStringLiteral("_NETSCAPE_URL"))).section(u'\n', 0, 0).trimmed());
    else if (data.hasText())
        address = QUrl(data.text().trimmed());
    if (address.isLocalFile()) {
        QFile file(address.toLocalFile());
        if (!file.open(QIODevice::ReadOnly)) {
            SkinArrived({ {}, QStringLiteral("Cannot read the file") });
            return;
        }
        SkinArrived(ReadSkinPicture(file));
        return;
    }
    const QString scheme = address.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        // Each fetch gets its own number, and its answer is applied only if no later drop or
        // arrival has raised the counter.
        const quint64 fetch = ++FSkinFetches;
        FSkinMessage->setText(QStringLiteral("Loading..."));
        // isVisible keeps an answer from changing the bar after the dialog has closed.
        FHost.FetchSkinPicture(address, this, [this, fetch](const TSkinPicture& answer) {
            // A later drop or a closed dialog leaves this answer unused.
            if (fetch == FSkinFetches && isVisible())
                SkinArrived(answer);
        });
        return;
    }
    if (data.hasImage()) {
        const QImage picture = qvariant_cast<QImage>(data.imageData());
        if (!picture.isNull() && picture.width() <= KMaxSkinSide && picture.height() <= KMaxSkinSide) {
            SkinArrived({ picture.convertToFormat(QImage::Format_ARGB32), {} });
            return;
        }
    }
    SkinArrived({ {}, QStringLiteral("Not a picture") });
}

void TConfigBox1::SkinArrived(const TSkinPicture& arrived)
{
    // This also runs for a local file or a pasted picture, so an older fetch still loading is
    // discarded.
    ++FSkinFetches; // an address still loading is overtaken
    if (arrived.Picture.isNull()) {
        FSkinMessage->setText(arrived.Why);
        return;
    }
    FSkinMessage->clear();
    // The old name is recorded only for the first pending picture, so after a second drop,
    // discarding still returns to the skin that was set before the first.
    if (FSkinPending.isNull())
        FSkinOldName = FHost.Settings().SkinName;
    FColorSkin = arrived.Picture;
    ShowSkinPending();
    // The bar receives the pending picture at once, before anything is saved.
    FHost.UseSkinPicture(FSkinPending);
    EnableSkinButtons();
}

void TConfigBox1::ShowSkinPending()
{
    // The preview shows the same image the bar receives.
    FSkinPending = FSkinGray->isChecked() ? Grey(FColorSkin) : FColorSkin;
    static_cast<TSkinPreview*>(FSkinDropTarget)->Picture = FSkinPending;
    FSkinDropTarget->update();
}

void TConfigBox1::SaveSkin()
{
    const QString folder = FHost.SkinFolders().Custom;
    // Nothing is saved when no picture is pending or the custom folder cannot be created.
    if (FSkinPending.isNull() || folder.isEmpty() || !QDir().mkpath(folder))
        return;
    // The first number no custom skin uses, whatever the extension of its picture.
    QSet<int> used;
    for (const QString& file : QDir(folder).entryList({ KCustomPrefix + u'*' }, QDir::Files)) {
        bool number = false;
        const int n = QFileInfo(file).completeBaseName().mid(KCustomPrefix.size()).toInt(&number);
        if (number)
            used.insert(n);
    }
    int n = 1;
    while (used.contains(n))
        ++n;
    const QString name = KCustomPrefix + QString::number(n) + QStringLiteral(".png");
    // As in FillSkins and DeleteSkin, the folder is joined to the name directly, with no separator
    // added.
    if (!FSkinPending.save(folder + name, "PNG")) {
        FSkinMessage->setText(QStringLiteral("Cannot write ") + name);
        return;
    }
    // The pending picture is cleared before FillSkins so that FillSkins selects the row by the new
    // SkinName rather than by FSkinOldName.
    FSkinPending = FColorSkin = QImage();
    static_cast<TSkinPreview*>(FSkinDropTarget)->Picture = QImage();
    FSkinDropTarget->update();
    FHost.Settings().SkinName = name;
    FHost.SetModified();
    FModified = true;
    FillSkins();
    FHost.SkinChanged();
}

void TConfigBox1::DeleteSkin()
{
    const int row = FSkins->currentRow();
    // Rows 0 and 1 and non-custom names are never deleted.
    if (row < 2 || !IsCustom(FSkins->item(row)->data(KFileRole).toString()))
        return;
    const QString file = FHost.SkinFolders().Custom + FSkins->item(row)->data(KFileRole).toString();
    // A failed remove counts only while the file still exists, so a file that is already gone is
    // still taken out of the list.
    if (!QFile::remove(file) && QFileInfo::exists(file)) {
        FSkinMessage->setText(QStringLiteral("Cannot delete ") + QFileInfo(file).fileName());
        return;
    }
    {
        // The blocker keeps takeItem's row change from reaching SkinChosen before the list is
        // settled.
        const QSignalBlocker quiet(FSkins);
        delete FSkins->takeItem(row);
    }
    // The entry before it is chosen and applied.
    FSkins->setCurrentRow(-1);
    FSkins->setCurrentRow(row - 1);
}

void TConfigBox1::DiscardSkin()
{
    // The counter is raised even when nothing is pending, so a fetch still loading cannot bring a
    // picture back after a discard.
    ++FSkinFetches;
    if (FSkinPending.isNull())
        return;
    FSkinPending = FColorSkin = QImage();
    static_cast<TSkinPreview*>(FSkinDropTarget)->Picture = QImage();
    FSkinMessage->clear();
    // Unless the bar took another skin meanwhile (the settings file read anew), the one before.
    if (FHost.Settings().SkinName == KPendingName) {
        FHost.Settings().SkinName = FSkinOldName;
        FHost.SkinChanged();
    }
    EnableSkinButtons();
}

void TConfigBox1::EnableSkinButtons()
{
    // The buttons exist only after BuildSkins; before that, nothing is enabled or disabled.
    if (!FSkinSave)
        return;
    // Delete is enabled only while nothing is pending and the current row is a custom skin.
    FSkinSave->setEnabled(!FSkinPending.isNull());
    const int row = FSkins->currentRow();
    FSkinDelete->setEnabled(
        FSkinPending.isNull() && row >= 2 && IsCustom(FSkins->item(row)->data(KFileRole).toString()));
}

} // namespace qb
