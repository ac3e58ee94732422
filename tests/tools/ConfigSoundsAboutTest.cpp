// The preferences' Sounds tab, hot keys, data folder button and About tab, driven through their
// widgets against the recording bar.
#include "tools/ConfigBox.h"

#include "ConfigHostFake.h"
#include "storage/Language.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace qb {
namespace {

QStringList Entries(const QComboBox* list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->itemText(i);
    return names;
}

// Looks up the combo box whose object name is "SoundList" followed by the index, and returns null
// if the box has no such child. The cases table below pairs each index with a setting: 0 Chevron,
// 1 BtnDown, 2 DragIcon, 3 SlideOut, 4 SlideIn, 5 BtnUp and 6 TimeIsUp.
QComboBox* SoundList(const TConfigBox1& box, int index)
{
    return box.findChild<QComboBox*>(QStringLiteral("SoundList%1").arg(index));
}

TEST(ConfigSounds, ListsOfferBuiltInsProgramSoundsAndThemeSounds)
{
    TFakeBar bar(1, 4, 1);
    const QString root = bar.Folder.path();
    // The expected list below shows how these files are sorted into the lists. Sounds files come
    // sorted, so Alarm.wav is listed before Tupp.wav. The .txt and .oga files are left out. A file
    // in a Media subfolder is listed by its relative path, "stereo/deep.wav".
    for (const char* file : { "/Sounds/Tupp.wav", "/Sounds/Alarm.wav", "/Sounds/notes.txt", "/Media/bell.wav",
             "/Media/complete.oga", "/Media/stereo/deep.wav" })
        Touch(root + QLatin1String(file));
    // These are set before showing. Lists 0 and 1 name entries that exist, so they should come up
    // selected; list 6 names a file that is absent.
    bar.S.Chevron = QStringLiteral("LTING");
    bar.S.BtnDown = QStringLiteral("bell.wav");
    bar.S.TimeIsUp = QStringLiteral("gone.wav");
    TConfigBox1 box(bar);
    box.ShowBox(QRect(0, 0, 1366, 768));

    // Every list has the same layout. It starts with "<NONE>", then the three built-ins, then the
    // sorted Sounds files. The separator sits at index 6, and the Media files follow it.
    const QStringList expected { "<NONE>", "LTING", "CLICK", "GLICK", "Alarm.wav", "Tupp.wav", "----------",
        "bell.wav", "stereo/deep.wav" };
    for (int i = 0; i < 7; ++i) {
        ASSERT_NE(SoundList(box, i), nullptr) << i;
        EXPECT_EQ(Entries(SoundList(box, i)), expected) << i;
    }
    EXPECT_EQ(SoundList(box, 0)->currentText(), "LTING");
    EXPECT_EQ(SoundList(box, 1)->currentText(), "bell.wav");
    EXPECT_EQ(SoundList(box, 6)->currentIndex(), -1) << "a sound that is not there is not offered";
    // Filling the lists and selecting the stored entries on show must record nothing: no
    // "Modified" and no "Click".
    EXPECT_TRUE(bar.Calls.isEmpty()) << bar.Calls.join(u',').toStdString();

    // The separator cannot be chosen: the keyboard steps over it.
    const auto* model = qobject_cast<const QStandardItemModel*>(SoundList(box, 0)->model());
    ASSERT_NE(model, nullptr);
    // Index 6 is the separator row, and the model marks it disabled.
    EXPECT_FALSE(model->item(6)->isEnabled());
    QComboBox* slideIn = SoundList(box, 4);
    // Index 5 is Tupp.wav. Down from there must skip the disabled row 6 and land on row 7,
    // bell.wav, and the SlideIn setting follows the new choice.
    slideIn->setCurrentIndex(5);
    bar.Calls.clear();
    QTest::keyClick(slideIn, Qt::Key_Down);
    EXPECT_EQ(slideIn->currentText(), "bell.wav");
    EXPECT_EQ(bar.S.SlideIn, "bell.wav");
    EXPECT_FALSE(bar.Calls.contains(QStringLiteral("Click ----------")));

    // Choosing stores the name and plays it: a built-in as itself, never as a setting that
    // replaces it; a file by its name; "<NONE>" not at all.
    struct TCase {
        int List;
        const char* Chosen;
        std::function<QString(const TSettings&)> Setting;
        // An empty string means no "Click" call is expected at all.
        const char* Played; // empty: nothing
    };
    const TCase cases[] = {
        { 0, "<NONE>", [](const TSettings& s) { return s.Chevron; }, "" },
        { 1, "CLICK", [](const TSettings& s) { return s.BtnDown; }, "@CLICK" },
        { 2, "Tupp.wav", [](const TSettings& s) { return s.DragIcon; }, "Tupp.wav" },
        { 3, "bell.wav", [](const TSettings& s) { return s.SlideOut; }, "bell.wav" },
        { 4, "stereo/deep.wav", [](const TSettings& s) { return s.SlideIn; }, "stereo/deep.wav" },
        { 5, "GLICK", [](const TSettings& s) { return s.BtnUp; }, "@GLICK" },
        { 6, "Alarm.wav", [](const TSettings& s) { return s.TimeIsUp; }, "Alarm.wav" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Chosen);
        bar.Calls.clear();
        QComboBox* list = SoundList(box, c.List);
        // This selects by index, so it goes through the same change path a user's choice takes.
        list->setCurrentIndex(list->findText(QLatin1String(c.Chosen)));
        // The setting holds the text exactly as listed. For a built-in such as "CLICK", that is
        // its own name.
        EXPECT_EQ(c.Setting(bar.S), QLatin1String(c.Chosen));
        EXPECT_TRUE(bar.Calls.contains(QStringLiteral("Modified")));
        // Only the recorded "Click ..." calls are kept. The expectation below allows exactly one,
        // with built-ins played under an "@" prefix, or none for "<NONE>".
        const QStringList played = bar.Calls.filter(QRegularExpression("^Click "));
        EXPECT_EQ(played,
            *c.Played ? QStringList { QStringLiteral("Click ") + QLatin1String(c.Played) } : QStringList());
    }

    // Each showing reads the folders and the settings again.
    box.hide();
    Touch(root + QStringLiteral("/Media/alert.wav"));
    bar.S.DragIcon = QStringLiteral("alert.wav");
    box.ShowBox(QRect(0, 0, 1366, 768));
    // mid(6) skips "<NONE>", the three built-ins and the two Sounds files, so the slice starts at
    // the separator. The new alert.wav sorts ahead of bell.wav.
    EXPECT_EQ(Entries(SoundList(box, 2)).mid(6),
        QStringList({ "----------", "alert.wav", "bell.wav", "stereo/deep.wav" }));
    EXPECT_EQ(SoundList(box, 2)->currentText(), "alert.wav");
}

// Leaves the field the way a user does: the focus moves on to the list.
void Leave(QLineEdit* field, QListWidget* list)
{
    // The focus is moved with a Tab reason, the way a user leaves the field.
    list->setFocus(Qt::TabFocusReason);
    // This covers both ways the move can fail: the field still has focus, or the list never got
    // it. In either case a FocusOut is sent by hand, so the commit on leaving still runs.
    if (field->hasFocus() || !list->hasFocus()) {
        // No active window on this platform: the field hears of it all the same.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(field, &out);
    }
}

TEST(ConfigHotKeys, ANewShortcutIsRegisteredAndStoredARefusedOneIsReported)
{
    // Slot 3 starts with Ctrl+F8 held three ways: as text in the settings' notation, as the
    // combined key code, and as an entry in the fake registry. Slot 6 gets text ending in "+" with
    // no key, and it must show an empty field.
    TFakeBar bar(1, 4, 1);
    const QKeyCombination ctrlF8(Qt::ControlModifier, Qt::Key_F8);
    bar.S.HotKeys[3] = QStringLiteral("Strg+F8");
    bar.S.HotKeyCodes[3] = ctrlF8.toCombined();
    bar.Keys.Registered.insert(3, ctrlF8);
    bar.S.HotKeys[6] = QStringLiteral("Umsch+Strg+Alt+");
    TConfigBox1 box(bar);
    box.ShowBox(QRect(0, 0, 1366, 768));
    auto* list = box.findChild<QListWidget*>(QStringLiteral("HotKeyList"));
    auto* field = box.findChild<QLineEdit*>(QStringLiteral("HotKeyEdit"));
    auto* message = box.findChild<QLabel*>(QStringLiteral("HotKeyMessage"));
    ASSERT_TRUE(list && field && message);
    // There are ten slots, checked by the names of the first and the last.
    ASSERT_EQ(list->count(), 10);
    EXPECT_EQ(list->item(0)->text(), "FlipPages");
    EXPECT_EQ(list->item(9)->text(), "DisplayDown");
    // The field must be reachable with Tab, since Leave relies on focus moving away from it.
    EXPECT_TRUE(field->focusPolicy() & Qt::TabFocus);

    // Selecting a row shows the slot's key in native text and records exactly one built-in click.
    list->setCurrentRow(3);
    EXPECT_EQ(field->text(), QKeySequence(ctrlF8).toString(QKeySequence::NativeText));
    EXPECT_EQ(bar.Calls.filter(QRegularExpression("^Click ")), QStringList({ "Click @CLICK" }));
    list->setCurrentRow(6);
    EXPECT_EQ(field->text(), "") << "a slot without a key shows none";
    list->setCurrentRow(3);

    // Ctrl+F6 replaces Ctrl+F8.
    field->setFocus();
    // Pressing Ctrl alone first checks that a bare modifier does not end the input; only F6 with
    // Ctrl completes it.
    QTest::keyClick(field, Qt::Key_Control, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_F6, Qt::ControlModifier);
    const QKeyCombination ctrlF6(Qt::ControlModifier, Qt::Key_F6);
    EXPECT_EQ(field->text(), QKeySequence(ctrlF6).toString(QKeySequence::NativeText));
    // The registry changes only when the field is left, not while the user types.
    EXPECT_EQ(bar.Keys.Registered.value(3), ctrlF8) << "taken before the field is left";
    bar.Calls.clear();
    Leave(field, list);
    // After leaving, slot 3 is registered as Ctrl+F6 and Ctrl+F8 is released. Both setting forms
    // are updated, "Modified" is recorded, and no message is shown.
    EXPECT_EQ(bar.Keys.Registered.value(3), ctrlF6);
    EXPECT_FALSE(bar.Keys.Registered.values().contains(ctrlF8)) << "Ctrl+F8 is still held";
    EXPECT_EQ(bar.S.HotKeys[3], "Strg+F6");
    EXPECT_EQ(bar.S.HotKeyCodes[3], ctrlF6.toCombined());
    EXPECT_TRUE(bar.Calls.contains(QStringLiteral("Modified")));
    EXPECT_TRUE(message->text().isEmpty());

    // Another program holds Ctrl+Alt+K: the slot keeps Ctrl+F6 and the user is told.
    const QKeyCombination taken(Qt::ControlModifier | Qt::AltModifier, Qt::Key_K);
    // The fake registry refuses any combination placed in Taken.
    bar.Keys.Taken.insert(taken);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    Leave(field, list);
    // After the refusal, the registration, both setting forms and the field all fall back to
    // Ctrl+F6. The message names the refused combination in native text and is visible.
    EXPECT_EQ(bar.Keys.Registered.value(3), ctrlF6);
    EXPECT_EQ(bar.S.HotKeys[3], "Strg+F6");
    EXPECT_EQ(bar.S.HotKeyCodes[3], ctrlF6.toCombined());
    EXPECT_EQ(field->text(), QKeySequence(ctrlF6).toString(QKeySequence::NativeText));
    EXPECT_TRUE(message->text().contains(QKeySequence(taken).toString(QKeySequence::NativeText)))
        << message->text().toStdString();
    EXPECT_FALSE(message->isHidden());

    // Escape brings the slot's key back, and a letter or Enter alone is no hot key; leaving
    // then changes nothing.
    field->setFocus();
    // Shift+F9 is typed and then undone with Escape. After that, a letter, a shifted letter and
    // Return are each refused, so the field keeps Ctrl+F6. Leaving then sees the stored key and
    // records no "Modified".
    QTest::keyClick(field, Qt::Key_F9, Qt::ShiftModifier);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(field->text(), QKeySequence(ctrlF6).toString(QKeySequence::NativeText));
    QTest::keyClick(field, Qt::Key_A);
    QTest::keyClick(field, Qt::Key_A, Qt::ShiftModifier);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(field->text(), QKeySequence(ctrlF6).toString(QKeySequence::NativeText));
    bar.Calls.clear();
    Leave(field, list);
    EXPECT_EQ(bar.S.HotKeys[3], "Strg+F6");
    EXPECT_FALSE(bar.Calls.contains(QStringLiteral("Modified")));

    // "»" opens the data folder.
    QTest::mouseClick(box.findChild<QPushButton*>(QStringLiteral("DataFolderButton")), Qt::LeftButton);
    // The fake bar records the request as this call instead of opening anything.
    EXPECT_TRUE(bar.Calls.contains(QStringLiteral("Open data folder")));
}

TEST(ConfigHotKeys, KeysTheSettingsCannotHoldAreRefused)
{
    // Super is no modifier of the settings' notation: a key held with it must not be taken
    // without it, which would take the bare key from every program.
    struct TCase {
        const char* Name;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
    };
    // Each case holds Meta together with a key, alone or with other modifiers.
    const TCase cases[] = {
        { "Super+F6", Qt::Key_F6, Qt::MetaModifier },
        { "Ctrl+Super+K", Qt::Key_K, Qt::ControlModifier | Qt::MetaModifier },
        { "Super+Shift+F2", Qt::Key_F2, Qt::MetaModifier | Qt::ShiftModifier },
    };
    const QKeyCombination ctrlF8(Qt::ControlModifier, Qt::Key_F8);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh bar and box per case keep one refusal from affecting the next.
        TFakeBar bar(1, 4, 1);
        bar.S.HotKeys[3] = QStringLiteral("Strg+F8");
        bar.S.HotKeyCodes[3] = ctrlF8.toCombined();
        bar.Keys.Registered.insert(3, ctrlF8);
        TConfigBox1 box(bar);
        box.ShowBox(QRect(0, 0, 1366, 768));
        auto* list = box.findChild<QListWidget*>(QStringLiteral("HotKeyList"));
        auto* field = box.findChild<QLineEdit*>(QStringLiteral("HotKeyEdit"));
        auto* message = box.findChild<QLabel*>(QStringLiteral("HotKeyMessage"));
        ASSERT_TRUE(list && field && message);
        list->setCurrentRow(3);
        bar.Calls.clear();
        field->setFocus();
        QTest::keyClick(field, c.Key, c.Modifiers);
        Leave(field, list);
        EXPECT_EQ(bar.Keys.Registered.value(3), ctrlF8);
        // A size of 1 shows that nothing was registered under the key without Super.
        EXPECT_EQ(bar.Keys.Registered.size(), 1);
        EXPECT_EQ(bar.S.HotKeys[3], "Strg+F8");
        EXPECT_EQ(bar.S.HotKeyCodes[3], ctrlF8.toCombined());
        EXPECT_EQ(field->text(), QKeySequence(ctrlF8).toString(QKeySequence::NativeText));
        EXPECT_FALSE(bar.Calls.contains(QStringLiteral("Modified")));
        EXPECT_FALSE(message->text().isEmpty()) << "the user is told why";
    }
}

// Pixels of a colour family in a picture.
int CountPixels(const QImage& picture, const std::function<bool(QColor)>& family)
{
    // Each pixel is tested once, so the result runs from 0 to width × height.
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            count += family(picture.pixelColor(x, y)) ? 1 : 0;
    return count;
}

bool DarkRed(QColor c)
{
    // A pixel such as (150, 20, 20) counts.
    return c.red() > 110 && c.green() < 40 && c.blue() < 40;
}
bool Green(QColor c)
{
    // A pixel such as (0, 160, 0) counts.
    return c.green() > 100 && c.red() < 50 && c.blue() < 50;
}
bool Blue(QColor c)
{
    // A pixel such as (0, 0, 255) counts.
    return c.blue() > 200 && c.red() < 60 && c.green() < 60;
}
bool Yellow(QColor c)
{
    // The icon's fill, (255, 255, 0), passes this test.
    return c.red() > 200 && c.green() > 200 && c.blue() < 40;
}
// Text in the grey of the name and the version.
bool DarkGrey(QColor c)
{
    // The channels must be dark and within 8 of one another. So (60, 62, 58) counts, and so does
    // black.
    return c.red() < 90 && qAbs(c.red() - c.green()) < 8 && qAbs(c.red() - c.blue()) < 8;
}

QIcon YellowIcon()
{
    // The pixmap is filled with the one colour the Yellow test matches, so the icon can be found
    // in the grabbed picture.
    QPixmap pixmap(32, 32);
    pixmap.fill(QColor(255, 255, 0));
    return QIcon(pixmap);
}

TEST(ConfigAbout, PictureShowsTheUpdateCheckAnswer)
{
    struct TCase {
        const char* Name;
        bool CheckOn;
        const char* Remote;
        bool Red, Green;
    };
    // Red is expected only when the check is on and the answer differs from 1.2.3. Green is
    // expected only when the answer equals it. An empty answer, or a failure text in any language,
    // shows neither.
    const TCase cases[] = {
        { "check off", false, "9.9.9", false, false },
        { "no answer yet", true, "", false, false },
        { "check failed", true, "Unknown", false, false },
        // The check failed under another language than the one now in use.
        { "check failed, language changed since", true, "Unbekannt", false, false },
        { "same version", true, "1.2.3", false, true },
        { "other version", true, "1.3.0", true, false },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFakeBar bar(1, 4, 1);
        bar.S.CheckForUpdates = c.CheckOn;
        // The fields are the local version, the remote answer, the web site and the icon, the same
        // order named later as RemoteVersion and WebSite.
        bar.About = { QStringLiteral("1.2.3"), QString::fromLatin1(c.Remote),
            QStringLiteral("https://example.org/"), YellowIcon() };
        TConfigBox1 box(bar);
        box.ShowBox(QRect(0, 0, 1366, 768));
        // Tab 7 is the one holding the picture.
        box.Tabs()->setCurrentIndex(7);
        QWidget* picture = box.findChild<QWidget*>(QStringLiteral("AboutPicture"));
        ASSERT_NE(picture, nullptr);
        ASSERT_TRUE(picture->isVisible());
        // The height must be the width divided by the golden ratio, within 1.5 px; for example, a
        // width of 400 gives about 247.
        EXPECT_NEAR(picture->height(), picture->width() / 1.618034, 1.5);
        const QImage shown = picture->grab().toImage();
        // Each colour counts as drawn only when more than 20 pixels match.
        EXPECT_EQ(CountPixels(shown, DarkRed) > 20, c.Red);
        EXPECT_EQ(CountPixels(shown, Green) > 20, c.Green);
        EXPECT_GT(CountPixels(shown, Blue), 20) << "the link";
        EXPECT_GT(CountPixels(shown, Yellow), 100) << "the icon";
        EXPECT_GT(CountPixels(shown, DarkGrey), 100) << "the name and version";
    }

    // The answer arrives while the dialog is open: the picture shows it.
    TFakeBar bar(1, 4, 1);
    // The remote answer starts empty, so no red may be drawn until UpdateCheckEnded is called with
    // an answer.
    bar.About = { QStringLiteral("1.2.3"), QString(), QStringLiteral("https://example.org/"), YellowIcon() };
    TConfigBox1 box(bar);
    box.ShowBox(QRect(0, 0, 1366, 768));
    box.Tabs()->setCurrentIndex(7);
    QWidget* picture = box.findChild<QWidget*>(QStringLiteral("AboutPicture"));
    EXPECT_EQ(CountPixels(picture->grab().toImage(), DarkRed), 0);
    bar.About.RemoteVersion = QStringLiteral("2.0");
    box.UpdateCheckEnded();
    const QImage shown = picture->grab().toImage();
    EXPECT_GT(CountPixels(shown, DarkRed), 20);

    // A click on the blue "www" opens the maker's site.
    QPoint link;
    // The centre of all blue pixels is taken as the click point: their coordinates are summed,
    // then divided by their count.
    int found = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (Blue(shown.pixelColor(x, y))) {
                link += QPoint(x, y);
                ++found;
            }
    ASSERT_GT(found, 0);
    link /= found;
    // The grabbed image can be larger than the widget by the device pixel ratio. The point is
    // scaled back; with an image 800 wide and a widget 400 wide, it is halved.
    QTest::mouseClick(picture, Qt::LeftButton, Qt::NoModifier, link * picture->width() / shown.width());
    EXPECT_TRUE(bar.Calls.contains(QStringLiteral("Open https://example.org/")));
    bar.Calls.clear();
    // The corner at (10, 10) is assumed to lie off the link, so no "Open" call may follow.
    QTest::mouseClick(picture, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_TRUE(bar.Calls.filter(QRegularExpression("^Open")).isEmpty());

    // Without a known site the link is grey and opens nothing.
    bar.About.WebSite.clear();
    // After the site is cleared, UpdateCheckEnded repaints. No blue remains, and the same click
    // point must open nothing.
    box.UpdateCheckEnded();
    EXPECT_EQ(CountPixels(picture->grab().toImage(), Blue), 0);
    QTest::mouseClick(picture, Qt::LeftButton, Qt::NoModifier, link * picture->width() / shown.width());
    EXPECT_TRUE(bar.Calls.filter(QRegularExpression("^Open")).isEmpty());
}

TEST(ConfigAbout, DoubleClickTogglesTheDebugView)
{
    TFakeBar bar(1, 4, 1);
    bar.About = { QStringLiteral("1.2.3"), QStringLiteral("1.2.4"), QString(), YellowIcon() };
    bar.Facts.Version = QStringLiteral("1.2.3");
    bar.Facts.RemoteVer = QStringLiteral("1.2.4");
    bar.Facts.System = QStringLiteral("Some Linux (linux 6.1.0)");
    bar.Facts.DataPath = QStringLiteral("/home/u/.local/share/Zorv/Quillbar/");
    bar.Facts.Screen = QSize(1920, 1080);
    bar.Facts.WorkArea = QRect(0, 0, 1920, 1050);
    bar.Facts.Pointer = QPoint(5, 7);
    // One language file gives the language list a known first entry, "Deutsch (German)", used
    // further down.
    Touch(bar.Folder.path() + QStringLiteral("/Lang/Deutsch (German).lng"));
    TConfigBox1 box(bar);
    box.ShowBox(QRect(0, 0, 1366, 768));
    box.Tabs()->setCurrentIndex(7);
    QWidget* picture = box.findChild<QWidget*>(QStringLiteral("AboutPicture"));
    auto* debug = box.findChild<QPlainTextEdit*>(QStringLiteral("DebugText"));
    ASSERT_TRUE(picture && debug);
    // The debug text stays hidden until the picture is double-clicked.
    EXPECT_FALSE(debug->isVisible());

    QTest::mouseDClick(picture, Qt::LeftButton);
    EXPECT_EQ(box.Tabs()->tabText(7), "Debug");
    EXPECT_TRUE(debug->isVisible());
    EXPECT_FALSE(picture->isVisible());
    const QStringList lines = debug->toPlainText().split(u'\n');
    // The view must have exactly 18 lines, each starting with its label in fixed order; a few
    // lines are also checked against the Facts set above.
    ASSERT_EQ(lines.size(), 18);
    const QStringList starts { "Version: ", "RemoteVer: ", "Windows: ", "LangName: ", "QuillbarPath: ",
        "DataPath: ", "MediaPath: ", "SoundPath: ", "VirtualPath: ", "IsWow64: ", "PixelPerInch: ",
        "Monitor.PPI: ", "PixelRatio: ", "Menu.Font.Size: ", "TILSize: ", "FritzBox: ", "Screen: ",
        "TPoint: " };
    for (int i = 0; i < starts.size(); ++i)
        EXPECT_TRUE(lines[i].startsWith(starts[i])) << lines[i].toStdString();
    EXPECT_EQ(lines[0], "Version: 1.2.3");
    EXPECT_EQ(lines[2], "Windows: Some Linux (linux 6.1.0)");
    EXPECT_EQ(lines[5], "DataPath: /home/u/.local/share/Zorv/Quillbar/");
    // Only the start is fixed; the text after the bracket is not checked.
    EXPECT_TRUE(lines[16].startsWith("Screen: 1920 x 1080 [")) << lines[16].toStdString();
    // The pointer line puts two spaces between the X and Y parts.
    EXPECT_EQ(lines[17], "TPoint: X: 5  Y: 7");

    // Another language keeps the Debug name while the view is open.
    LangTexts()[8] = QStringLiteral("Info");
    ASSERT_EQ(box.LanguageList()->item(0)->text(), "Deutsch (German)");
    // Selecting a language would normally retitle the tabs, but the title must stay "Debug" while
    // the debug view is open.
    box.LanguageList()->setCurrentRow(0);
    EXPECT_EQ(box.Tabs()->tabText(7), "Debug");

    // QPlainTextEdit takes mouse input on its viewport, so the double-click goes there.
    QTest::mouseDClick(debug->viewport(), Qt::LeftButton);
    EXPECT_EQ(box.Tabs()->tabText(7), "Info");
    EXPECT_TRUE(picture->isVisible());
    // Closing the view empties the text as well as hiding it.
    EXPECT_TRUE(debug->toPlainText().isEmpty()) << "the machine's paths are kept no longer than shown";
    // LangTexts is shared by every test, so the English table is put back for the ones that
    // follow.
    LangTexts() = EnglishTexts();
}

} // namespace
} // namespace qb
