/*
 * Tests TConfigBox1, the settings dialog, over a TFakeBar whose Calls log records every request
 * the dialog makes. Size sliders grow the button grid, adding empty buttons and keeping the old
 * ones in their page, row and column; a shrink is refused when it would drop a button. Other
 * sliders turn their positions into settings and name them in their group titles, and some
 * controls are enabled only for some settings. Further tests cover layout, Ctrl+Tab, the language
 * and skin lists, check boxes, and edits whose text is tidied and stored when editing ends.
 */
#include "tools/ConfigBox.h"

#include "ConfigHostFake.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace qb {
namespace {

// The bar starts at 2 rows, 8 columns and 3 pages, which is 48 buttons. An old button's index is
// (page * 2 + row) * 8 + col.
TEST(ConfigBox, GridSlidersGrowAndRefuseToDropButtons)
{
    struct TCase {
        const char* Name;
        std::function<void(TFakeBar&)> Prepare;
        const char* Slider;
        Qt::Key Key;
        int Rows, Cols, Banks; // after
        int NewButtons; // how many "Empty" buttons with 1 x 1 pictures came
    };
    // Fill gets an index in the old layout: (2*2+1)*8+7 = 47 is page 2, row 1, column 7, which is
    // in the last column; (1*2+1)*8+3 = 27 is in row 1 of page 1. Fill(6) leaves column 7 empty
    // and Fill(7) leaves row 1 empty, so those shrinks go through. The new buttons are 2*9*3-48 =
    // 6, 3*8*3-48 = 24 and 2*8*4-48 = 16.
    const TCase cases[] = {
        { "columns 8 to 9 on a 2 x 3 bar", [](TFakeBar&) {}, "ColsSlider", Qt::Key_Right, 2, 9, 3, 6 },
        { "columns down while a last column holds a button",
            [](TFakeBar& b) { b.Fill((2 * 2 + 1) * 8 + 7); }, "ColsSlider", Qt::Key_Left, 2, 8, 3, 0 },
        { "columns down over empty last columns",
            [](TFakeBar& b) { b.Fill(6); }, "ColsSlider", Qt::Key_Left, 2, 7, 3, 0 },
        { "rows down while the last row of a page holds a button",
            [](TFakeBar& b) { b.Fill((1 * 2 + 1) * 8 + 3); }, "RowsSlider", Qt::Key_Left, 2, 8, 3, 0 },
        { "rows down over empty last rows", [](TFakeBar& b) { b.Fill(7); }, "RowsSlider", Qt::Key_Left, 1, 8, 3, 0 },
        { "rows up", [](TFakeBar&) {}, "RowsSlider", Qt::Key_Right, 3, 8, 3, 24 },
        { "pages down while the last page holds a button",
            [](TFakeBar& b) { b.Fill(47); }, "BanksSlider", Qt::Key_Left, 2, 8, 3, 0 },
        { "pages up", [](TFakeBar&) {}, "BanksSlider", Qt::Key_Right, 2, 8, 4, 16 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFakeBar bar(2, 8, 3);
        // A colour that is not the default sits at index 3, so the test can check it becomes
        // 0xFFFFFFFF when a fourth page is added.
        bar.S.SkinColor[3] = 0xFF123456;
        c.Prepare(bar);
        const TButtonList before = bar.List;
        TConfigBox1 box(bar);
        box.ShowBox(QRect(0, 0, 1366, 768));
        QSlider* slider = box.Slider(QLatin1String(c.Slider));
        ASSERT_NE(slider, nullptr);
        slider->setFocus();
        QTest::keyClick(slider, c.Key);

        EXPECT_EQ(bar.S.Rows, c.Rows);
        EXPECT_EQ(bar.S.Cols, c.Cols);
        EXPECT_EQ(bar.S.Banks, c.Banks);
        // When a change is refused the slider snaps back to the size that still holds.
        EXPECT_EQ(slider->value(),
            QLatin1String(c.Slider) == QLatin1String("ColsSlider") ? c.Cols
                : QLatin1String(c.Slider) == QLatin1String("RowsSlider") ? c.Rows
                                                                          : c.Banks);
        const int count = c.Rows * c.Cols * c.Banks;
        ASSERT_EQ(bar.List.size(), count);
        ASSERT_EQ(bar.Pictures.Count(), count);
        const bool changed = count != before.size();
        // The bar is asked to rebuild its grid only when the number of buttons changes.
        EXPECT_EQ(bar.Calls.contains(QStringLiteral("Grid")), changed);
        // The group title shows the slider's value as ": value ".
        EXPECT_TRUE(box.SliderBox(QLatin1String(c.Slider))->title().contains(QStringLiteral(": %1 ").arg(slider->value())));
        if (!changed) {
            EXPECT_EQ(bar.List, before);
            continue;
        }
        // Every button that stays keeps its place in its page, row and column and its picture;
        // the new ones are empty with empty pictures.
        int fresh = 0;
        for (int i = 0; i < count; ++i) {
            const int col = i % c.Cols;
            const int row = i / c.Cols % c.Rows;
            const int page = i / (c.Cols * c.Rows);
            // A button is old if its place was inside the old 8 columns, 2 rows and 3 pages.
            const bool old = col < 8 && row < 2 && page < 3;
            if (!old) {
                ++fresh;
                EXPECT_EQ(bar.List[i], TButtonEntry()) << i;
                // New pictures are 1 pixel wide.
                EXPECT_EQ(bar.Pictures.GetBitmap(i).Width(), 1) << i;
                continue;
            }
            // The pixel at (0, 0) of each fake picture holds the button's old index. For example,
            // with 9 columns, i = 9 is page 0, row 1, column 0, which was 8.
            const int was = (page * 2 + row) * 8 + col;
            EXPECT_EQ(bar.List[i], before[was]) << i;
            EXPECT_EQ(bar.Pictures.GetBitmap(i).Pixel(0, 0), 0xFF000000u | quint32(was)) << i;
        }
        EXPECT_EQ(fresh, c.NewButtons);
        if (c.Banks == 4) {
            EXPECT_EQ(bar.S.SkinColor[3], 0xFFFFFFFFu);
        }
    }
}

// Each case sets a slider position and checks the stored setting and the end of the group title.
// AutoHide moves 250 ms per step either side of 40, which is Off (48 stores 2000, 32 stores
// -2000). Blend runs against the slider: 16 stores 0 and 4 stores 12.
TEST(ConfigBox, SlidersStoreTheirSettingsThroughTheirMappings)
{
    struct TCase {
        const char* Slider;
        int Position;
        std::function<int(const TSettings&)> Setting;
        int Value;
        const char* Caption; // ends the group's title
    };
    const TCase cases[] = {
        { "AutoHideSlider", 48, [](const TSettings& s) { return s.AutoHide; }, 2000, ": 2.00 sec. " },
        { "AutoHideSlider", 32, [](const TSettings& s) { return s.AutoHide; }, -2000, ": -2.00 sec. " },
        { "AutoHideSlider", 40, [](const TSettings& s) { return s.AutoHide; }, 0, ": Off " },
        { "AutoOpaqueSlider", 13, [](const TSettings& s) { return s.AutoOpaque; }, 3000, ": 3 sec. " },
        { "OpacitySlider", 128, [](const TSettings& s) { return s.Opacity; }, 128, ": 50 % " },
        { "BlendSlider", 16, [](const TSettings& s) { return s.Blend; }, 0, ": 16 " },
        { "BlendSlider", 4, [](const TSettings& s) { return s.Blend; }, 12, ": 4 " },
        { "IconLightSlider", 3, [](const TSettings& s) { return s.IconLight; }, 12, ": 3 " },
        { "IconSizeSlider", 9, [](const TSettings& s) { return s.IconSize; }, 9, ": 256 x 256 " },
        { "CheviWidthSlider", 64, [](const TSettings& s) { return s.CheviWidth; }, 64, ": 64 " },
        { "FontSizeSlider", 0, [](const TSettings& s) { return s.FontSize; }, 0, ": Off " },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Slider) + " at " + std::to_string(c.Position));
        // These start values differ from every value the cases store, so each setValue really
        // changes a setting and must report "Modified".
        TFakeBar bar(2, 8, 1);
        bar.S.Opacity = 200;
        bar.S.AutoHide = 500;
        bar.S.FontSize = 5;
        bar.S.Blend = 3;
        TConfigBox1 box(bar);
        box.ShowBox(QRect(0, 0, 1366, 768));
        QSlider* slider = box.Slider(QLatin1String(c.Slider));
        ASSERT_NE(slider, nullptr);
        // setValue is enough to run the slider's mapping; no key or mouse event is needed.
        slider->setValue(c.Position);
        EXPECT_EQ(c.Setting(bar.S), c.Value);
        EXPECT_TRUE(bar.Calls.contains(QStringLiteral("Modified")));
        EXPECT_TRUE(box.SliderBox(QLatin1String(c.Slider))->title().endsWith(QLatin1String(c.Caption)))
            << box.SliderBox(QLatin1String(c.Slider))->title().toStdString();
    }
}

TEST(ConfigBox, ShowingLoadsTheSettingsAndDependentControlsFollow)
{
    TFakeBar bar(3, 5, 2);
    bar.S.AutoHide = -1500;
    bar.S.Opacity = 255;
    bar.S.CheviPos = 3;
    TConfigBox1 box(bar);
    box.ShowBox(QRect(0, 0, 1366, 768));
    EXPECT_EQ(box.Slider(QStringLiteral("ColsSlider"))->value(), 5);
    EXPECT_EQ(box.Slider(QStringLiteral("RowsSlider"))->value(), 3);
    EXPECT_EQ(box.Slider(QStringLiteral("BanksSlider"))->value(), 2);
    // -1500 is 2 steps of 250 ms below Off at 40, so the slider shows 34.
    EXPECT_EQ(box.Slider(QStringLiteral("AutoHideSlider"))->value(), 34);
    // Loading the settings into the controls must ask the bar for nothing.
    EXPECT_TRUE(bar.Calls.isEmpty()) << "showing changed something";
    // AutoOpaque is disabled at opacity 255 and enabled at 254; chevron width is disabled at
    // position 3 and enabled at 2.
    EXPECT_FALSE(box.SliderBox(QStringLiteral("AutoOpaqueSlider"))->isEnabled());
    EXPECT_FALSE(box.SliderBox(QStringLiteral("CheviWidthSlider"))->isEnabled());
    box.Slider(QStringLiteral("OpacitySlider"))->setValue(254);
    box.Slider(QStringLiteral("CheviPosSlider"))->setValue(2);
    EXPECT_TRUE(box.SliderBox(QStringLiteral("AutoOpaqueSlider"))->isEnabled());
    EXPECT_TRUE(box.SliderBox(QStringLiteral("CheviWidthSlider"))->isEnabled());

    // The orientation button swaps rows and columns, and the sliders follow.
    QTest::mouseClick(box.findChild<QPushButton*>(QStringLiteral("OrientationButton")), Qt::LeftButton);
    EXPECT_EQ(bar.S.Rows, 5);
    EXPECT_EQ(bar.S.Cols, 3);
    EXPECT_EQ(box.Slider(QStringLiteral("ColsSlider"))->value(), 3);

    // Fits a 1366 x 768 screen; every tab can be chosen.
    EXPECT_LE(box.frameGeometry().width(), 1366);
    EXPECT_LE(box.frameGeometry().height(), 768);
    QStringList usable;
    for (int i = 0; i < box.Tabs()->count(); ++i)
        if (box.Tabs()->isTabEnabled(i))
            usable << box.Tabs()->tabText(i);
    // Each tab must be enabled, in this order.
    EXPECT_EQ(usable,
        QStringList({ "Size", "Window", "Icon", "Background", "Sounds", "Popup", "Options", "About" }));
    EXPECT_EQ(box.Tabs()->tabText(4), "Sounds");
    EXPECT_EQ(box.Tabs()->tabText(7), "About");
}

// The texts under a slider name what its ends (the chevron's: each position) stand for, from
// the slider's start to its end, and follow the reading direction.
TEST(ConfigBox, SliderEndsAreNamedUnderTheSlider)
{
    const struct {
        const char* Slider;
        const char* Tab;
        QStringList Labels;
    } cases[] = {
        { "CheviPosSlider", "SizeTab", { "Left", "Right", "None", "Bottom", "Top" } },
        { "AutoHideSlider", "WindowTab", { "Horizontal", "Vertical" } },
        { "OpacitySlider", "WindowTab", { "Transparent", "Opaque" } },
        { "AutoOpaqueSlider", "WindowTab", { "On focus", "On hover" } },
        { "BlendSlider", "IconTab", { "Grayscale", "Colorful" } },
        { "IconSizeSlider", "IconTab", {} },
    };
    for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
        TFakeBar bar(2, 3, 1);
        bar.S.Opacity = 200;
        TConfigBox1 box(bar);
        box.setLayoutDirection(direction);
        box.ShowBox(QRect(0, 0, 1366, 768));
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.Slider) + (direction == Qt::RightToLeft ? " right to left" : ""));
            box.Tabs()->setCurrentWidget(box.findChild<QWidget*>(QLatin1String(c.Tab)));
            QSlider* slider = box.Slider(QLatin1String(c.Slider));
            QList<QLabel*> labels = box.SliderBox(QLatin1String(c.Slider))->findChildren<QLabel*>();
            // In the order a reader meets them.
            std::sort(labels.begin(), labels.end(), [&](QLabel* a, QLabel* b) {
                return direction == Qt::LeftToRight ? a->x() < b->x() : a->x() > b->x();
            });
            QStringList texts;
            for (QLabel* label : labels)
                if (label->isVisible() && label->y() > slider->y())
                    texts << label->text();
            EXPECT_EQ(texts, c.Labels);
            // Nothing to align when fewer than two labels are found.
            if (labels.size() < 2)
                continue;
            // In right to left the first label starts at its right edge and the track starts at
            // its right end. The outer labels must lie within 12 pixels of the track's ends.
            const int start = direction == Qt::LeftToRight ? labels.first()->geometry().left()
                                                           : labels.first()->geometry().right();
            const int end = direction == Qt::LeftToRight ? labels.last()->geometry().right()
                                                         : labels.last()->geometry().left();
            const QRect track = slider->geometry();
            EXPECT_LE(std::abs(start - (direction == Qt::LeftToRight ? track.left() : track.right())), 12);
            EXPECT_LE(std::abs(end - (direction == Qt::LeftToRight ? track.right() : track.left())), 12);
        }
    }
}

// Ctrl+Tab and Ctrl+Shift+Tab turn the tabs whichever control has the focus, a combo box's
// (which takes a tab as typed text) included, and change nothing on the way.
TEST(ConfigBox, CtrlTabTurnsTheTabsFromEveryControl)
{
    TFakeBar bar(2, 8, 1);
    TConfigBox1 box(bar);
    box.ShowBox(QRect(0, 0, 1366, 768));
    box.activateWindow();
    // Key clicks reach the focused control only once the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    QTabWidget* tabs = box.Tabs();
    // Climbs the parents until it reaches a widget the tab widget knows as a page, giving that
    // page's index, or -1.
    const auto tabOf = [&](QWidget* widget) {
        while (widget && tabs->indexOf(widget) < 0)
            widget = widget->parentWidget();
        return tabs->indexOf(widget);
    };
    const auto turned = [&](int from, int step) {
        for (int i = 1; i < tabs->count(); ++i) {
            // The next enabled tab with wrap-around; the second modulo keeps a negative step in
            // range. For example, from 0 with step -1 and 8 tabs: ((0 - 1) % 8 + 8) % 8 = 7.
            const int tab = ((from + step * i) % tabs->count() + tabs->count()) % tabs->count();
            if (tabs->isTabEnabled(tab))
                return tab;
        }
        // When no other tab is enabled, the tab stays where it was.
        return from;
    };
    const struct {
        const char* Focus;
        int Step;
    } cases[] = { { "SoundList0", 1 }, { "SoundList6", -1 }, { "ColsSlider", -1 }, { "SkinList", 1 },
        { "LanguageList", 1 }, { "OpacitySlider", 1 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Focus);
        auto* focus = box.findChild<QWidget*>(QLatin1String(c.Focus));
        ASSERT_NE(focus, nullptr);
        const int from = tabOf(focus);
        ASSERT_GE(from, 0);
        tabs->setCurrentIndex(from);
        focus->setFocus();
        // A snapshot of the calls, to prove that turning the tab changed no setting.
        const QStringList calls = bar.Calls;
        if (c.Step > 0)
            QTest::keyClick(focus, Qt::Key_Tab, Qt::ControlModifier);
        else
            QTest::keyClick(focus, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(tabs->currentIndex(), turned(from, c.Step));
        EXPECT_EQ(bar.Calls, calls);
    }
}

TEST(ConfigBox, ListsAndBoxesOfTheOptionsAndBackground)
{
    TFakeBar bar(2, 8, 1);
    const QString root = bar.Folder.path();
    // readme.txt must not give a language, Paper-1 and Paper-2 must give one entry, and Half-1.bmp
    // alone must give none. The .png file in Data/Skins is listed by its name.
    for (const char* file : { "/Lang/Deutsch (German).lng", "/Lang/readme.txt", "/Skins/Paper-1.bmp",
             "/Skins/Paper-2.bmp", "/Skins/Half-1.bmp", "/Data/Skins/CustomSkin1.png" })
        Touch(root + QLatin1String(file));
    bar.S.SkinName = QStringLiteral("Paper");
    bar.S.SaveOnExit = true;
    bar.S.ShowTrayIcon = false;
    bar.S.ShowFrames = 2;
    TConfigBox1 box(bar);
    box.ShowBox(QRect(0, 0, 1366, 768));

    QStringList languages;
    for (int i = 0; i < box.LanguageList()->count(); ++i)
        languages << box.LanguageList()->item(i)->text();
    // English is always listed, with no file of its own, and is chosen at first.
    EXPECT_EQ(languages, QStringList({ "Deutsch (German)", "English (English)" }));
    EXPECT_EQ(box.LanguageList()->currentItem()->text(), "English (English)");
    QStringList skins;
    for (int i = 0; i < box.SkinList()->count(); ++i)
        skins << box.SkinList()->item(i)->text();
    EXPECT_EQ(skins, QStringList({ "None", "Glassy", "Paper", "CustomSkin1" }));
    // Row 2 is Paper, the skin named in the settings.
    EXPECT_EQ(box.SkinList()->currentRow(), 2);
    EXPECT_TRUE(bar.Calls.isEmpty()) << bar.Calls.join(u',').toStdString();

    box.LanguageList()->setCurrentRow(0);
    box.SkinList()->setCurrentRow(1);
    box.SkinList()->setCurrentRow(3);
    box.SkinList()->setCurrentRow(0);
    // A built-in skin is reported by its name, a custom one by its file name with its extension.
    EXPECT_EQ(bar.Calls.filter(QRegularExpression("^(Language|Skin) ")),
        QStringList({ "Language Deutsch (German)", "Skin Glassy", "Skin CustomSkin1.png", "Skin None" }));

    struct TCase {
        const char* Box;
        std::function<bool(const TFakeBar&)> Setting;
        const char* Applied; // what the bar is asked to do at once, empty for nothing
    };
    // Each Setting is written to read false before the click and true after it, so the settings
    // that start true (SaveOnExit, and ColorFrames as this test expects) are negated.
    const TCase cases[] = {
        { "TextBelowBox", [](const TFakeBar& b) { return b.S.TextBelow; }, "Apply 0" },
        { "ColorFramesBox", [](const TFakeBar& b) { return !b.S.ColorFrames; }, "Apply 1" },
        { "OnTopBox", [](const TFakeBar& b) { return b.S.OnTop; }, "" },
        { "SaveOnExitBox", [](const TFakeBar& b) { return !b.S.SaveOnExit; }, "" },
        { "TrayIconBox", [](const TFakeBar& b) { return b.S.ShowTrayIcon; }, "Apply 4" },
        { "AutostartBox", [](const TFakeBar& b) { return b.Autostart; }, "" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Box);
        bar.Calls.clear();
        QCheckBox* check = box.Box(QLatin1String(c.Box));
        ASSERT_NE(check, nullptr);
        EXPECT_FALSE(c.Setting(bar));
        QTest::mouseClick(check, Qt::LeftButton);
        EXPECT_TRUE(c.Setting(bar));
        EXPECT_EQ(bar.Calls.filter(QStringLiteral("Apply")).join(u','), QLatin1String(c.Applied));
        EXPECT_TRUE(bar.Calls.contains(QStringLiteral("Modified")));
    }

    // An autostart entry that cannot be removed: the box shows it is still there.
    bar.AutostartWritable = false;
    QTest::mouseClick(box.Box(QStringLiteral("AutostartBox")), Qt::LeftButton);
    EXPECT_TRUE(bar.Autostart);
    EXPECT_TRUE(box.Box(QStringLiteral("AutostartBox"))->isChecked());

    // No frames: their colouring cannot be chosen.
    box.Slider(QStringLiteral("ShowFramesSlider"))->setValue(0);
    EXPECT_FALSE(box.Box(QStringLiteral("ColorFramesBox"))->isEnabled());
    EXPECT_TRUE(box.SliderBox(QStringLiteral("ShowFramesSlider"))->title().endsWith(": Off "));

    box.HideWndEdit()->setText(QStringLiteral("  xterm "));
    // The host window name is taken on editingFinished, with the spaces around it trimmed.
    Q_EMIT box.HideWndEdit()->editingFinished();
    EXPECT_EQ(bar.S.HideWnd, "xterm");
}

// Popup parameters are split into quoted items and shown parted by single spaces. They are stored
// with one space after each item, and a blank entry stays empty. A doubled quote is not an escape:
// it starts a new item. A port that is not a number becomes 12001; others are kept within 1 to
// 65535, and the bar is told the new port.
TEST(ConfigBox, PopupSettingsAreTakenWhenTheEditIsLeft)
{
    struct TCase {
        const char* Edit;
        const char* Typed;
        const char* Shown; // the edit's text afterwards
        std::function<QString(const TSettings&)> Setting;
        const char* Stored;
    };
    const auto genParams = [](const TSettings& s) { return s.GenParams; };
    const auto port = [](const TSettings& s) { return QString::number(s.UDPPort); };
    const TCase cases[] = {
        { "GenParamsEdit", "\"Delay:8000\"\"Icon:note", "\"Delay:8000\" \"Icon:note\"", genParams,
            "\"Delay:8000\" \"Icon:note\" " },
        { "GenParamsEdit", "  \"Title:a\"  \"Text:b\"  ", "\"Title:a\" \"Text:b\"", genParams,
            "\"Title:a\" \"Text:b\" " },
        { "GenParamsEdit", "\"Text:say \"\"hi\"\"\"", "\"Text:say \" \"hi\" \" \"", genParams,
            "\"Text:say \" \"hi\" \" \" " },
        { "GenParamsEdit", "   ", "", genParams, "" },
        { "UdpPortEdit", "12002", "12002", port, "12002" },
        { "UdpPortEdit", "port", "12001", port, "12001" },
        { "UdpPortEdit", "70000", "65535", port, "65535" },
        { "UdpPortEdit", "0", "1", port, "1" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Edit) + " " + c.Typed);
        TFakeBar bar(2, 8, 1);
        // These start values differ from every stored result, so each case is a real change.
        bar.S.GenParams = QStringLiteral("\"Delay:1\" ");
        bar.S.UDPPort = 5000;
        TConfigBox1 box(bar);
        box.ShowBox(QRect(0, 0, 1366, 768));
        QLineEdit* edit = box.findChild<QLineEdit*>(QLatin1String(c.Edit));
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromUtf8(c.Typed));
        // Return ends the edit; nothing is stored while typing.
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.Shown));
        EXPECT_EQ(c.Setting(bar.S), QString::fromUtf8(c.Stored));
        // A "Port" request comes only from the port edit.
        EXPECT_EQ(bar.Calls.contains(QStringLiteral("Port ") + QLatin1String(c.Stored)),
            QLatin1String(c.Edit) == QLatin1String("UdpPortEdit"));
    }

    TFakeBar bar(2, 8, 1);
    bar.S.GenParams = QStringLiteral("\"Delay:9000\" ");
    TConfigBox1 box(bar);
    box.ShowBox(QRect(0, 0, 1366, 768));
    // Four clicks of the popup test button give four "Popup" requests. Each ends with the icon and
    // the delay from GenParams and carries a colour and a sound.
    auto* test = box.findChild<QPushButton*>(QStringLiteral("PopupTestButton"));
    for (int i = 0; i < 4; ++i)
        QTest::mouseClick(test, Qt::LeftButton);
    const QStringList popups = bar.Calls.filter(QRegularExpression("^Popup "));
    ASSERT_EQ(popups.size(), 4);
    for (const QString& popup : popups) {
        EXPECT_TRUE(popup.endsWith("\"Icon:note\" \"Delay:9000\"")) << popup.toStdString();
        EXPECT_TRUE(popup.contains("\"BGColor:$FFBDBD\" \"Sound:Tupp.wav\""));
    }
    // The second sample differs from the first, and the fourth repeats the first, so the samples
    // come round again after three.
    EXPECT_NE(popups[0], popups[1]);
    EXPECT_EQ(popups[0], popups[3]);
}

} // namespace
} // namespace qb
