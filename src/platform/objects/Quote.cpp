#include "platform/objects/Quote.h"

namespace engine {

std::string Quote(std::string_view text, std::size_t maxShown) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "'";
  for (std::size_t i = 0; i < text.size() && i < maxShown; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7f || c == '\\') {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xf];
    } else {
      out += static_cast<char>(c);
    }
  }
  if (text.size() > maxShown) out += "...";
  out += "'";
  return out;
}

std::string Quote(const std::filesystem::path& path) {
  return Quote(std::string_view(path.native()));
}

}  // namespace engine
