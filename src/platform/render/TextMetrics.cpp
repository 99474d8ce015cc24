#include "platform/render/TextMetrics.h"

#include <SDL_ttf.h>

#include <algorithm>

#include "platform/render/FontFile.h"
#include "platform/ui/TextLayout.h"

namespace engine {

std::unique_ptr<TextMetrics> TextMetrics::Open(const std::vector<std::filesystem::path>& fonts,
                                               std::string& error) {
  std::filesystem::path file;
  TTF_Font* font = OpenFirstFont(fonts, file, error);
  if (!font) return nullptr;
  return std::unique_ptr<TextMetrics>(new TextMetrics(font));
}

TextMetrics::~TextMetrics() {
  TTF_CloseFont(font_);
  TTF_Quit();
}

glm::ivec2 TextMetrics::BlockSize(std::string_view text, int pixelSize, int wrapWidth) {
  if (text.empty() || pixelSize <= 0) return {0, 0};
  if (pixelSize != fontSize_) {
    if (TTF_SetFontSize(font_, pixelSize) != 0) return {0, 0};
    fontSize_ = pixelSize;
  }
  return BlockSize(font_, text, wrapWidth);
}

glm::ivec2 TextMetrics::BlockSize(TTF_Font* font, std::string_view text, int wrapWidth) {
  auto measure = [font](std::string_view line) {
    int w = 0;
    int h = 0;
    TTF_SizeUTF8(font, std::string(line).c_str(), &w, &h);
    return static_cast<float>(w);
  };
  const std::vector<std::string> lines =
      TextLayout::BreakLines(text, static_cast<float>(std::max(wrapWidth, 0)), measure);
  if (lines.empty()) return {0, 0};
  int width = 0;
  for (const std::string& line : lines) {
    if (!line.empty()) width = std::max(width, static_cast<int>(measure(line)));
  }
  const int skip = std::max(TTF_FontLineSkip(font), 1);
  return {width, skip * static_cast<int>(lines.size() - 1) + TTF_FontHeight(font)};
}

}  // namespace engine
