#pragma once

namespace qb::test {

// Whether another client can take the pointer now: false while some client holds a grab.
bool PointerFreeForOthers();

} // namespace qb::test
