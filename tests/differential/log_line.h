// One line of the differential log, and the file it goes to.
//
//   <seed>:<step> <call> = <result> {<facts>} | <host DCs> | <library state> | <bitmaps>
//
// The call names every argument (name=value, no spaces around '='; handles
// as small ids such as b3, d1, f2; 0 for a null handle; strings quoted with
// every byte outside printable ASCII, and the separators, as \xNN). Facts
// are what the program knows about the call that the comparison's masking
// rules need (tests/differential/compare_logs.py reads them). The rest is
// the state after the call.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace zdiff {

std::string hex64(uint64_t v);
std::string hex24(uint32_t v);

class Line {
 public:
  // Starts a call; a second call in the same step is joined with "; ".
  void call(std::string_view name);
  void arg(std::string_view name, long long value);
  void arg(std::string_view name, std::string_view token);
  void text(std::string_view name, const char* bytes);
  void result(long long value);
  void result(std::string_view token);
  // A flow of pixels from `from` (a bitmap id, "-" for none) into `to`:
  // copy, weigh (the source's alpha weighs its colours), colour (only the
  // source's colours count), key (a colour-keyed copy), text, fill (the
  // whole bitmap overwritten), alphafill (every alpha byte overwritten),
  // file:<name> (pixels from a BMP file).
  void flow(std::string_view kind, std::string_view from, std::string_view to);
  void fact(std::string_view key, std::string_view value);
  void fact(std::string_view key, long long value) { fact(key, std::to_string(value)); }

  std::string callText() const { return openCall_ ? call_ + ")" : call_; }
  // " = <result> {<facts>}"
  std::string outcomeText() const;

 private:
  std::string call_, result_, facts_, flows_;
  bool openCall_ = false;
  void closeCall();
};

// The log file: each line's call is written and flushed before the call is
// made, so a crash leaves the call that crashed as the log's last words.
class Log {
 public:
  explicit Log(FILE* out) : out_(out) {}
  void announce(const std::string& prefix, const std::string& call);  // written and flushed
  void finish(const std::string& rest);
  void note(const std::string& line);

 private:
  FILE* out_;
};

}  // namespace zdiff
