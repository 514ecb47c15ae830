/*
 * Collects a step's call, result, flows and facts as separate strings and joins them into one log
 * line, which Log writes in two parts. Context::announce remembers how much of the call text is
 * already written, so that text may only grow at its end. Arguments must therefore be added before
 * their call is announced.
 */
#include "log_line.h"

namespace zdiff {

std::string hex64(uint64_t v) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s(16, '0');
  // Fills from the right, lowest digit first: 0x2f puts 'f' at index 15 and '2' at 14, and the
  // rest become zeros.
  for (int i = 15; i >= 0; --i, v >>= 4) s[size_t(i)] = kDigits[v & 15];
  return s;
}

std::string hex24(uint32_t v) { return hex64(v & 0xFFFFFF).substr(10); }

// callText() already shows this parenthesis while the call is open, so storing it now leaves
// announced text unchanged and Context::announced a valid offset.
void Line::closeCall() {
  if (openCall_) call_ += ")";
  openCall_ = false;
}

void Line::call(std::string_view name) {
  closeCall();
  if (!call_.empty()) {
    // A second call of the step: the first one's result goes with it.
    call_ += " = " + result_ + "; then ";
    result_.clear();
  }
  call_ += name;
  call_ += "(";
  openCall_ = true;
}

void Line::arg(std::string_view name, long long value) { arg(name, std::to_string(value)); }

void Line::arg(std::string_view name, std::string_view token) {
  // The first argument follows the parenthesis without a space. call() must have run before,
  // because back() needs a non-empty string.
  if (call_.back() != '(') call_ += " ";
  call_ += name;
  call_ += "=";
  call_ += token;
}

void Line::text(std::string_view name, const char* bytes) {
  if (!bytes) {
    arg(name, "null");
    return;
  }
  std::string quoted = "\"";
  for (const char* p = bytes; *p; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    const bool plain = c > 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '=' && c != '|' && c != '{' &&
                       c != '}' && c != ';';
    if (plain) {
      quoted += char(c);
    } else {
      quoted += "\\x";
      // The last two of the 16 digits are the byte: a space becomes \x20.
      quoted += hex64(c).substr(14);
    }
  }
  quoted += "\"";
  arg(name, quoted);
}

void Line::result(long long value) { result_ = std::to_string(value); }
void Line::result(std::string_view token) { result_ = token; }

void Line::flow(std::string_view kind, std::string_view from, std::string_view to) {
  if (!flows_.empty()) flows_ += ",";
  flows_ += kind;
  flows_ += ":";
  flows_ += from;
  flows_ += ">";
  flows_ += to;
}

void Line::fact(std::string_view key, std::string_view value) {
  if (!facts_.empty()) facts_ += " ";
  facts_ += key;
  facts_ += "=";
  facts_ += value;
}

std::string Line::outcomeText() const {
  // Flows come first, as a single comma-joined value, for example {flow=copy:b1>b2 keysrc=32}.
  std::string facts = flows_.empty() ? facts_ : "flow=" + flows_ + (facts_.empty() ? "" : " " + facts_);
  return " = " + (result_.empty() ? std::string("-") : result_) + " {" + facts + "}";
}

void Log::announce(const std::string& prefix, const std::string& call) {
  std::fputs((prefix + call).c_str(), out_);
  std::fflush(out_);
}

void Log::finish(const std::string& rest) {
  std::fputs(rest.c_str(), out_);
  std::fputc('\n', out_);
  std::fflush(out_);
}

// Writes a whole line with its newline, so it must not come between an announce() and its
// finish().
void Log::note(const std::string& line) { finish(line); }

}  // namespace zdiff
