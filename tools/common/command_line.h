// The programs' command lines: CLI11 for the options, and checks for the
// values it cannot check itself (whole decimal numbers in a range, pairs of
// them). Every program exits with one of three statuses.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <string_view>

namespace tools {

// Done; bad input (a file that cannot be loaded or written); bad usage (an
// unknown option, a malformed or out-of-range value, a bad script).
constexpr int kExitDone = 0, kExitBadInput = 1, kExitBadUsage = 2;

// Reads text as a whole decimal number from lo to hi: an optional minus sign
// and digits, nothing else (no spaces, no plus sign, no fraction, no 0x).
// Returns "" and sets *value when it is one, or else says what is wrong.
std::string parseWholeNumber(std::string_view text, long long lo, long long hi, long long* value);

// Reads text as exactly two whole numbers from lo to hi joined by separator
// ("12,7"); shape names the pair in the message ("C,R"). Returns "" and sets
// *first and *second, or else says what is wrong.
std::string parseNumberPair(std::string_view text, char separator, const char* shape, long long lo,
                            long long hi, long long* first, long long* second);

// The same checks as CLI11 validators, for options held as text.
CLI::Validator wholeNumber(long long lo, long long hi);
CLI::Validator numberPair(char separator, const char* shape, long long lo, long long hi);

// Parses the command line into app. Returns -1 when the program goes on;
// otherwise the status to exit with: kExitDone after printing the help on
// stdout, kExitBadUsage after printing what is wrong on stderr.
int parseCommandLine(CLI::App& app, int argc, char** argv);

// Prints "program: message" and where to find the usage on stderr, for a
// usage fault found after parsing (program: the name given to CLI::App).
// Returns kExitBadUsage.
int usageError(const std::string& program, const std::string& message);

}  // namespace tools
