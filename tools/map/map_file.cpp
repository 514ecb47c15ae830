/*
 * Reads and writes the map format, with one tolerant scan beneath the strict reader. The scan
 * takes the header, then the cells, then whatever follows, and records what is wrong with the
 * contents as problems with byte offsets; only a failure to open or read throws. When there are
 * problems it also asks what kind of file the first bytes suggest. The strict reader turns that
 * result into an exception or a finished map, and the encoder lays out the same bytes in the same
 * order for the writer.
 */
#include "map_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "file_kind.h"
#include "input_file.h"
#include "tool_error.h"

namespace maptool {
namespace {

// The bytes are joined as unsigned values, so a high top byte cannot overflow a signed shift; FF
// FF FF FF comes out as -1, which the scan then reports as a negative size.
int32_t readLe32(const uint8_t* p) {
  return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// Needs a width above zero, as it divides by it. Index 7 in a map 5 wide gives "(2, 1)", column
// first.
std::string cellName(uint64_t index, int32_t width) {
  std::string name = "(";
  name += std::to_string(index % uint64_t(width));
  name += ", ";
  name += std::to_string(index / uint64_t(width));
  name += ")";
  return name;
}

// Reads up to n bytes; the count tells how many came.
size_t readSome(FILE* f, uint8_t* out, size_t n, const std::string& path) {
  // fread comes back short only at the end of the file or on an error, so once the error is ruled
  // out a short count means the end.
  const size_t got = std::fread(out, 1, n, f);
  if (got < n && std::ferror(f)) throw InputError(path + ": " + std::strerror(errno));
  return got;
}

}  // namespace

MapScan scanMapFile(const std::string& path) {
  const File f = openRegularFile(path);
  MapScan scan;

  uint8_t header[kHeaderBytes];
  const size_t headerGot = readSome(f.get(), header, sizeof header, path);
  scan.fileBytes = headerGot;
  // The first bytes tell what a file that is no map file is instead.
  std::string head(reinterpret_cast<const char*>(header), headerGot);
  const auto keepHead = [&](const uint8_t* bytes, size_t n) {
    // The size test also keeps the unsigned subtraction below from wrapping once enough bytes are
    // held.
    if (head.size() < kFileKindBytes)
      head.append(reinterpret_cast<const char*>(bytes), std::min(n, kFileKindBytes - head.size()));
  };
  // Every return goes through here, so otherKind is filled in whenever there are problems. The map
  // file answer is cleared, which leaves a damaged map to be described by its problems.
  const auto named = [&]() -> MapScan& {
    if (!scan.wellFormed()) {
      scan.otherKind = describeFile(head, scan.fileBytes);
      if (scan.otherKind == "a zentil map file") scan.otherKind.clear();
    }
    return scan;
  };
  if (headerGot < kHeaderBytes) {
    scan.problems.push_back({MapProblem::Kind::kShortHeader, headerGot,
                             "short header: the file ends after " + std::to_string(headerGot) +
                                 " bytes, inside the 8-byte header (width, height)"});
    return named();
  }
  scan.hasHeader = true;
  scan.width = readLe32(header);
  scan.height = readLe32(header + 4);
  if (scan.width < 0)
    scan.problems.push_back({MapProblem::Kind::kNegativeSize, 0,
                             "negative width " + std::to_string(scan.width) + " in the header"});
  if (scan.height < 0)
    scan.problems.push_back({MapProblem::Kind::kNegativeSize, 4,
                             "negative height " + std::to_string(scan.height) + " in the header"});

  // Both sizes are below 2^31, so the product of cells and bytes fits in 64
  // bits.
  uint64_t wanted = 0;
  if (scan.problems.empty()) {
    scan.declaredCellBytes = uint64_t(scan.width) * uint64_t(scan.height) * 4;
    if (scan.declaredCellBytes > kMaxCellBytes) {
      scan.problems.push_back({MapProblem::Kind::kOversized, 0,
                               "oversized map: " + std::to_string(scan.width) + " x " +
                                   std::to_string(scan.height) + " cells need " +
                                   std::to_string(scan.declaredCellBytes) + " bytes, over the " +
                                   std::to_string(kMaxCellBytes) + " a map may hold"});
    } else {
      // Until this point wanted is 0, so with unusable sizes the cell loop is skipped and the rest
      // of the file is only counted.
      scan.sizeUsable = true;
      wanted = scan.declaredCellBytes;
    }
  }

  // The cells, in chunks, so that memory follows what the file holds rather
  // than what the header claims.
  uint8_t chunk[1 << 16];
  uint64_t cellBytes = 0;
  std::vector<uint8_t> partial;
  while (cellBytes < wanted) {
    const size_t n =
        readSome(f.get(), chunk, size_t(std::min<uint64_t>(sizeof chunk, wanted - cellBytes)), path);
    if (n == 0) break;
    keepHead(chunk, n);
    partial.insert(partial.end(), chunk, chunk + n);
    cellBytes += n;
    // Only whole cells are moved out. Between 1 and 3 bytes stay in partial when the file stops
    // inside a cell, and the message below depends on that.
    const size_t whole = partial.size() / 4 * 4;
    for (size_t i = 0; i < whole; i += 4)
      scan.cells.push_back({partial[i], partial[i + 1], partial[i + 2], partial[i + 3]});
    partial.erase(partial.begin(), partial.begin() + ptrdiff_t(whole));
  }
  scan.fileBytes += cellBytes;
  if (cellBytes < wanted) {
    // A 3 x 2 map needs 32 bytes. If the file has 26, 4 cells are complete and 2 bytes are left
    // over, so the offset is 24 and cell (1, 1) is cut short.
    const uint64_t complete = scan.cells.size();
    const uint64_t offset = kHeaderBytes + complete * 4;
    scan.problems.push_back({MapProblem::Kind::kTruncated, offset,
                             "truncated cells: " + std::to_string(scan.width) + " x " +
                                 std::to_string(scan.height) + " cells need " +
                                 std::to_string(kHeaderBytes + wanted) + " bytes, the file has " +
                                 std::to_string(scan.fileBytes) + "; cell " + cellName(complete, scan.width) +
                                 (partial.empty() ? " is missing" : " is cut short")});
    return named();
  }

  // Whatever follows the cells is counted, not kept.
  while (const size_t n = readSome(f.get(), chunk, sizeof chunk, path)) {
    keepHead(chunk, n);
    scan.trailingBytes += n;
  }
  scan.fileBytes += scan.trailingBytes;
  // Without usable sizes there is no last cell to measure from, so the count is kept but no
  // trailing problem is added.
  if (scan.sizeUsable && scan.trailingBytes > 0)
    scan.problems.push_back({MapProblem::Kind::kTrailing, kHeaderBytes + wanted,
                             "trailing bytes: " + std::to_string(scan.trailingBytes) +
                                 (scan.trailingBytes == 1 ? " byte" : " bytes") +
                                 " after the last cell (the library ignores them)"});
  return named();
}

void refuseOtherKind(const std::string& path, const MapScan& scan) {
  if (scan.otherKind.empty()) return;
  // Plain JSON or XML gets the hint too, since Tiled saves its maps in both.
  const bool tiled = scan.otherKind.find("Tiled") != std::string::npos || scan.otherKind == "JSON text" ||
                     scan.otherKind == "XML text";
  throw InputError(path + ": " + scan.otherKind +
                   ", not a zentil map file (an 8-byte header of width and height, then 4 bytes a cell)" +
                   (tiled ? "; convert a Tiled map into one with from-tiled" : ""));
}

MapFile readMapFile(const std::string& path, bool allowTrailing) {
  MapScan scan = scanMapFile(path);
  // Comes before the problems, because another kind of file would otherwise be reported by the
  // meaningless sizes read from its first bytes.
  refuseOtherKind(path, scan);
  for (const MapProblem& p : scan.problems) {
    if (allowTrailing && p.kind == MapProblem::Kind::kTrailing) continue;
    throw InputError(path + ": byte " + std::to_string(p.offset) + ": " + p.message);
  }
  MapFile map;
  map.width = scan.width;
  map.height = scan.height;
  map.cells = std::move(scan.cells);
  return map;
}

// The cells must number width x height: the header comes from the sizes and the body from the
// vector. A width of 300 is written as 2C 01 00 00.
std::vector<uint8_t> encodeMapFile(const MapFile& map) {
  std::vector<uint8_t> out;
  out.reserve(kHeaderBytes + map.cells.size() * 4);
  for (int32_t v : {map.width, map.height})
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(uint32_t(v) >> (8 * i)));
  for (const MapCell& c : map.cells) out.insert(out.end(), {c.lowerTile, c.flags, c.upperTile, c.spare});
  return out;
}

void writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  File f(std::fopen(path.c_str(), "wb"));
  if (!f) throw InputError(path + ": " + std::strerror(errno));
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size();
  // Buffered bytes may reach the disk only on closing, so the result of fclose counts as part of
  // the write. release() keeps the deleter from closing the file again, and testing fclose first
  // closes it even after a short write.
  if (std::fclose(f.release()) != 0 || !written)
    throw InputError(path + ": cannot write: " + std::strerror(errno));
}

}  // namespace maptool
