#include "layer_data.h"

#include <zlib.h>
#include <zstd.h>

#include <charconv>

#include "tool_error.h"

namespace maptool {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The value of a base64 digit, or -1.
int base64Digit(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Joins four bytes per id, lowest first: 01 01 00 00 gives 257. Leftover bytes would be dropped,
// so the caller checks the length beforehand. The casts come before the shifts because a byte of
// 128 or more shifted by 24 would not fit a signed int.
std::vector<uint32_t> idsFromBytes(const std::vector<uint8_t>& bytes) {
  std::vector<uint32_t> ids(bytes.size() / 4);
  for (size_t i = 0; i < ids.size(); ++i)
    ids[i] = uint32_t(bytes[4 * i]) | uint32_t(bytes[4 * i + 1]) << 8 | uint32_t(bytes[4 * i + 2]) << 16 |
             uint32_t(bytes[4 * i + 3]) << 24;
  return ids;
}

std::string plural(uint64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// For error messages: 10 bytes reads "10 bytes (2 ids and 2 bytes)", which shows whether the data
// breaks off inside an id.
std::string countOfIds(uint64_t bytes) {
  return plural(bytes, "byte", "bytes") + " (" + plural(bytes / 4, "id", "ids") +
         (bytes % 4 ? " and " + plural(bytes % 4, "byte", "bytes") : std::string()) + ")";
}

}  // namespace

std::vector<uint8_t> decodeBase64(std::string_view text) {
  // Three bytes for every four digits, at most: the output never needs more.
  std::vector<uint8_t> out;
  // The extra 3 cover a last group without padding: 7 digits reserve 6 bytes and yield 5.
  out.reserve(text.size() / 4 * 3 + 3);
  uint32_t bits = 0;
  int held = 0;       // bits waiting in `bits`
  int padding = 0;    // '=' seen
  size_t digits = 0;  // digits and padding seen, for the length check
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (isSpace(c)) continue;
    if (c == '=') {
      ++padding;
      ++digits;
      continue;
    }
    const int v = base64Digit(c);
    // Once a '=' has been seen, just whitespace and more '=' may follow.
    if (v < 0 || padding > 0)
      throw InputError("broken base64: " +
                       std::string(v < 0 ? "a character that is not base64" : "a digit after the padding") +
                       " at offset " + std::to_string(i));
    ++digits;
    // Each digit adds 6 bits at the low end, and a byte leaves once 8 are held. For "TW", T is 19
    // and W is 22, so bits is 19 * 64 + 22 = 1238 with 12 held; 1238 >> 4 is 77, and 4 bits wait
    // for the next digit.
    bits = bits << 6 | uint32_t(v);
    held += 6;
    if (held >= 8) {
      held -= 8;
      // The cast drops bits above the new byte, which were output earlier, so bits needs no
      // masking.
      out.push_back(uint8_t(bits >> held));
    }
  }
  // A group of 4 digits ends the data; 1 leftover digit is never valid, 2 or
  // 3 are when the padding was left out.
  if (padding > 2 || (padding > 0 && digits % 4 != 0) || digits % 4 == 1)
    throw InputError("broken base64: the data does not end on a whole group of digits");
  return out;
}

std::vector<uint8_t> inflateExactly(const std::vector<uint8_t>& data, std::string_view format,
                                    uint64_t expectedBytes) {
  const std::string name(format);
  // zlib counts its input in a uInt, so the size is checked before it is narrowed below.
  if (data.size() > UINT32_MAX) throw InputError(name + " data too large");
  // Zeroed, because null allocator fields make zlib use its default ones.
  z_stream z{};
  // 15 window bits read a zlib stream; 16 more read a gzip one instead.
  if (inflateInit2(&z, format == "gzip" ? 16 + MAX_WBITS : MAX_WBITS) != Z_OK)
    throw InputError("cannot start zlib");
  // The cast is needed because next_in is not const by default; inflate does not write to its
  // input.
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = uInt(data.size());

  std::vector<uint8_t> out;
  uint8_t chunk[1 << 16];
  int status = Z_OK;
  // Failures in the loop are noted here and thrown after inflateEnd, so that zlib's state is
  // released first.
  std::string failure;
  while (status == Z_OK) {
    z.next_out = chunk;
    z.avail_out = sizeof chunk;
    status = inflate(&z, Z_NO_FLUSH);
    const size_t produced = sizeof chunk - z.avail_out;
    // Tested before the chunk is appended, so out does not grow past expectedBytes; the surplus is
    // at most one chunk.
    if (out.size() + produced > expectedBytes) {
      failure = name + " data inflates to more than the " + std::to_string(expectedBytes) +
                " bytes the layer holds";
      break;
    }
    out.insert(out.end(), chunk, chunk + produced);
    // The output buffer is fresh on each call, so Z_BUF_ERROR with no input left means that the
    // stream needs more bytes than there are.
    if (status == Z_BUF_ERROR && z.avail_in == 0) {
      failure = "truncated " + name + " data: the stream ends after " + std::to_string(out.size()) +
                " bytes of output";
    } else if (status != Z_OK && status != Z_STREAM_END) {
      failure = "broken " + name + " data: " + (z.msg ? z.msg : "inflate failed");
    } else if (status == Z_STREAM_END && z.avail_in != 0) {
      // A second gzip member after the first is refused here too.
      failure = plural(z.avail_in, "byte", "bytes") + " after the end of the " + name + " stream";
    }
  }
  inflateEnd(&z);
  if (!failure.empty()) throw InputError(failure);
  // Too much output was caught in the loop, so this reports a stream that ended properly but too
  // early.
  if (out.size() != expectedBytes)
    throw InputError(name + " data holds " + countOfIds(out.size()) + ", the layer needs " +
                     countOfIds(expectedBytes));
  return out;
}

std::vector<uint8_t> unzstdExactly(const std::vector<uint8_t>& data, uint64_t expectedBytes) {
  ZSTD_DCtx* z = ZSTD_createDCtx();
  if (!z) throw InputError("cannot start zstd");
  // The window a frame asks for is allocated before any output appears, so
  // it is held to what the layer's bytes need, but never below 2^24 bytes:
  // a frame written without its size (by a streaming compressor) asks for
  // its compression level's window, up to 2^23 bytes at level 19, however
  // small the layer. Layers stay below 2^31 bytes, the most a 64-bit
  // decoder's window takes.
  int windowLog = 24;
  while (windowLog < 31 && (uint64_t(1) << windowLog) < expectedBytes) ++windowLog;
  ZSTD_DCtx_setParameter(z, ZSTD_d_windowLogMax, windowLog);

  ZSTD_inBuffer in{data.data(), data.size(), 0};
  std::vector<uint8_t> out;
  uint8_t chunk[1 << 16];
  std::string failure;
  for (;;) {
    ZSTD_outBuffer o{chunk, sizeof chunk, 0};
    const size_t left = ZSTD_decompressStream(z, &o, &in);
    if (ZSTD_isError(left)) {
      failure = std::string("broken zstd data: ") + ZSTD_getErrorName(left);
      break;
    }
    if (out.size() + o.pos > expectedBytes) {
      failure = "zstd data decompresses to more than the " + std::to_string(expectedBytes) +
                " bytes the layer holds";
      break;
    }
    out.insert(out.end(), chunk, chunk + o.pos);
    if (left == 0) {
      // A frame ended; Tiled writes one, so anything after it is refused.
      if (in.pos != in.size)
        failure = plural(in.size - in.pos, "byte", "bytes") + " after the end of the zstd frame";
      break;
    }
    if (in.pos == in.size && o.pos < o.size) {
      failure =
          "truncated zstd data: the frame ends after " + std::to_string(out.size()) + " bytes of output";
      break;
    }
  }
  ZSTD_freeDCtx(z);
  if (!failure.empty()) throw InputError(failure);
  if (out.size() != expectedBytes)
    throw InputError("zstd data holds " + countOfIds(out.size()) + ", the layer needs " +
                     countOfIds(expectedBytes));
  return out;
}

std::vector<uint32_t> parseCsvIds(std::string_view text, uint64_t expectedCount) {
  std::vector<uint32_t> ids;
  size_t at = 0;
  // at may equal the text's size after a final comma: "1,2," leads to an empty last item at offset
  // 4, which ends the loop. Empty text gives zero ids the same way.
  while (at <= text.size()) {
    size_t end = text.find(',', at);
    if (end == std::string_view::npos) end = text.size();
    size_t b = at, e = end;
    while (b < e && isSpace(text[b])) ++b;
    while (e > b && isSpace(text[e - 1])) --e;
    const bool last = end == text.size();
    // Tiled ends every row but the last with a comma; an empty item is
    // allowed only at the very end.
    if (b == e) {
      if (!last) throw InputError("CSV data: an empty item at offset " + std::to_string(b));
      break;
    }
    uint32_t v = 0;
    const auto [ptr, ec] = std::from_chars(text.data() + b, text.data() + e, v);
    // An id too large for 32 bits sets ec, while "12x" parses as 12 but stops short of the item's
    // end. A sign is refused as well, since from_chars takes none for unsigned types.
    if (ec != std::errc() || ptr != text.data() + e)
      throw InputError("CSV data: '" + std::string(text.substr(b, std::min<size_t>(e - b, 20))) +
                       "' at offset " + std::to_string(b) + " is not a tile id (0 to 4294967295)");
    // Checked before the push, so overlong text is refused at the first surplus id.
    if (ids.size() == expectedCount)
      throw InputError("CSV data holds more than the " + std::to_string(expectedCount) + " ids of the layer");
    ids.push_back(v);
    at = end + 1;
  }
  if (ids.size() != expectedCount)
    throw InputError("CSV data holds " + std::to_string(ids.size()) + " ids, the layer needs " +
                     std::to_string(expectedCount));
  return ids;
}

std::vector<uint32_t> decodeBase64Ids(std::string_view text, std::string_view compression,
                                      uint64_t expectedCount) {
  const uint64_t expectedBytes = expectedCount * 4;
  std::vector<uint8_t> bytes = decodeBase64(text);
  if (compression == "zlib" || compression == "gzip") {
    bytes = inflateExactly(bytes, compression, expectedBytes);
  } else if (compression == "zstd") {
    bytes = unzstdExactly(bytes, expectedBytes);
  } else if (!compression.empty()) {
    throw InputError("compression '" + std::string(compression) +
                     "' is not supported (use zlib, gzip, zstd or none)");
  } else if (bytes.size() != expectedBytes) {
    throw InputError("base64 data holds " + countOfIds(bytes.size()) + ", the layer needs " +
                     countOfIds(expectedBytes));
  }
  return idsFromBytes(bytes);
}

}  // namespace maptool
