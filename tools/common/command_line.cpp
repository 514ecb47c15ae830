#include "command_line.h"

#include <charconv>
#include <cstdio>
#include <system_error>

namespace tools {
namespace {

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// The text printed for every usage fault, whether CLI11 or the program
// found it.
std::string usageMessage(const std::string& program, const std::string& message) {
  return program + ": " + message + "\nRun " + program + " --help for the usage.\n";
}

}  // namespace

std::string parseWholeNumber(std::string_view text, long long lo, long long hi, long long* value) {
  // from_chars takes exactly an optional minus sign and decimal digits, and
  // tells a number too large for long long apart from one that is no number.
  long long v = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, v);
  const bool outOfRange = error == std::errc::result_out_of_range && stop == end;
  if (!outOfRange && (error != std::errc() || stop != end)) return quoted(text) + " is not a whole number";
  if (outOfRange || v < lo || v > hi)
    return quoted(text) + " is out of range: it must be from " + std::to_string(lo) + " to " +
           std::to_string(hi);
  *value = v;
  return "";
}

std::string parseNumberPair(std::string_view text, char separator, const char* shape, long long lo,
                            long long hi, long long* first, long long* second) {
  const size_t split = text.find(separator);
  if (split == std::string_view::npos || text.find(separator, split + 1) != std::string_view::npos)
    return quoted(text) + " is not two whole numbers " + shape;
  long long a = 0, b = 0;
  for (const auto& [part, out] :
       {std::pair{text.substr(0, split), &a}, std::pair{text.substr(split + 1), &b}}) {
    const std::string why = parseWholeNumber(part, lo, hi, out);
    if (!why.empty()) return quoted(text) + ": " + why;
  }
  *first = a, *second = b;
  return "";
}

CLI::Validator wholeNumber(long long lo, long long hi) {
  return CLI::Validator(
      [lo, hi](std::string& text) {
        long long unused;
        return parseWholeNumber(text, lo, hi, &unused);
      },
      "", "whole number");
}

CLI::Validator numberPair(char separator, const char* shape, long long lo, long long hi) {
  return CLI::Validator(
      [separator, shape, lo, hi](std::string& text) {
        long long unused1, unused2;
        return parseNumberPair(text, separator, shape, lo, hi, &unused1, &unused2);
      },
      "", "number pair");
}

int parseCommandLine(CLI::App& app, int argc, char** argv) {
  app.failure_message(
      [](const CLI::App* a, const CLI::Error& e) { return usageMessage(a->get_name(), e.what()); });
  try {
    app.parse(argc, argv);
    return -1;
  } catch (const CLI::ParseError& e) {
    // --help comes here too, as an "error" whose exit code is 0; app.exit
    // prints it on stdout and every real error on stderr.
    return app.exit(e) == 0 ? kExitDone : kExitBadUsage;
  }
}

int usageError(const std::string& program, const std::string& message) {
  std::fputs(usageMessage(program, message).c_str(), stderr);
  return kExitBadUsage;
}

}  // namespace tools
