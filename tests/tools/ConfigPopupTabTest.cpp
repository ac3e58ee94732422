/*
 * Drives the dialog's Popup tab through real key presses, focus changes, drag events and grabbed
 * pixels, and checks what reaches TFakeBar's settings and its Calls log. TPopupTab builds the
 * dialog on a fresh fake, switches to the tab and waits for the window to become active, then
 * clears the log so that only a test's own actions show. The tests cover how each edit forms and
 * stores its text, the router connection with its retry timer and status panel, the parameters
 * list with drag and Enter, the Tab order, a right-to-left layout and translated texts. Tests that
 * translate put the shared text table back to English before checking.
 */
#include "tools/ConfigBox.h"

#include "ConfigHostFake.h"
#include "storage/Language.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

namespace qb {
namespace {

// The dialog on its Popup tab, shown and active, so that leaving an edit is a real focus change.
struct TPopupTab {
    // A 2 x 8 grid with one bank, so the dialog works on 16 buttons.
    TFakeBar Bar { 2, 8, 1 };
    // Made only by Show, so a test sets the fake's fields first and the dialog starts from them.
    std::unique_ptr<TConfigBox1> Box;

    void Show()
    {
        Box = std::make_unique<TConfigBox1>(Bar);
        Box->ShowBox(QRect(0, 0, 1366, 768));
        // The Popup tab is found by its object name, not by its position among the tabs.
        for (int i = 0; i < Box->Tabs()->count(); ++i)
            if (Box->Tabs()->widget(i)->objectName() == QLatin1String("PopupTab"))
                Box->Tabs()->setCurrentIndex(i);
        // A failed ASSERT leaves only Show; callers that must stop on such a failure wrap Show in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Box.get()));
        // Whatever building and showing the dialog asked of the bar is dropped, so Calls holds
        // only what the test's own actions cause.
        Bar.Calls.clear();
    }
    // Returns null when no edit has that name; Type asserts on that before using it.
    QLineEdit* Edit(const char* name) const { return Box->findChild<QLineEdit*>(QLatin1String(name)); }
    // Types `text` over the edit's text and leaves it with `key`.
    void Type(const char* name, const QString& text, Qt::Key key = Qt::Key_Return) const
    {
        QLineEdit* edit = Edit(name);
        ASSERT_NE(edit, nullptr) << name;
        edit->setFocus();
        // Focus set on an active window may arrive through events, so the test waits up to a
        // second for it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }, 1000));
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, key);
        // Return, Enter and Escape each have to move the focus away, and the cases below expect
        // the text to be stored after that.
        ASSERT_FALSE(edit->hasFocus()) << name << ": Enter or Escape left the focus in the edit";
    }
};

TEST(ConfigPopupTab, EditsStoreWhatTheyMeanWhenLeft)
{
    struct TCase {
        const char* Name;
        const char* Edit;
        QString Typed;
        Qt::Key Leave;
        // Reads, as text, the one field that the case's edit writes, so one table serves both text
        // and number fields.
        std::function<QString(const TSettings&)> Setting;
        QString Stored;
        QString Shown; // the edit's text afterwards
        // The whole Calls log expected, in order; an empty list means the edit changed nothing.
        QStringList Calls;
    };
    const auto areaCode = [](const TSettings& s) { return s.OwnAreaCode; };
    const auto port = [](const TSettings& s) { return QString::number(s.FritzPort); };
    const auto address = [](const TSettings& s) { return s.FritzIP; };
    const auto showTime = [](const TSettings& s) { return QString::number(s.ShowTime); };
    // Two parameters run together, with the closing quote of the second one missing.
    const QString twoItems = QStringLiteral("\"Delay:8000\"\"Icon:note");
    // The form the edits make of twoItems: a space between the items and the closing quote added.
    // GenParams also stores a trailing space that the edit does not show, while TelParams and
    // TimeParams store the text as shown.
    const QString wellFormed = QStringLiteral("\"Delay:8000\" \"Icon:note\"");
    // Worked cases: 030 loses its leading zero and becomes 30; a port that is no number becomes
    // 1012, and one above 65535 is cut to 65535; 75 minutes are cut to 60, while x keeps the old
    // 15 and logs nothing. The Connect lines carry fritz.box because the test sets no address.
    // Only the address and port edits close and reconnect the router, and only the area code and
    // call parameter edits also report Phone.
    const TCase cases[] = {
        { "area code 030", "AreaCodeEdit", QStringLiteral("030"), Qt::Key_Return, areaCode,
            QStringLiteral("30"), QStringLiteral("30"),
            { QStringLiteral("Modified"), QStringLiteral("Phone") } },
        { "area code without zero", "AreaCodeEdit", QStringLiteral(" 89 "), Qt::Key_Escape, areaCode,
            QStringLiteral("89"), QStringLiteral("89"),
            { QStringLiteral("Modified"), QStringLiteral("Phone") } },
        { "port no number", "FritzPortEdit", QStringLiteral("abc"), Qt::Key_Return, port,
            QStringLiteral("1012"), QStringLiteral("1012"),
            { QStringLiteral("CloseFritz"), QStringLiteral("Modified"),
                QStringLiteral("Connect fritz.box:1012") } },
        { "port too big", "FritzPortEdit", QStringLiteral("70000"), Qt::Key_Enter, port,
            QStringLiteral("65535"), QStringLiteral("65535"),
            { QStringLiteral("CloseFritz"), QStringLiteral("Modified"),
                QStringLiteral("Connect fritz.box:65535") } },
        { "address", "FritzIPEdit", QStringLiteral(" 127.0.0.1 "), Qt::Key_Escape, address,
            QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1"),
            { QStringLiteral("CloseFritz"), QStringLiteral("Modified"),
                QStringLiteral("Connect 127.0.0.1:4000") } },
        { "minutes above 60", "ShowTimeEdit", QStringLiteral("75"), Qt::Key_Return, showTime,
            QStringLiteral("60"), QStringLiteral("60"), { QStringLiteral("Modified") } },
        { "minutes no number keep the old", "ShowTimeEdit", QStringLiteral("x"), Qt::Key_Return, showTime,
            QStringLiteral("15"), QStringLiteral("15"), {} },
        { "general parameters", "GenParamsEdit", twoItems, Qt::Key_Return,
            [](const TSettings& s) { return s.GenParams; }, wellFormed + u' ', wellFormed,
            { QStringLiteral("Modified") } },
        { "call parameters", "TelParamsEdit", twoItems, Qt::Key_Escape,
            [](const TSettings& s) { return s.TelParams; }, wellFormed, wellFormed,
            { QStringLiteral("Modified"), QStringLiteral("Phone") } },
        { "time signal parameters", "TimeParamsEdit", twoItems, Qt::Key_Return,
            [](const TSettings& s) { return s.TimeParams; }, wellFormed, wellFormed,
            { QStringLiteral("Modified") } },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TPopupTab tab;
        // Set before Show so the dialog starts from 15 minutes and port 4000. The case that keeps
        // the old minutes relies on the 15, and the address case reconnects on port 4000.
        tab.Bar.S.ShowTime = 15;
        tab.Bar.S.FritzPort = 4000;
        tab.Show();
        tab.Type(c.Edit, c.Typed, c.Leave);
        EXPECT_EQ(c.Setting(tab.Bar.S), c.Stored);
        EXPECT_EQ(tab.Edit(c.Edit)->text(), c.Shown);
        EXPECT_EQ(tab.Bar.Calls, c.Calls);
        // Only a changed router address starts the dialog's retry, with 2000 ms.
        const bool router = c.Calls.contains(QStringLiteral("CloseFritz"));
        EXPECT_EQ(tab.Box->RetryTimer().isActive(), router);
        if (router) {
            EXPECT_EQ(tab.Box->RetryTimer().interval(), 2000);
        }
    }
}

// The bar ends while text is still being typed: the edit with the focus hands it over as if it
// were left, and an edit passed through without a change changes nothing.
TEST(ConfigPopupTab, FocusedEditHandsItsTextOverWhenTheBarEnds)
{
    TPopupTab tab;
    ASSERT_NO_FATAL_FAILURE(tab.Show());
    QLineEdit* edit = tab.Edit("GenParamsEdit");
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }, 1000));
    QTest::keyClicks(edit, QStringLiteral("\"Delay:8000\"\"Icon:note"));
    ASSERT_TRUE(tab.Bar.Settings().GenParams.isEmpty());
    // FinishEditing treats the focused edit as left: the text is formed as in the table above, and
    // GenParams keeps its trailing space.
    tab.Box->FinishEditing();
    EXPECT_EQ(tab.Bar.Settings().GenParams.toStdString(), "\"Delay:8000\" \"Icon:note\" ");
    EXPECT_EQ(edit->text().toStdString(), "\"Delay:8000\" \"Icon:note\"");

    QLineEdit* port = tab.Edit("UdpPortEdit");
    port->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return port->hasFocus(); }, 1000));
    // Cleared after the first hand-over, so only the calls of the second hand-over count.
    tab.Bar.Calls.clear();
    tab.Box->FinishEditing();
    EXPECT_TRUE(tab.Bar.Calls.isEmpty()) << tab.Bar.Calls.join(u' ').toStdString();
}

// The Tab key walks the Popup tab as it is read: the groups of the left column from top to
// bottom, then the parameters list; within a group row by row, each row from left to right.
TEST(ConfigPopupTab, TabKeyWalksTheControlsInReadingOrder)
{
    TPopupTab tab;
    ASSERT_NO_FATAL_FAILURE(tab.Show());
    const QWidget* page = tab.Box->findChild<QWidget*>(QStringLiteral("PopupTab"));
    ASSERT_NE(page, nullptr);
    // findChildren searches all descendants, so groups nested inside other widgets of the page
    // count too.
    QList<QGroupBox*> groups = page->findChildren<QGroupBox*>();
    const auto placeOf = [page](const QWidget* w) { return w->mapTo(page, w->rect().center()); };
    std::sort(groups.begin(), groups.end(), [&](const QGroupBox* a, const QGroupBox* b) {
        const QPoint pa = placeOf(a), pb = placeOf(b);
        // Groups whose centres fall in the same 100-pixel band of x form one column and are
        // ordered top to bottom; columns go left to right. For example, centres at x 150 and x 180
        // share band 1, while one at x 420 lies in band 4 and comes after both.
        return pa.x() / 100 != pb.x() / 100 ? pa.x() < pb.x() : pa.y() < pb.y();
    });
    QStringList expected;
    for (const QGroupBox* group : groups) {
        QList<QWidget*> controls;
        // Takes only named, enabled, visible controls that accept focus by Tab, since the walk is
        // matched by object name.
        for (QWidget* w : group->findChildren<QWidget*>())
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(page) && w->isEnabled()
                && !w->objectName().isEmpty())
                controls << w;
        // Rows: centres less than half an edit's height apart.
        std::sort(controls.begin(), controls.end(), [&](const QWidget* a, const QWidget* b) {
            const QPoint pa = placeOf(a), pb = placeOf(b);
            // Centres more than 10 pixels apart in y lie in different rows; closer ones are
            // ordered by x. So y 40 and y 46 share a row, while y 40 and y 60 do not.
            return std::abs(pa.y() - pb.y()) > 10 ? pa.y() < pb.y() : pa.x() < pb.x();
        });
        for (const QWidget* w : controls)
            expected << w->objectName();
    }
    // At least 15 controls, with FritzIPEdit first, so the walk starts where the order starts and
    // a nearly empty page cannot pass.
    ASSERT_GE(expected.size(), 15);
    ASSERT_EQ(expected.first(), QStringLiteral("FritzIPEdit"));

    QLineEdit* first = tab.Edit("FritzIPEdit");
    first->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->hasFocus(); }, 1000));
    QStringList walked { first->objectName() };
    // Each Tab goes to whatever holds the focus after the previous press, with one press for each
    // expected control after the first.
    while (walked.size() < expected.size()) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << QApplication::focusWidget()->objectName();
    }
    // Compared as joined strings so that a failure prints both sequences in full.
    EXPECT_EQ(walked.join(u' ').toStdString(), expected.join(u' ').toStdString());
}

TEST(ConfigPopupTab, RouterAddressLeftUnchangedKeepsAWorkingConnection)
{
    TPopupTab tab;
    tab.Bar.S.FritzIP = QStringLiteral("10.0.0.1");
    // The router counts as up, with the same address already in the settings.
    tab.Bar.FritzUp = true;
    tab.Show();
    tab.Type("FritzIPEdit", QStringLiteral("10.0.0.1"));
    // The same address while connected is no change, so not even Modified is logged.
    EXPECT_TRUE(tab.Bar.Calls.isEmpty()) << tab.Bar.Calls.join(u'|').toStdString();
    // Down, the same address is tried again.
    tab.Bar.FritzUp = false;
    tab.Type("FritzIPEdit", QStringLiteral("10.0.0.1"));
    // No Modified here either, because the address is the same. The port is 1012 because this test
    // sets none.
    EXPECT_EQ(tab.Bar.Calls,
        QStringList({ QStringLiteral("CloseFritz"), QStringLiteral("Connect 10.0.0.1:1012") }));
}

TEST(ConfigPopupTab, RetryTimerConnectsWhenDownAndShowsTheState)
{
    TPopupTab tab;
    tab.Show();
    // A new address closes the router, reconnects and starts the 2000 ms retry; clearing Calls
    // afterwards leaves only what the timer does.
    tab.Type("FritzIPEdit", QStringLiteral("10.0.0.2"));
    tab.Bar.Calls.clear();
    // Waits up to 4000 ms, twice the retry interval, for the timer to stop after its shot.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tab.Box->RetryTimer().isActive(); }, 4000));
    EXPECT_EQ(tab.Bar.Calls, QStringList(QStringLiteral("Connect 10.0.0.2:1012")));
    // After that shot the timer holds 250 ms. The fake never comes up, so the panel's connected
    // property stays false.
    EXPECT_EQ(tab.Box->RetryTimer().interval(), 250);
    EXPECT_FALSE(tab.Box->StatusPanel()->property("connected").toBool());
}

TEST(ConfigPopupTab, StatusPanelFollowsTheConnection)
{
    struct TCase {
        bool Connected;
        QColor Colour;
        QString Hint;
    };
    const TCase cases[] = {
        { true, QColor(0, 128, 0), QStringLiteral("Connected") },
        { false, QColor(128, 0, 0), QStringLiteral("not connected") },
        { true, QColor(0, 128, 0), QStringLiteral("Connected") },
    };
    TPopupTab tab;
    tab.Show();
    QLabel* panel = tab.Box->StatusPanel();
    // Dark red before any status change, because the fake reports the router as down.
    EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(128, 0, 0)) << "down when shown";
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Connected);
        tab.Box->FritzStatusChanged(c.Connected);
        EXPECT_EQ(panel->palette().color(QPalette::Window), c.Colour);
        EXPECT_EQ(panel->toolTip(), c.Hint);
        // Read from the grabbed widget, so the colour must reach the drawing and not only the
        // palette.
        EXPECT_EQ(panel->grab().toImage().pixelColor(2, 2), c.Colour) << "as drawn";
    }
    // Shown again while connected, it starts green.
    tab.Box->hide();
    tab.Bar.FritzUp = true;
    // The status given while hidden says down, yet the panel is green once shown again, so showing
    // takes the bar's current state over the last status given.
    tab.Box->FritzStatusChanged(false);
    tab.Box->ShowBox(QRect(0, 0, 1366, 768));
    EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(0, 128, 0));
}

TEST(ConfigPopupTab, CallMonitorTitleNamesTheRouterOnceKnown)
{
    TPopupTab tab;
    tab.Show();
    // The call monitor group is found as the direct parent of the address edit.
    auto* group = tab.Edit("FritzIPEdit")->parentWidget();
    ASSERT_NE(qobject_cast<QGroupBox*>(group), nullptr);
    // The title keeps a space at each end; the word before Callmonitor is replaced by the model
    // once FritzModelChanged runs.
    EXPECT_EQ(static_cast<QGroupBox*>(group)->title(), QStringLiteral(" FritzBox Callmonitor "));
    tab.Bar.Model = QStringLiteral("Router 9000");
    tab.Box->FritzModelChanged();
    EXPECT_EQ(static_cast<QGroupBox*>(group)->title(), QStringLiteral(" Router 9000 Callmonitor "));
}

TEST(ConfigPopupTab, CallTestShowsASampleCallOfTheLanguageWithTheAnnouncedDirection)
{
    struct TCase {
        const char* Locale;
        bool Incoming, Outgoing;
        const char* Name;
        const char* Icon;
    };
    // The locale picks the sample name. The icon is IN24 whenever incoming is on, even when
    // outgoing is on too, and OT24 otherwise.
    const TCase cases[] = {
        { "en-EN", false, true, "Jane Example", "\"Icon:OT24\"" },
        { "en-EN", true, true, "Jane Example", "\"Icon:IN24\"" },
        { "de-DE", true, false, "Erika Beispiel", "\"Icon:IN24\"" },
        { "fr-FR", false, true, "Jeanne Exemple", "\"Icon:OT24\"" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Locale) + (c.Incoming ? " in" : "") + (c.Outgoing ? " out" : ""));
        TPopupTab tab;
        tab.Bar.Locale = QLatin1String(c.Locale);
        // A trailing space in GenParams and spaces around TelParams, which must not show at the
        // end of the popup.
        tab.Bar.S.GenParams = QStringLiteral("\"Delay:8000\" ");
        tab.Bar.S.TelParams = QStringLiteral(" \"Jump:500\" ");
        tab.Show();
        // Both boxes start as the other way round, so each click changes it.
        tab.Box->Box(QStringLiteral("IncommingBox"))->setChecked(!c.Incoming);
        tab.Box->Box(QStringLiteral("OutgoingBox"))->setChecked(!c.Outgoing);
        // Space on the focused box toggles it as a user would, which stores the direction and
        // reports Phone.
        for (const char* name : { "IncommingBox", "OutgoingBox" }) {
            QCheckBox* box = tab.Box->Box(QLatin1String(name));
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Space);
        }
        ASSERT_EQ(tab.Bar.S.Incomming, c.Incoming);
        ASSERT_EQ(tab.Bar.S.Outgoing, c.Outgoing);
        EXPECT_TRUE(tab.Bar.Calls.contains(QStringLiteral("Phone")));
        tab.Bar.Calls.clear();
        QPushButton* test = tab.Box->findChild<QPushButton*>(QStringLiteral("CallTestButton"));
        test->setFocus();
        QTest::keyClick(test, Qt::Key_Space);
        // The test button sends exactly one popup and asks nothing else of the bar.
        ASSERT_EQ(tab.Bar.Calls.size(), 1);
        const QString popup = tab.Bar.Calls.first();
        // The title carries the sample name, and the text starts with a plus sign.
        EXPECT_TRUE(
            popup.startsWith(QStringLiteral("Popup \"Title:%1\" \"Text:+").arg(QLatin1String(c.Name))))
            << popup.toStdString();
        // The string is a backslash followed by n, two characters, not a line break.
        EXPECT_TRUE(popup.contains(QStringLiteral("\\n"))) << "number, then the place";
        EXPECT_TRUE(popup.contains(QLatin1String(c.Icon))) << popup.toStdString();
        // The general parameters come first, then the call parameters, each trimmed and joined by
        // single spaces.
        EXPECT_TRUE(popup.endsWith(QStringLiteral("\" \"Delay:8000\" \"Jump:500\""))) << popup.toStdString();
    }
}

// The parameters list's data for its entry of `key`, as a drag carries it.
std::unique_ptr<QMimeData> Dragged(QListWidget* list, const QString& key)
{
    // Takes the first entry whose text starts with the key in double quotes.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().startsWith(u'"' + key + u'"'))
            return std::unique_ptr<QMimeData>(list->model()->mimeData({ list->model()->index(i, 0) }));
    // Returns null when no entry has that key; the tests assert on that.
    return nullptr;
}

TEST(ConfigPopupTab, ParameterKeysDropIntoTheParameterEditsOnly)
{
    struct TCase {
        const char* Edit;
        QString Before;
        QString After;
    };
    // The three parameter edits take the key, with a space before it only where their text has
    // none at its end, and the empty TelParamsEdit takes it bare. HideWndEdit and FritzIPEdit
    // refuse the key and keep their text.
    const TCase cases[] = {
        { "GenParamsEdit", QStringLiteral("\"Title:A\""), QStringLiteral("\"Title:A\" \"Delay:\"") },
        { "TelParamsEdit", QString(), QStringLiteral("\"Delay:\"") },
        { "TimeParamsEdit", QStringLiteral("\"Title:A\" "), QStringLiteral("\"Title:A\" \"Delay:\"") },
        { "HideWndEdit", QStringLiteral("notepad"), QStringLiteral("notepad") },
        { "FritzIPEdit", QString(), QString() },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Edit);
        TPopupTab tab;
        tab.Show();
        const auto entry = Dragged(tab.Box->ParamList(), QStringLiteral("Delay:"));
        ASSERT_NE(entry, nullptr);
        QLineEdit* edit = tab.Edit(c.Edit);
        edit->setText(c.Before);
        const QPoint at = edit->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, entry.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &enter);
        // An edit accepts the drag exactly when its case expects the text to change.
        const bool takes = c.After != c.Before;
        EXPECT_EQ(enter.isAccepted(), takes);
        // The drop is sent even where the enter was refused, so a refusing edit is also checked
        // against an actual drop.
        QDropEvent drop(QPointF(at), Qt::CopyAction, entry.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &drop);
        EXPECT_EQ(edit->text(), c.After);
        if (takes) {
            // For "Title:A" "Delay:", which is 18 characters long, the cursor must sit at 17.
            EXPECT_EQ(edit->cursorPosition(), c.After.size() - 1) << "before the closing quote";
            // The value typed there is stored when the edit is left.
            QTest::keyClicks(edit, QStringLiteral("5000"));
            QTest::keyClick(edit, Qt::Key_Return);
            EXPECT_TRUE(edit->text().endsWith(QStringLiteral("\"Delay:5000\"")))
                << edit->text().toStdString();
        }
    }
}

// Read from right to left, the dialog is mirrored but the parameter lines still read from left
// to right: each line starts at the list's left edge with the key's opening quote.
TEST(ConfigPopupTab, ParameterLinesReadLeftToRightInARightToLeftLanguage)
{
    TPopupTab tab;
    ASSERT_NO_FATAL_FAILURE(tab.Show());
    // Set on the dialog only; the list takes the direction from its parent, as Qt widgets do
    // unless they set their own.
    tab.Box->setLayoutDirection(Qt::RightToLeft);
    QListWidget* list = tab.Box->ParamList();
    // No current row and no selection, so no highlight can count as ink.
    list->setCurrentRow(-1);
    list->clearSelection();
    const QImage shot = list->viewport()->grab().toImage();
    // Points are scaled by the device pixel ratio, so the grab is read in logical coordinates.
    const qreal dpr = shot.devicePixelRatio();
    const int lineHeight = list->fontMetrics().height();
    // The left and right ends of the ink of row `row`, in the viewport's pixels.
    const auto ink = [&](int row) {
        const QRect rect = list->visualItemRect(list->item(row));
        int left = -1, right = -1;
        // Scans every column across a band of two thirds of a line around the row's centre; any
        // pixel darker than middle grey counts as ink.
        for (int x = 0; x < int(shot.width() / dpr); ++x)
            for (int y = rect.center().y() - lineHeight / 3; y <= rect.center().y() + lineHeight / 3; ++y)
                if (qGray(shot.pixel(QPoint(x, y) * dpr)) < 128) {
                    left = left < 0 ? x : left;
                    right = x;
                }
        return std::pair { left, right };
    };
    // "Title:" is one of the shortest lines, "Icon:" one of the longest.
    const auto [titleLeft, titleRight] = ink(0);
    const auto [iconLeft, iconRight] = ink(3);
    ASSERT_GE(titleLeft, 0);
    // The ink starts within two quote widths of the left edge, so the line is not pushed to the
    // right.
    EXPECT_LT(titleLeft, list->fontMetrics().horizontalAdvance(u'"') * 2);
    EXPECT_EQ(titleLeft, iconLeft);
    // The same start, with the longer Icon line ending further right, shows that both lines grow
    // to the right.
    EXPECT_LT(titleRight, iconRight);
}

TEST(ConfigPopupTab, EnterOnAParameterKeyAddsItToTheLastParameterEdit)
{
    TPopupTab tab;
    tab.Show();
    // TimeParamsEdit is the last parameter edit that was left, so it receives the key.
    tab.Type("TimeParamsEdit", QStringLiteral("\"Title:A\""));
    QListWidget* list = tab.Box->ParamList();
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().startsWith(QStringLiteral("\"Icon:\"")))
            list->setCurrentRow(i);
    list->setFocus();
    // Return on the current entry appends "Icon:" after a space and moves the focus to the edit,
    // with the cursor before the closing quote.
    QTest::keyClick(list, Qt::Key_Return);
    QLineEdit* edit = tab.Edit("TimeParamsEdit");
    EXPECT_EQ(edit->text(), QStringLiteral("\"Title:A\" \"Icon:\""));
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->cursorPosition(), edit->text().size() - 1);
    // Each entry names its example and its default in its hint.
    const QListWidgetItem* delay = nullptr;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().startsWith(QStringLiteral("\"Delay:\"")))
            delay = list->item(i);
    ASSERT_NE(delay, nullptr);
    // The example value 5000 appears in the line, and the default closes the line in brackets.
    EXPECT_TRUE(delay->text().contains(QStringLiteral("5000")));
    EXPECT_TRUE(delay->text().endsWith(QStringLiteral("[0]")));
    EXPECT_EQ(delay->toolTip(), QStringLiteral("Example: 5000\nDefault: 0"));
}

// The edits show what they are for as grey text only while empty; holding a value (a port, the
// minutes of the time signal) they still tell it under the pointer, in the chosen language too.
TEST(ConfigPopupTab, EditsHoldingAValueTellWhatTheyAreFor)
{
    TPopupTab tab;
    // An empty language file, so the language list has a row to choose; its contents are never
    // read.
    QDir().mkpath(tab.Bar.Folder.path() + QStringLiteral("/Lang"));
    QFile language(tab.Bar.Folder.path() + QStringLiteral("/Lang/Deutsch (German).lng"));
    ASSERT_TRUE(language.open(QIODevice::WriteOnly));
    language.close();
    // Every edit gets a value, so no placeholder shows and only the tooltip can tell what the edit
    // is for.
    tab.Bar.S.FritzIP = QStringLiteral("192.0.2.1");
    tab.Bar.S.TelParams = QStringLiteral("\"Jump:1\"");
    tab.Bar.S.OwnAreaCode = QStringLiteral("30");
    tab.Bar.S.GenParams = QStringLiteral("\"Delay:8000\" ");
    tab.Bar.S.ShowTime = 15;
    tab.Bar.S.TimeParams = QStringLiteral("\"Pulse:1\"");
    ASSERT_NO_FATAL_FAILURE(tab.Show());
    const struct {
        const char* Edit;
        const char* Tells;
    } cases[] = {
        { "FritzIPEdit", "Name / IP Adr." },
        { "FritzPortEdit", "Port" },
        { "TelParamsEdit", "Additional Parameters" },
        { "AreaCodeEdit", "Own Area Code" },
        { "UdpPortEdit", "UDP Port" },
        { "GenParamsEdit", "General Parameters" },
        { "ShowTimeEdit", "min. (0-60)" },
        { "TimeParamsEdit", "Additional Parameters" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Edit);
        ASSERT_FALSE(tab.Edit(c.Edit)->text().isEmpty());
        EXPECT_EQ(tab.Edit(c.Edit)->toolTip().toStdString(), c.Tells);
    }
    // Entry 110 of the shared text table is set to the German text, and choosing row 0 makes the
    // dialog take its texts anew.
    LangTexts()[110] = QStringLiteral("Weitere Parameter");
    tab.Box->LanguageList()->setCurrentRow(0);
    const QString translated = tab.Edit("TimeParamsEdit")->toolTip();
    // The table is shared by all tests, so it is put back to English before the check, whatever
    // the check finds.
    LangTexts() = EnglishTexts();
    EXPECT_EQ(translated, QStringLiteral("Weitere Parameter"));
}

TEST(ConfigPopupTab, ChosenLanguageRenamesTheTab)
{
    TPopupTab tab;
    QDir().mkpath(tab.Bar.Folder.path() + QStringLiteral("/Lang"));
    QFile language(tab.Bar.Folder.path() + QStringLiteral("/Lang/Deutsch (German).lng"));
    ASSERT_TRUE(language.open(QIODevice::WriteOnly));
    language.close();
    tab.Bar.S.TelParams = QStringLiteral("\"Jump:1\"");
    tab.Show();
    // The texts the language brings (the fake bar does not read the file).
    for (const auto& [index, text] :
        { std::pair(104, "Beispiel"), std::pair(105, "Vorgabe"), std::pair(108, "Anrufmonitor"),
            std::pair(110, "Weitere Parameter"), std::pair(113, "nicht verbunden"), std::pair(114, "Ziehen"),
            std::pair(138, "Parameter"), std::pair(139, "Probe") })
        LangTexts()[std::size_t(index)] = QString::fromUtf8(text);
    // Everything is read before the English table is put back, so the shared table does not stay
    // German for later tests.
    tab.Box->LanguageList()->setCurrentRow(0);
    const QString model = static_cast<QGroupBox*>(tab.Edit("FritzIPEdit")->parentWidget())->title();
    const QString hint = tab.Box->StatusPanel()->toolTip();
    const QString placeholder = tab.Edit("TimeParamsEdit")->placeholderText();
    const QString test = tab.Box->findChild<QPushButton*>(QStringLiteral("CallTestButton"))->text();
    const QString entry = tab.Box->ParamList()->item(0)->toolTip();
    LangTexts() = EnglishTexts();
    // The router model was never set, so only the translated part of the title changes.
    EXPECT_EQ(model, QStringLiteral(" FritzBox Anrufmonitor "));
    EXPECT_EQ(hint, QStringLiteral("nicht verbunden"));
    EXPECT_EQ(placeholder, QStringLiteral("Weitere Parameter"));
    EXPECT_EQ(test, QStringLiteral("Probe"));
    EXPECT_TRUE(entry.startsWith(QStringLiteral("Beispiel: "))) << entry.toStdString();
    EXPECT_TRUE(entry.contains(QStringLiteral("\nVorgabe: "))) << entry.toStdString();
    EXPECT_EQ(tab.Edit("TelParamsEdit")->text(), QStringLiteral("\"Jump:1\"")) << "the texts stay";
}

} // namespace
} // namespace qb
