#pragma once

#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

// How big a text comes out when SDL_ttf draws it: needs no window, so the headless game can
// tell where its texts' glyphs go as well as the windowed one.
class TextMetrics {
 public:
  // Opens the first of `fonts` that loads; null with the reasons when none does.
  static std::unique_ptr<TextMetrics> Open(const std::vector<std::filesystem::path>& fonts,
                                           std::string& error);
  ~TextMetrics();
  TextMetrics(const TextMetrics&) = delete;
  TextMetrics& operator=(const TextMetrics&) = delete;

  // Pixels that `text` covers at `pixelSize`, its lines broken at '\n' and to fit `wrapWidth`
  // (0: only at '\n'); the lines' widest width by the first line's top to the last's bottom.
  glm::ivec2 BlockSize(std::string_view text, int pixelSize, int wrapWidth);
  // The same for an already open font, as the text cache draws it.
  static glm::ivec2 BlockSize(TTF_Font* font, std::string_view text, int wrapWidth);

 private:
  explicit TextMetrics(TTF_Font* font) : font_(font) {}
  TTF_Font* font_;
  int fontSize_ = 32;
};

}  // namespace engine
