// What a program started from the bar inherits, seen by that program itself: the real bar is
// started the way a session or a script might start it, and a button is clicked with xdotool.
#include "UserActions.h"
#include "storage/ButtonList.h"
#include "support/Process.h"
#include "support/RunningBar.h"
#include "support/TempDataDir.h"
#include "support/Wait.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qb {
namespace {

using test::Xdotool;

// Where a descriptor of a process leads ("pipe:[1234]", a file's path); empty when it is not open.
QString DescriptorTarget(qint64 pid, int fd)
{
    const QByteArray link = QStringLiteral("/proc/%1/fd/%2").arg(pid).arg(fd).toLocal8Bit();
    char target[512];
    const ssize_t n = ::readlink(link.constData(), target, sizeof target);
    return n > 0 ? QString::fromLocal8Bit(target, n) : QString();
}

class LaunchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(::pipe2(FPipe, O_CLOEXEC), 0);
        struct stat info { };
        ASSERT_EQ(::fstat(FPipe[0], &info), 0);
        PipeName = QStringLiteral("pipe:[%1]").arg(info.st_ino);
    }
    void TearDown() override
    {
        for (int fd : FPipe)
            if (fd >= 0)
                ::close(fd);
    }

    // A bar of 2 x 8 buttons whose first button runs `program`; started as a script that
    // leaves a pipe open would start it, on an X display, with no platform chosen for Qt in its
    // environment.
    void StartBar(const QString& program)
    {
        Dir.Write(QStringLiteral("quillbar.ini"), "[Misc]\r\nFadeIn=0\r\nCheckForUpdates=0\r\n");
        TButtonList buttons(16);
        buttons[0].BType = QStringLiteral("Exec");
        buttons[0].Path = program;
        SaveButtonList(Dir.Path(), buttons);

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        Bar.SetEnvironment(environment);
        const int pipeEnd = FPipe[0];
        // The copy is not close-on-exec: the bar inherits it, as from a careless parent.
        Bar.SetChildSetup([pipeEnd] { ::fcntl(pipeEnd, F_DUPFD, 5); });

        Xdotool({ QStringLiteral("mousemove"), QStringLiteral("10"), QStringLiteral("900") });
        ASSERT_TRUE(Bar.Start()) << Bar.StandardError().toStdString();
        // Settled: the same place for a while, as a user would see it before clicking.
        QRect last = Bar.Geometry();
        int stable = 0;
        ASSERT_TRUE(test::WaitFor(
            [&] {
                const QRect now = Bar.Geometry();
                stable = now == last && now.width() == 304 ? stable + 1 : 0;
                last = now;
                return stable >= 10;
            },
            10000))
            << "bar not placed";
        Origin = last.topLeft();
    }

    void ClickFirstButton()
    {
        // The first icon's centre: past the switcher strip and the cell's frame.
        const QPoint p = Origin + QPoint(16 + 2 + 16, 2 + 16);
        Xdotool({ QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()) });
        Xdotool({ QStringLiteral("click"), QStringLiteral("1") });
    }

    test::TempDataDir Dir;
    test::TRunningBar Bar { Dir };
    QPoint Origin;
    QString PipeName;

private:
    int FPipe[2] = { -1, -1 };
};

TEST_F(LaunchTest, StartedProgramsInheritNeitherThePlatformChoiceNorTheBarsDescriptors)
{
    // Writes what it finds in its own environment and its own open descriptors.
    const QString probe = Dir.Write(QStringLiteral("probe.sh"),
        "#!/bin/sh\n"
        "out=\"$(dirname \"$0\")/probe\"\n"
        "{ printf 'QT_QPA_PLATFORM=%s\\n' \"${QT_QPA_PLATFORM-<unset>}\"; ls -l /proc/self/fd; } > "
        "\"$out.tmp\"\n"
        "mv \"$out.tmp\" \"$out.txt\"\n");
    QFile::setPermissions(probe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_NO_FATAL_FAILURE(StartBar(probe));

    // It runs on X11 (its window is there) and it does hold the pipe.
    bool barHoldsPipe = false;
    for (int fd = 3; fd < 1024 && !barHoldsPipe; ++fd)
        barHoldsPipe = DescriptorTarget(Bar.ProcessId(), fd) == PipeName;
    ASSERT_TRUE(barHoldsPipe) << "the test did not hand the bar its pipe";

    ClickFirstButton();
    ASSERT_TRUE(test::WaitFor([&] { return Dir.Exists(QStringLiteral("probe.txt")); }, 10000))
        << "the probe did not run";
    const QStringList seen = QString::fromLocal8Bit(Dir.Read(QStringLiteral("probe.txt"))).split(u'\n');
    EXPECT_EQ(seen.value(0).toStdString(), "QT_QPA_PLATFORM=<unset>");
    QStringList descriptors;
    for (const QString& line : seen)
        if (line.contains(QStringLiteral(" -> ")))
            descriptors << line.section(QStringLiteral(" -> "), 1);
    // A real listing: the probe's output file is there.
    EXPECT_TRUE(descriptors.contains(Dir.FilePath(QStringLiteral("probe.tmp"))))
        << seen.join(u'\n').toStdString();
    EXPECT_FALSE(descriptors.contains(PipeName)) << seen.join(u'\n').toStdString();
    EXPECT_EQ(Bar.Stop(), 0);
}

} // namespace
} // namespace qb
