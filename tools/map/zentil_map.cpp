// zentil-map: inspects and checks map files, and converts them from and to
// maps of the Tiled map editor.
//
// Exit status: 0 done (for check: the file is well-formed), 1 bad input (a
// file that cannot be read, converted or written; check: a malformed file),
// 2 bad usage.
#include <zentil.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "animation_file.h"
#include "from_tiled.h"
#include "map_file.h"
#include "map_render.h"
#include "map_report.h"
#include "sheet_compose.h"
#include "surface.h"
#include "tiled_reader.h"
#include "to_tiled.h"
#include "tool_error.h"

namespace {

// Also the status when check finds problems and when memory runs out, not just for an InputError.
constexpr int kBadInput = 1;
constexpr int kBadUsage = 2;
const char* const kProgram = "zentil-map";

// The size test comes first because s.size() - t.size() is unsigned and would wrap for a string
// shorter than the suffix. For "a.tmx" and ".tmx" the comparison starts at 5 - 4 = 1.
bool endsWith(const std::string& s, const char* suffix) {
  const std::string t(suffix);
  return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// Does not ask scan.wellFormed(), so a file with problems is still described and the status is 0;
// judging the file is left to runCheck.
int runInfo(const std::string& file) {
  const maptool::MapScan scan = maptool::scanMapFile(file);
  maptool::refuseOtherKind(file, scan);
  maptool::writeInfo(std::cout, file, scan);
  return 0;
}

// Problems go to standard error and the confirmation to standard output, so a malformed file
// prints nothing on standard output. The status follows wellFormed(), not whether writeProblems
// printed something.
int runCheck(const std::string& file) {
  const maptool::MapScan scan = maptool::scanMapFile(file);
  maptool::refuseOtherKind(file, scan);
  maptool::writeProblems(std::cerr, file, scan);
  if (!scan.wellFormed()) return kBadInput;
  std::cout << file << ": well-formed, " << scan.width << " x " << scan.height << " cells\n";
  return 0;
}

struct SheetOutputs {
  std::string lower, upper;  // "": none asked for
  // Applies to every warning of the conversion, whether or not a sheet was asked for.
  bool strict = false;
};

// Warnings go to standard error and leave the exit status 0; with --strict
// each is an error and nothing is written.
int runFromTiled(const std::string& in, const std::string& out, maptool::FromTiledOptions options,
                 const SheetOutputs& sheets) {
  // A non-empty path is the request for a sheet. These flags must be set before the conversion,
  // which takes them as options; options is a copy, so the caller's stays as it was.
  options.composeLower = !sheets.lower.empty();
  options.composeUpper = !sheets.upper.empty();
  const maptool::Conversion c = maptool::convertTiledFile(in, options);
  // The whole list is printed before --strict is considered, so that one run shows every warning.
  for (const std::string& w : c.warnings)
    std::cerr << kProgram << ": " << (sheets.strict ? "" : "warning: ") << w << "\n";
  // Must stay ahead of the first write below, since the message promises that nothing was written.
  if (sheets.strict && !c.warnings.empty()) {
    std::cerr << kProgram << ": " << in << ": " << c.warnings.size()
              << (c.warnings.size() == 1 ? " warning" : " warnings")
              << " made errors by --strict; nothing written\n";
    return kBadInput;
  }
  // The sheets are drawn before anything is written, so that a tileset image
  // that cannot be loaded leaves no files behind.
  std::vector<std::pair<std::string, maptool::RgbaImage>> drawn;
  if (c.lowerSheet)
    drawn.emplace_back(sheets.lower, maptool::drawComposedSheet(*c.lowerSheet, c.tilesets, in));
  if (c.upperSheet)
    drawn.emplace_back(sheets.upper, maptool::drawComposedSheet(*c.upperSheet, c.tilesets, in));
  // Both sheets have been drawn by now, so a failure to draw the upper one cannot leave a lower
  // one freshly written.
  for (const auto& [path, image] : drawn) maptool::writeSheet(path, image);
  maptool::writeFileBytes(out, maptool::encodeMapFile(c.map));
  // The tile animations go beside the map, where the library's hosts look
  // for them. A map without any has no such file: an old one left from an
  // earlier conversion would animate the new map's tiles, so it goes.
  const std::string animationFile = out + ".anim";
  if (!c.animations.empty()) {
    const std::string text = maptool::animationFileText(c.animations);
    maptool::writeFileBytes(animationFile, std::vector<uint8_t>(text.begin(), text.end()));
  } else if (std::error_code e; std::filesystem::remove(animationFile, e)) {
    std::cerr << kProgram << ": " << animationFile << ": removed; the map has no tile animations\n";
  } else if (e) {
    // remove() returns false both when there was no such file and when it failed; only the error
    // code tells them apart. A missing file leaves e clear and passes silently, while a real
    // failure stops here, because the old animations would stay beside the new map.
    throw maptool::InputError(animationFile + ": cannot remove the old animation file (" + e.message() + ")");
  }
  if (!c.croppedTo.empty()) std::cout << c.croppedTo << "\n";
  return 0;
}

// A sheet as the library loads it, PNG or BMP; the caller owns it.
HBITMAP loadSheet(const std::string& path) {
  const HBITMAP sheet = pxlLoadImage(path.c_str(), 0, 0, 0, 0);
  // Turning null into an InputError here means that callers get a usable handle or none at all,
  // and that main reports the library's own reason with status 1.
  if (!sheet)
    throw maptool::InputError(path + ": cannot be loaded as a PNG or BMP sheet (" + zentilGetError() + ")");
  return sheet;
}

// The animation file of a map: the one given, or MAP.anim when there is one.
std::string animationPathOf(const std::string& file, const std::string& given) {
  // A path given by the user is returned without looking for the file, so that a wrong name
  // reaches the reader instead of being silently ignored. Only the default file may be absent; ""
  // then stands for no animations.
  if (!given.empty()) return given;
  const std::string beside = file + ".anim";
  return std::filesystem::exists(beside) ? beside : "";
}

// Reads the map, the animations and both sheets before writeTiledMap is called, so an input that
// fails to load ends the run before any output is begun. The Surface objects hold the sheets until
// the writing is over.
int runToTiled(const std::string& file, const std::string& lowerPath, const std::string& upperPath,
               const std::string& animationPath, const std::string& out) {
  const maptool::MapFile map = maptool::readMapFile(file);
  const std::string animations = animationPathOf(file, animationPath);
  const std::vector<maptool::AnimationLine> lines =
      animations.empty() ? std::vector<maptool::AnimationLine>{} : maptool::readAnimationFile(animations);
  const tools::Surface lower(loadSheet(lowerPath));
  const tools::Surface upper(loadSheet(upperPath));
  maptool::writeTiledMap(map, lower.get(), upper.get(), out, lines);
  return 0;
}

}  // namespace

// Works in three stages: parsing, checks on the combination of options, then the chosen run
// function. The first two end with kBadUsage before any map is opened; the last turns exceptions
// into kBadInput.
int main(int argc, char** argv) {
  CLI::App app{"Inspects and checks zentil map files and converts them from and to Tiled maps.", kProgram};
  // Exactly one subcommand must be given, which is what lets the subcommands below share variables
  // such as file and out.
  app.require_subcommand(1);
  // Gives parse errors the same program-name prefix as the messages printed elsewhere in main.
  app.failure_message([](const CLI::App*, const CLI::Error& e) {
    return std::string(kProgram) + ": " + e.what() + "\nRun " + kProgram + " --help for more information.\n";
  });

  // The options are bound to these variables by reference and filled in by app.parse, so they must
  // outlive it and hold nothing useful before it.
  std::string file, lowerPath, upperPath, out, animationPath;

  CLI::App* info = app.add_subcommand("info", "Describe a map file: size, tiles per layer, flags, oddities");
  info->add_option("FILE", file, "map file")->required();

  CLI::App* check = app.add_subcommand(
      "check", "Validate a map file; name each problem and its byte offset (exit 0 only when well-formed)");
  check->add_option("FILE", file, "map file")->required();

  maptool::FromTiledOptions fromOptions;
  // -1 lies outside the accepted range 0 to 255 and so means "not given"; 0 could not, being a
  // valid tile.
  int fillLower = -1;
  CLI::App* fromTiled = app.add_subcommand(
      "from-tiled",
      "Convert a Tiled map (.tmj or .tmx) into a map file (and its tile animations into FILE.anim)");
  fromTiled->add_option("MAP", file, "Tiled map, JSON (.tmj) or XML (.tmx)")->required();
  fromTiled->add_option("-o,--output", out, "map file to write")->required();
  fromTiled
      ->add_option("--fill-lower", fillLower,
                   "lower tile for lower cells without a tile (otherwise an error); with --lower-sheet, an "
                   "index of the composed sheet")
      ->check(CLI::Range(0, 255));
  SheetOutputs sheetOutputs;
  fromTiled->add_option("--lower-sheet", sheetOutputs.lower,
                        "compose a sheet of the lower layer's tiles as they are turned (.png or .bmp)");
  fromTiled->add_option("--upper-sheet", sheetOutputs.upper,
                        "compose a sheet of the upper layer's tiles as they are turned (.png or .bmp)");
  fromTiled->add_flag("--strict", sheetOutputs.strict, "treat every warning as an error");

  CLI::App* toTiled =
      app.add_subcommand("to-tiled", "Write a map file as a Tiled map (.tmj) with PNG tilesets");
  toTiled->add_option("FILE", file, "map file")->required();
  toTiled->add_option("LOWER", lowerPath, "lower tile sheet (PNG or BMP)")->required();
  toTiled->add_option("UPPER", upperPath, "upper tile sheet (PNG or BMP)")->required();
  toTiled->add_option("-o,--output", out, "Tiled map to write (.tmj); the sheets go beside it")->required();
  toTiled->add_option(
      "--animations", animationPath,
      "tile animation file to write as the tilesets' animations (default: FILE.anim, if there "
      "is one)");

  maptool::RenderOptions renderOptions;
  // Stays empty unless --color-key is given. The option splits at commas and demands three values,
  // so 255,0,255 becomes {255, 0, 255}.
  std::vector<int> key;
  CLI::App* render = app.add_subcommand("render", "Draw the whole map through the library into a PNG file");
  render->add_option("FILE", file, "map file")->required();
  render->add_option("LOWER", lowerPath, "lower tile sheet (PNG or BMP)")->required();
  render->add_option("UPPER", upperPath, "upper tile sheet (PNG or BMP)")->required();
  render->add_option("-o,--output", out, "PNG file to write")->required();
  render->add_flag("--hits", renderOptions.hits, "tint the hit-all cells");
  render->add_option("--color-key", key, "draw the upper layer colour-keyed with this colour, R,G,B")
      ->delimiter(',')
      ->expected(3)
      ->check(CLI::Range(0, 255));

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 also throws for --help, with status 0, and exit() prints the help or the error. Its
    // various error codes are folded into the single documented status 2.
    const int status = app.exit(e);
    return status == 0 ? 0 : kBadUsage;
  }
  // Refused before any input is read, since the contents would be JSON whatever the name says.
  if (toTiled->parsed() && endsWith(out, ".tmx")) {
    std::cerr << kProgram << ": to-tiled writes Tiled's JSON format; name the output .tmj\n";
    return kBadUsage;
  }

  if (fromTiled->parsed()) {
    for (const std::string* sheet : {&sheetOutputs.lower, &sheetOutputs.upper})
      if (!sheet->empty() && !maptool::isSheetPath(*sheet)) {
        std::cerr << kProgram << ": " << *sheet
                  << ": a composed sheet is written as PNG or BMP; name it .png or .bmp\n";
        return kBadUsage;
      }
    // Both paths are empty when no sheet is asked for, hence the first test. With one name for two
    // sheets, the second written would replace the first.
    if (!sheetOutputs.lower.empty() && sheetOutputs.lower == sheetOutputs.upper) {
      std::cerr << kProgram << ": --lower-sheet and --upper-sheet name the same file\n";
      return kBadUsage;
    }
  }

  try {
    if (info->parsed()) return runInfo(file);
    if (check->parsed()) return runCheck(file);
    if (fromTiled->parsed()) {
      // The range check on the option guarantees that the cast to uint8_t loses nothing. Without
      // the option, fromOptions keeps its default and cells without a tile are errors.
      if (fillLower >= 0) fromOptions.fillLower = uint8_t(fillLower);
      return runFromTiled(file, out, fromOptions, sheetOutputs);
    }
    if (toTiled->parsed()) return runToTiled(file, lowerPath, upperPath, animationPath, out);
    if (render->parsed()) {
      // Indexing up to key[2] relies on the option's expected(3): a key that is not empty has
      // three values.
      if (!key.empty()) renderOptions.colorKey = maptool::ColorKey{key[0], key[1], key[2]};
      maptool::renderMap(file, lowerPath, upperPath, out, renderOptions);
      return 0;
    }
  } catch (const maptool::InputError& e) {
    std::cerr << kProgram << ": " << e.what() << "\n";
    return kBadInput;
  } catch (const std::bad_alloc&) {
    // Names the input file, as bad_alloc's own message says nothing about what was being
    // processed.
    std::cerr << kProgram << ": " << file << ": out of memory\n";
    return kBadInput;
  }
  return kBadUsage;
}
