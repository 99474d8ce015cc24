#pragma once

#include <filesystem>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/ShaderProgram.h"
#include "platform/ui/Rect.h"

namespace engine {

class Canvas;
class GameObject;
class Image;
class Text;
class TextCache;

// Draws the canvases over the scene, bottom canvas first and each in hierarchy order (an
// object, then its children, siblings in order). Built-in sprite shapes are drawn from their
// distance functions in the fragment shader, so they stay crisp at any size and rotation;
// texts come from the text cache; image sprites from PNG files under the assets folder.
class CanvasRenderer {
 public:
  struct Stats {
    int quads = 0;
    int drawCalls = 0;
    int texts = 0;
  };

  CanvasRenderer();
  ~CanvasRenderer();
  CanvasRenderer(const CanvasRenderer&) = delete;
  CanvasRenderer& operator=(const CanvasRenderer&) = delete;

  // `text` may be null: texts are then left out (the renderer says so once). The program for
  // stars and arrows is built by PreparePolygons, or when one is first drawn.
  bool Init(GlslDialect dialect, TextCache* text, std::string& error);
  void PreparePolygons();
  // What the canvases show in a frame of `size` pixels, then drawn into the bound target.
  void Collect(glm::ivec2 size);
  void Draw();
  // The collected frame has an opaque image over the whole screen: nothing under the canvases
  // can be seen.
  bool coversScreen() const { return covers_; }
  const Stats& stats() const { return stats_; }

 private:
  struct Vertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 color;
    float mode;
  };
  // Quads drawn with one program and one texture.
  struct Batch {
    int program;
    unsigned int texture;
    size_t first;  // vertex
    size_t count;  // vertices
  };

  void Visit(GameObject& object, const Rect& parentRect, float canvasScale);
  void AddImage(const Image& image, const glm::mat4& toScreen, const Rect& rect);
  void AddText(const Text& text, const glm::mat4& toScreen, const Rect& rect, float canvasScale);
  // The four corners (local units) into screen pixels, the texture box `uv` (low u and v, then
  // high) spread over them; false, and nothing added, when they cover no area.
  bool AddQuad(const glm::mat4& toScreen, const Rect& rect, const glm::vec4& color, float mode,
               unsigned int texture, bool flipV, const glm::vec4& uv = {0.f, 0.f, 1.f, 1.f});
  // Whether the quad added last lies over the whole screen.
  bool Covers() const;
  unsigned int ImageTexture(const std::string& path);

  // Shapes without and with the star and the arrow, texts and images, outlined texts.
  bool BuildProgram(int i, std::string& error);

  static constexpr int kPrograms = 4;
  GlslDialect dialect_ = GlslDialect::Gl33Core;
  bool polygonsTried_ = false;
  ShaderProgram programs_[kPrograms];
  int screenUniforms_[kPrograms] = {-1, -1, -1, -1};
  unsigned int vao_ = 0;
  unsigned int vertexBuffer_ = 0;
  unsigned int indexBuffer_ = 0;
  unsigned int whiteTexture_ = 0;
  TextCache* text_ = nullptr;
  std::vector<Canvas*> canvases_;
  std::vector<Vertex> vertices_;
  std::vector<Batch> batches_;
  glm::ivec2 size_{0, 0};
  bool covers_ = false;
  // The colour of the last such image: the frame is cleared to it instead of drawing it.
  glm::vec4 curtain_{0.f};
  // Image sprites by asset path; 0 for one that could not be loaded (said once).
  std::map<std::string, unsigned int, std::less<>> images_;
  Stats stats_;
};

}  // namespace engine
