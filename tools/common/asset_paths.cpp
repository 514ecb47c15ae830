/*
 * Builds the four sample asset paths on one folder: the compiled-in one, unless world.map is
 * readable in the folder beside the running program.
 */
#include "asset_paths.h"

#include <unistd.h>

#include <climits>

namespace tools {

AssetPaths sampleAssets() {
  std::string dir = ZENTIL_BUILD_ASSET_DIR;
  char self[PATH_MAX];
  // readlink adds no terminating zero, so the string below takes its length from n.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n > 0) {
    std::string exe(self, size_t(n));
    const size_t slash = exe.rfind('/');
    if (slash != std::string::npos) {
      const std::string beside = exe.substr(0, slash) + "/../share/zentil/assets";
      if (access((beside + "/world.map").c_str(), R_OK) == 0) dir = beside;
    }
  }
  return {dir + "/world.map", dir + "/lower.bmp", dir + "/upper.bmp", dir + "/characters.bmp"};
}

}  // namespace tools
