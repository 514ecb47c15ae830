/*
 * Fills a Scene from the paths in AssetPaths, stopping at the first failure with one message on
 * standard error. The three sheets are loaded first, then the map, whose size is checked before
 * its optional animations are tried. The sheets belong to the Scene, while the map stays inside
 * the library until tmlDeleteMapData.
 */
#include "scene.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "load_failure.h"

namespace tools {

namespace {

// The library's reason for a failed load, or the system's where the file
// cannot even be opened.
std::string whyNotLoaded(const std::string& path, const char* fallback) {
  const char* reason = zentilGetError();
  return loadFailure(path, reason && *reason ? reason : fallback);
}

}  // namespace

bool loadScene(const char* program, const char* use, const AssetPaths& assets, Scene* scene) {
  const struct {
    // A reference, so that reset below fills the Scene's own surface; on a later failure the
    // sheets already loaded stay there, owned by the Scene.
    Surface& s;
    const char* what;
    const std::string& path;
  } sheets[] = {{scene->lower, "lower tile sheet", assets.lower},
                {scene->upper, "upper tile sheet", assets.upper},
                {scene->characters, "character sheet", assets.characters}};
  for (const auto& sheet : sheets) {
    sheet.s.reset(pxlLoadImage(sheet.path.c_str(), 0, 0, 0, 0));
    if (!sheet.s) {
      std::fprintf(stderr, "%s: cannot load the %s '%s': %s\n", program, sheet.what, sheet.path.c_str(),
                   whyNotLoaded(sheet.path, "not an image the library can load").c_str());
      return false;
    }
  }
  if (!tmlLoadMapData(assets.map.c_str())) {
    std::fprintf(stderr, "%s: cannot load the map '%s': %s\n", program, assets.map.c_str(),
                 loadFailure(assets.map, "not a map file the library can load").c_str());
    return false;
  }
  const long long size = tmlGetMapSize();
  // The width is in the low 32 bits and the height in the high 32: 0x1E00000028 gives 40 x 30.
  scene->mapW = int(size & 0xFFFFFFFF);
  scene->mapH = int(size >> 32);
  if (scene->mapW <= 0 || scene->mapH <= 0 || scene->mapW > kMaxMapCells || scene->mapH > kMaxMapCells) {
    std::fprintf(stderr, "%s: the map '%s' is %d x %d cells; %s maps of 1 to %d cells across and down\n",
                 program, assets.map.c_str(), scene->mapW, scene->mapH, use, kMaxMapCells);
    // The map did load, so it has to be released here to keep the promise that false leaves none
    // loaded.
    tmlDeleteMapData();
    return false;
  }
  const std::string animations = assets.map + ".anim";
  std::error_code e;
  // With the error code, exists does not throw: a path that cannot be examined counts as having no
  // animations.
  if (std::filesystem::exists(animations, e)) {
    scene->animated = tmlLoadTileAnimations(animations.c_str()) != 0;
    if (!scene->animated)
      std::fprintf(stderr, "%s: %s (the map is shown without animations)\n", program, zentilGetError());
  }
  return true;
}

}  // namespace tools
