#pragma once

#include <QString>

namespace qb {

// The size of a mounted file system in bytes, and its label.
struct TDriveSpace {
    quint64 Total = 0;
    quint64 Free = 0;
    QString Label;
};

} // namespace qb
