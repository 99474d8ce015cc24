#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/CommandLine.h"

// Any bytes as a command line, one argument per NUL-separated piece (the first is the program
// name): it parses or is refused with a message, and the usage text can always be printed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> pieces(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      pieces.emplace_back();
    } else {
      pieces.back() += static_cast<char>(data[i]);
    }
  }
  std::vector<const char*> argv;
  for (const std::string& piece : pieces) argv.push_back(piece.c_str());
  argv.push_back(nullptr);

  ParseResult result = ParseCommandLine(static_cast<int>(pieces.size()), argv.data());
  if (!result.ok && result.error.empty()) std::abort();
  if (Usage(pieces.front()).empty()) std::abort();
  return 0;
}
