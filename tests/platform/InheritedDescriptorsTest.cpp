#include "platform/linux/InheritedDescriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace qb {
namespace {

bool CloseOnExec(int fd)
{
    return (::fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0;
}

TEST(CloseInheritedDescriptorsOnExec, MarksEverythingAboveStandardError)
{
    // As a parent leaves them: a pipe and a high copy of it, neither close-on-exec.
    int ends[2] = { -1, -1 };
    ASSERT_EQ(::pipe(ends), 0);
    const int high = ::fcntl(ends[0], F_DUPFD, 200);
    ASSERT_GE(high, 200);
    const bool standardStreams[] = { CloseOnExec(0), CloseOnExec(1), CloseOnExec(2) };
    ASSERT_FALSE(CloseOnExec(ends[0]));
    ASSERT_FALSE(CloseOnExec(high));

    CloseInheritedDescriptorsOnExec();
    EXPECT_TRUE(CloseOnExec(ends[0]));
    EXPECT_TRUE(CloseOnExec(ends[1]));
    EXPECT_TRUE(CloseOnExec(high));
    // The standard streams are the started programs' as well.
    for (int fd = 0; fd < 3; ++fd)
        EXPECT_EQ(CloseOnExec(fd), standardStreams[fd]) << fd;
    // Marked, not closed.
    EXPECT_EQ(::write(ends[1], "x", 1), 1);
    char byte = 0;
    EXPECT_EQ(::read(high, &byte, 1), 1);
    for (int fd : { ends[0], ends[1], high })
        ::close(fd);
}

} // namespace
} // namespace qb
