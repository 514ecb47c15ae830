// Entry of the static kernel test program, which runs the kernel tests
// alone, where nothing else of the library is linked in (an emulated machine
// that boots only this program). The library's tables are filled here, as
// its load would fill them.
//
// With ZENTIL_REQUIRE_KERNELS=1 the set that ZENTIL_KERNELS names must be
// the one chosen: a machine that lacks it (and so falls back to a narrower
// set) fails the run instead of passing on the narrower set.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frame/library_state.h"
#include "pixel/kernels.h"

int main(int argc, char** argv) {
  zentil::InitLibraryState();
  const zentil::KernelChoice choice = zentil::activeKernelChoice();
  const char* wanted = std::getenv("ZENTIL_KERNELS");
  std::printf("kernel set: %s (ZENTIL_KERNELS=%s%s)\n", choice.kernels->name, wanted ? wanted : "",
              choice.fellBack ? ", fell back" : "");
  const char* require = std::getenv("ZENTIL_REQUIRE_KERNELS");
  if (require && std::strcmp(require, "1") == 0 &&
      (!wanted || choice.fellBack || std::strcmp(choice.kernels->name, wanted) != 0)) {
    std::printf("kernel set %s was asked for and is not the one chosen\n", wanted ? wanted : "(none)");
    std::fflush(stdout);
    return 3;
  }
  std::fflush(stdout);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
