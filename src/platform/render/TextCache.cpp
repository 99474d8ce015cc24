#include "platform/render/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstddef>

#include "platform/render/FontFile.h"
#include "platform/render/Gl.h"
#include "platform/render/TextMetrics.h"
#include "platform/render/TextOutline.h"
#include "platform/ui/TextLayout.h"

namespace engine {

namespace {

// See Entry::ink: `channel` of texels `texelBytes` apart, rows `rowBytes` apart.
glm::ivec4 InkBox(const uint8_t* texels, glm::ivec2 size, size_t rowBytes, size_t texelBytes,
                  size_t channel) {
  glm::ivec2 low = size;
  glm::ivec2 high(-1);
  for (int y = 0; y < size.y; ++y) {
    const uint8_t* row = texels + static_cast<size_t>(y) * rowBytes + channel;
    for (int x = 0; x < size.x; ++x) {
      if (row[static_cast<size_t>(x) * texelBytes] == 0) continue;
      low = glm::min(low, glm::ivec2(x, y));
      high = glm::max(high, glm::ivec2(x, y));
    }
  }
  if (high.x < 0) return {0, 0, 0, 0};
  low = glm::max(low - 1, glm::ivec2(0));
  high = glm::min(high + 2, size);
  return {low.x, low.y, high.x - low.x, high.y - low.y};
}

void UploadPlain(const SDL_Surface& block) {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, block.pitch / 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, block.w, block.h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               block.pixels);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

// The glyphs' coverage and that of glyphs and ring, `border` pixels larger on every side; the
// texels it inks.
glm::ivec4 UploadOutlined(const SDL_Surface& block, int border, float ring) {
  std::vector<uint8_t> coverage(static_cast<size_t>(block.w) * block.h);
  for (int y = 0; y < block.h; ++y) {
    const auto* row =
        static_cast<const uint8_t*>(block.pixels) + static_cast<ptrdiff_t>(y) * block.pitch;
    uint8_t* to = coverage.data() + static_cast<ptrdiff_t>(y) * block.w;
    for (int x = 0; x < block.w; ++x) to[x] = row[4 * x + 3];
  }
  const std::vector<uint8_t> both = TextOutline::Build(coverage, {block.w, block.h}, ring);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const glm::ivec2 size(block.w + 2 * border, block.h + 2 * border);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RG8, size.x, size.y, 0, GL_RG, GL_UNSIGNED_BYTE, both.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // The ring's channel holds the glyphs' coverage too.
  return InkBox(both.data(), size, static_cast<size_t>(size.x) * 2, 2, 1);
}

}  // namespace

size_t TextCache::KeyHash::operator()(const KeyView& k) const {
  size_t h = std::hash<std::string_view>{}(k.text);
  for (int part : {k.pixelSize, k.wrapWidth, k.column, k.outlined ? 1 : 0}) {
    h ^= std::hash<int>{}(part) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  }
  return h;
}

std::unique_ptr<TextCache> TextCache::Open(const std::vector<std::filesystem::path>& fonts,
                                           std::string& error) {
  std::filesystem::path file;
  TTF_Font* font = OpenFirstFont(fonts, file, error);
  if (!font) return nullptr;
  return std::unique_ptr<TextCache>(new TextCache(font, file));
}

TextCache::TextCache(TTF_Font* font, std::filesystem::path file)
    : font_(font), fontFile_(std::move(file)), fontSize_(32) {}

TextCache::~TextCache() {
  for (auto& [key, entry] : entries_) glDeleteTextures(1, &entry.texture);
  TTF_CloseFont(font_);
  TTF_Quit();
}

const TextCache::Entry* TextCache::Get(std::string_view text, int pixelSize, int wrapWidth,
                                       TextAlignment alignment, bool outlined) {
  if (text.empty()) return nullptr;
  const KeyView key{text, std::clamp(pixelSize, 1, kMaxPixelSize), std::max(wrapWidth, 0),
                    static_cast<int>(alignment) % 3, outlined};
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    Entry entry;
    // A text that cannot be drawn is remembered as empty, so it is not retried every frame.
    Draw(key, entry);
    it = entries_
             .emplace(
                 Key{std::string(key.text), key.pixelSize, key.wrapWidth, key.column, key.outlined},
                 entry)
             .first;
  }
  it->second.lastUsed = frame_;
  return it->second.texture ? &it->second : nullptr;
}

glm::ivec2 TextCache::Measure(std::string_view text, int pixelSize, int wrapWidth) {
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  if (text.empty()) return {0, 0};
  const KeyView key{text, pixelSize, std::max(wrapWidth, 0), 0, false};
  if (auto it = measured_.find(key); it != measured_.end()) {
    it->second.lastUsed = frame_;
    return it->second.size;
  }
  glm::ivec2 size{0, 0};
  if (pixelSize == fontSize_ || TTF_SetFontSize(font_, pixelSize) == 0) {
    fontSize_ = pixelSize;
    size = TextMetrics::BlockSize(font_, text, key.wrapWidth);
  }
  measured_.emplace(Key{std::string(text), pixelSize, key.wrapWidth, 0, false},
                    Measured{size, frame_});
  return size;
}

void TextCache::EndFrame() {
  ++frame_;
  if (frame_ % 30 != 0) return;
  std::erase_if(measured_,
                [this](const auto& m) { return frame_ - m.second.lastUsed > kKeepFrames; });
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      if (it->second.texture) glDeleteTextures(1, &it->second.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

SDL_Surface* TextCache::DrawBlock(const KeyView& key, int border) {
  auto measure = [this](std::string_view line) {
    int w = 0;
    int h = 0;
    TTF_SizeUTF8(font_, std::string(line).c_str(), &w, &h);
    return static_cast<float>(w);
  };
  const std::vector<std::string> lines =
      TextLayout::BreakLines(key.text, static_cast<float>(key.wrapWidth), measure);
  const SDL_Color white{255, 255, 255, 255};
  std::vector<SDL_Surface*> drawn(lines.size(), nullptr);
  int width = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    drawn[i] = TTF_RenderUTF8_Blended(font_, lines[i].c_str(), white);
    if (drawn[i]) width = std::max(width, drawn[i]->w);
  }
  const int skip = std::max(TTF_FontLineSkip(font_), 1);
  const int height = skip * static_cast<int>(lines.size() - 1) + TTF_FontHeight(font_);
  GLint maxTexture = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
  SDL_Surface* block = nullptr;
  if (width > 0 && height > 0 && width + 2 * border <= maxTexture &&
      height + 2 * border <= maxTexture) {
    block = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  }
  if (block) {
    // White under the transparent parts too, so filtering never darkens an edge.
    SDL_FillRect(block, nullptr, SDL_MapRGBA(block->format, 255, 255, 255, 0));
    const auto alignment = static_cast<TextAlignment>(key.column);
    for (size_t i = 0; i < lines.size(); ++i) {
      if (!drawn[i]) continue;
      SDL_SetSurfaceBlendMode(drawn[i], SDL_BLENDMODE_NONE);
      SDL_Rect at{static_cast<int>(TextLayout::LineOffset(
                      alignment, static_cast<float>(drawn[i]->w), static_cast<float>(width))),
                  skip * static_cast<int>(i), drawn[i]->w, drawn[i]->h};
      SDL_BlitSurface(drawn[i], nullptr, block, &at);
    }
  }
  for (SDL_Surface* s : drawn) SDL_FreeSurface(s);
  return block;
}

bool TextCache::Draw(const KeyView& key, Entry& out) {
  if (key.pixelSize != fontSize_) {
    if (TTF_SetFontSize(font_, key.pixelSize) != 0) return false;
    fontSize_ = key.pixelSize;
  }
  const float ring = TextOutline::Width(key.pixelSize);
  const int border = key.outlined ? TextOutline::Reach(ring) : 0;
  SDL_Surface* block = DrawBlock(key, border);
  if (!block) return false;
  out.size = {block->w, block->h};
  out.border = border;
  glGenTextures(1, &out.texture);
  glBindTexture(GL_TEXTURE_2D, out.texture);
  if (key.outlined) {
    out.ink = UploadOutlined(*block, border, ring);
  } else {
    UploadPlain(*block);
    out.ink = InkBox(static_cast<const uint8_t*>(block->pixels), out.size,
                     static_cast<size_t>(block->pitch), 4, 3);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  SDL_FreeSurface(block);
  return true;
}

}  // namespace engine
