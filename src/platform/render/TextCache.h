#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/ui/Text.h"

typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

namespace engine {

// Texts drawn by SDL_ttf into GL textures, white on transparent so any colour can tint them,
// kept while they are in use. A texture holds every line of a text, each placed in its
// column by the alignment; the canvas renderer puts the block in the rect. An outlined text's
// texture holds its ring too (see TextOutline): two channels, the glyphs' coverage and the
// coverage of glyphs and ring, with `border` pixels of room for the ring on every side.
class TextCache {
 public:
  struct Entry {
    unsigned int texture = 0;
    glm::ivec2 size{0, 0};  // pixels of the text's block, the border left out
    int border = 0;
    // The texels with any coverage, grown by the one the filter reaches beyond them on every
    // side: x and y (rows from the top), width and height, in texture pixels. No size when
    // nothing is inked.
    glm::ivec4 ink{0, 0, 0, 0};
    uint64_t lastUsed = 0;
  };
  // Texts unused for this many frames give their textures back.
  static constexpr uint64_t kKeepFrames = 120;
  static constexpr int kMaxPixelSize = 512;

  // Opens the first of `fonts` that loads; null with the reasons when none does.
  static std::unique_ptr<TextCache> Open(const std::vector<std::filesystem::path>& fonts,
                                         std::string& error);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // The texture of `text` at `pixelSize`, its lines broken to fit `wrapWidth` pixels (0: only at
  // '\n'), with its outline or without; null for an empty text or one SDL_ttf cannot draw.
  const Entry* Get(std::string_view text, int pixelSize, int wrapWidth, TextAlignment alignment,
                   bool outlined = false);
  // Pixels the text's block covers at `pixelSize` broken to `wrapWidth`, as Get would draw it.
  glm::ivec2 Measure(std::string_view text, int pixelSize, int wrapWidth);
  // Once per frame: ages the entries and frees the stale ones.
  void EndFrame();
  size_t size() const { return entries_.size(); }
  const std::filesystem::path& fontFile() const { return fontFile_; }

 private:
  struct Key {
    std::string text;
    int pixelSize;
    int wrapWidth;
    int column;
    bool outlined;
  };
  struct KeyView {
    std::string_view text;
    int pixelSize;
    int wrapWidth;
    int column;
    bool outlined;
  };
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(const KeyView& k) const;
    size_t operator()(const Key& k) const { return (*this)(View(k)); }
  };
  struct KeyEqual {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return View(a).text == View(b).text && View(a).pixelSize == View(b).pixelSize &&
             View(a).wrapWidth == View(b).wrapWidth && View(a).column == View(b).column &&
             View(a).outlined == View(b).outlined;
    }
  };
  static KeyView View(const Key& k) {
    return {k.text, k.pixelSize, k.wrapWidth, k.column, k.outlined};
  }
  static KeyView View(const KeyView& k) { return k; }

  TextCache(TTF_Font* font, std::filesystem::path file);
  bool Draw(const KeyView& key, Entry& out);
  // Every line of the text in its column, white with the glyphs' coverage in alpha; null when
  // it cannot be drawn, or with `border` pixels more on every side is larger than the GL takes.
  SDL_Surface* DrawBlock(const KeyView& key, int border);

  TTF_Font* font_;
  std::filesystem::path fontFile_;
  int fontSize_ = 0;
  uint64_t frame_ = 1;
  std::unordered_map<Key, Entry, KeyHash, KeyEqual> entries_;
  // Sizes already measured (column 0), kept as long as the drawn texts: measuring sets the
  // font's size, and every change of size throws away SDL_ttf's glyphs.
  struct Measured {
    glm::ivec2 size;
    uint64_t lastUsed;
  };
  std::unordered_map<Key, Measured, KeyHash, KeyEqual> measured_;
};

}  // namespace engine
