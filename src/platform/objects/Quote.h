#pragma once

#include <cstddef>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>

namespace engine {

// Outside text (a file name, an argument, a line of a script) as it appears in a message:
// single-quoted, control bytes and backslashes as \xNN so a terminal shows them harmlessly, and
// cut after `maxShown` bytes with "..." so a huge value cannot flood the log.
std::string Quote(std::string_view text,
                  std::size_t maxShown = std::numeric_limits<std::size_t>::max());
std::string Quote(const std::filesystem::path& path);

}  // namespace engine
