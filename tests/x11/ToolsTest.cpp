// The bar's tool windows as a user meets them: the real program on Xvfb with openbox, keyed
// with xdotool, pasting into a text field of another program (this test).
#include "support/Process.h"
#include "support/RunningBar.h"
#include "support/TempDataDir.h"
#include "support/Wait.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace qb {
namespace {

const QString KClippingsTitle = QStringLiteral("Clippings   (Escape = Exit)");

void Xdotool(const QStringList& args)
{
    test::OutputOf(QStringLiteral("xdotool"), args);
}

// The shown windows with that exact title.
QStringList ShownWindows(const QString& title)
{
    const QString ids = test::OutputOf(QStringLiteral("xdotool"),
        { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
            QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$') });
    return ids.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

class ToolsTest : public ::testing::Test {
protected:
    void Start()
    {
        Dir.Write(QStringLiteral("quillbar.ini"), "[Misc]\r\nFadeIn=0\r\nCheckForUpdates=0\r\n");
        ASSERT_TRUE(Bar.Start()) << Bar.StandardError().toStdString();
    }

    // A text field of another program has the focus.
    void FocusEditor()
    {
        Editor.setWindowTitle(QStringLiteral("qb-editor"));
        Editor.setGeometry(100, 300, 400, 200);
        Editor.show();
        Editor.activateWindow();
        ASSERT_TRUE(test::WaitFor([&] { return Editor.isActiveWindow(); }));
    }

    test::TempDataDir Dir;
    test::TRunningBar Bar { Dir };
    QPlainTextEdit Editor;
};

TEST_F(ToolsTest, ClippingsDigitTypesTheSlotIntoTheWindowThatWasInFront)
{
    const QByteArray file = "\xEF\xBB\xBF[>3>]\r\nfirst line\r\nzweite Zeile \xC3\xA4\xC3\x9F\r\n[<3<]";
    Dir.Write(QStringLiteral("Clippings.txt"), file);
    Start();
    FocusEditor();
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

    Xdotool({ QStringLiteral("key"), QStringLiteral("ctrl+F5") });
    ASSERT_TRUE(test::WaitFor([&] { return ShownWindows(KClippingsTitle).size() == 1; }))
        << "the clippings window did not show";
    ASSERT_TRUE(test::WaitFor([&] { return !Editor.isActiveWindow(); }));

    Xdotool({ QStringLiteral("key"), QStringLiteral("3") });
    EXPECT_TRUE(test::WaitFor([&] {
        return Editor.toPlainText() == QStringLiteral("first line\nzweite Zeile äß");
    })) << Editor.toPlainText().toStdString();
    EXPECT_TRUE(Editor.isActiveWindow());
    EXPECT_TRUE(test::WaitFor([&] { return ShownWindows(KClippingsTitle).isEmpty(); }));
    // The clipboard holds what it held before.
    EXPECT_TRUE(test::WaitFor([&] {
        return QGuiApplication::clipboard()->text() == QStringLiteral("before");
    })) << QGuiApplication::clipboard()->text().toStdString();

    EXPECT_EQ(Bar.Stop(), 0);
    // Nothing was edited: the file is as it was.
    EXPECT_EQ(Dir.Read(QStringLiteral("Clippings.txt")), file);
}

} // namespace
} // namespace qb
