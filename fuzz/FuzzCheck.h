#pragma once

#include <cstdlib>

namespace qb::fuzz {

// A property every input must keep; a broken one ends the run so the fuzzer keeps the input.
inline void Check(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace qb::fuzz
