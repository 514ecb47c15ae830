// Failure injection for tests that must see how callers handle a refused
// device context. Not exported from the shared library.
#pragma once

namespace portgdi::testing {

// The next `count` calls of CreateCompatibleDC fail (return 0), after
// `skip` calls that succeed.
void failDcCreation(int count, int skip = 0);

}  // namespace portgdi::testing
