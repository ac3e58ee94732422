#include "platform/linux/InheritedDescriptors.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace qb {

namespace {

void MarkCloseOnExec(int fd)
{
    const int flags = ::fcntl(fd, F_GETFD);
    if (flags >= 0 && !(flags & FD_CLOEXEC))
        ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
}

// Kernels before 5.11 lack the flag of close_range: the open descriptors are listed in /proc.
bool MarkListed()
{
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir)
        return false;
    const int own = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end != entry->d_name && *end == '\0' && fd > 2 && fd != own)
            MarkCloseOnExec(int(fd));
    }
    ::closedir(dir);
    return true;
}

} // namespace

void CloseInheritedDescriptorsOnExec()
{
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0 || MarkListed())
        return;
    // Without /proc: every number up to the limit, the open ones among them.
    rlimit limit {};
    const rlim_t last = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
        ? std::min<rlim_t>(limit.rlim_cur, 1 << 16)
        : 1 << 16;
    for (rlim_t fd = 3; fd < last; ++fd)
        MarkCloseOnExec(int(fd));
}

} // namespace qb
