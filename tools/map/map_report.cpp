/*
 * Prints what a scan found as text for a map maker. writeInfo tallies the cells in one pass,
 * prints the totals and ends with a list of oddities, while writeProblems prints just the scan's
 * problems, one per line with the path. Both accept scans of damaged files: writeInfo leaves out
 * the parts that lack a header, usable sizes or cells.
 */
#include "map_report.h"

#include <array>
#include <cstdint>

namespace maptool {
namespace {

using Counts = std::array<uint64_t, 256>;

// "22 tiles: 0 x1200, 1 x160, ...", wrapped to a readable width.
void writeTileCounts(std::ostream& out, const char* layer, const Counts& counts, int from,
                     const std::string& note = "") {
  // Counting starts at from, so the upper layer can leave out value 0, which means no tile.
  int distinct = 0;
  for (int i = from; i < 256; ++i) distinct += counts[size_t(i)] != 0;
  out << "  " << layer << ": " << distinct << (distinct == 1 ? " tile" : " tiles") << note;
  std::string line;
  // The colon goes before the first line of items; after a wrap the separator is empty, and a
  // layer with no tiles prints no colon.
  const char* sep = ": ";
  for (int i = from; i < 256; ++i) {
    if (!counts[size_t(i)]) continue;
    const std::string item = std::to_string(i) + " x" + std::to_string(counts[size_t(i)]);
    // An item is at most 25 characters, so the line is not empty when it is flushed here.
    if (line.size() + item.size() > 76) {
      out << sep << line << ",\n     ";
      line.clear();
      sep = "";
    }
    line += (line.empty() ? "" : ", ") + item;
  }
  // Prints the last line, which the loop has gathered but not flushed.
  if (!line.empty()) out << sep << line;
  out << "\n";
}

// Prints the low 8 bits as two digits, the high four first: 40 gives 0x28.
std::string hexByte(unsigned v) {
  const char* digits = "0123456789abcdef";
  return std::string("0x") + digits[(v >> 4) & 15] + digits[v & 15];
}

}  // namespace

void writeInfo(std::ostream& out, const std::string& path, const MapScan& scan) {
  out << path << ": " << scan.fileBytes << " bytes\n";
  if (scan.hasHeader) {
    out << "  size: " << scan.width << " x " << scan.height << " cells";
    if (scan.sizeUsable)
      out << " (" << kHeaderBytes << "-byte header + " << scan.declaredCellBytes
          << " bytes of cells = " << kHeaderBytes + scan.declaredCellBytes << " bytes)";
    out << "\n";
  }

  // The braces set the counts to zero; a plain local array would start with undefined values.
  Counts lower{}, upper{}, spare{};
  uint64_t hitAll = 0, hitLeft = 0, hitUp = 0, priority = 0, priorityEmpty = 0;
  uint64_t unnamed = 0;
  unsigned unnamedBits = 0;
  for (const MapCell& c : scan.cells) {
    ++lower[c.lowerTile];
    ++upper[c.upperTile];
    ++spare[c.spare];
    hitAll += (c.flags & kHitAll) != 0;
    hitLeft += (c.flags & kHitLeft) != 0;
    hitUp += (c.flags & kHitUp) != 0;
    if (c.flags & kPriority) {
      ++priority;
      priorityEmpty += c.upperTile == 0;
    }
    // The named bits add up to 0x17, so flags of 0x29 leave 0x28. The count goes up once per cell,
    // while unnamedBits gathers the bits of all such cells.
    if (c.flags & ~kNamedFlags) {
      ++unnamed;
      unnamedBits |= c.flags & ~kNamedFlags;
    }
  }
  const uint64_t cells = scan.cells.size();
  // Tells a truncated file, whose tallies below cover just the cells that were read.
  if (scan.sizeUsable && cells * 4 < scan.declaredCellBytes)
    out << "  cells present: " << cells << " of " << scan.declaredCellBytes / 4
        << " (the rest are missing)\n";
  if (cells > 0) {
    writeTileCounts(out, "lower layer", lower, 0);
    writeTileCounts(out, "upper layer", upper, 1, " (" + std::to_string(upper[0]) + " cells without one)");
    out << "  flags: hit-all " << hitAll << ", hit-left " << hitLeft << ", hit-up " << hitUp << ", priority "
        << priority << "\n";
    out << "  priority cells: " << priority << " (" << priority - priorityEmpty << " with an upper tile)\n";
    out << "  spare byte: "
        << (cells - spare[0] == 0 ? "0 in every cell" : std::to_string(cells - spare[0]) + " cells not 0")
        << "\n";
  }

  // Anything that a map maker would want to know about.
  std::vector<std::string> odd;
  for (const MapProblem& p : scan.problems)
    odd.push_back("byte " + std::to_string(p.offset) + ": " + p.message);
  // A width or height of 0 is well formed, so the scan lists no problem for it and it is noted
  // here.
  if (scan.sizeUsable && scan.declaredCellBytes == 0)
    odd.push_back("no cells: the map loads but draws nothing");
  if (priorityEmpty)
    odd.push_back(std::to_string(priorityEmpty) +
                  " priority cells have no upper tile, so the flag does nothing");
  if (unnamed)
    odd.push_back(std::to_string(unnamed) + " cells carry flag bits the library does not read (" +
                  hexByte(unnamedBits) + ")");
  if (odd.empty()) {
    out << "  odd: nothing\n";
  } else {
    out << "  odd:\n";
    for (const std::string& s : odd) out << "    " << s << "\n";
  }
}

// Prints nothing for a well-formed scan.
void writeProblems(std::ostream& out, const std::string& path, const MapScan& scan) {
  for (const MapProblem& p : scan.problems) out << path << ": byte " << p.offset << ": " << p.message << "\n";
}

}  // namespace maptool
