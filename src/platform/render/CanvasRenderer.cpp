#include "platform/render/CanvasRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/assets/AssetStore.h"
#include "platform/objects/Engine.h"
#include "platform/objects/GameObject.h"
#include "platform/render/GlBuffers.h"
#include "platform/render/PngFile.h"
#include "platform/render/TextCache.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteShape.h"
#include "platform/ui/Text.h"

namespace engine {
namespace {

constexpr size_t kMaxQuads = 4096;
constexpr float kTextMode = 7.f;
constexpr float kImageMode = 8.f;

const char* kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out float vMode;
void main() {
  vUv = aUv;
  vColor = aColor;
  vMode = aMode;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The distance functions of SpriteShape.cpp, in the rect's (u, v) units with the centre at 0;
// the coverage ramp is one screen pixel wide whatever the rect's size, aspect or rotation. The
// star and the arrow only go into a second program: software GL pays for every branch a
// shader has, taken or not.
const char* kPolygons = "#define POLYGONS\n";
const char* kFragment = R"(
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
in float vMode;
out vec4 fragColor;

float box(vec2 p, vec2 extent) {
  vec2 q = abs(p) - extent;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0);
}

#ifdef POLYGONS
const vec2 kStar[10] = vec2[10](
    vec2(0.0, 0.5), vec2(-0.112257, 0.154508), vec2(-0.475528, 0.154508),
    vec2(-0.181636, -0.059017), vec2(-0.293893, -0.404508), vec2(0.0, -0.190983),
    vec2(0.293893, -0.404508), vec2(0.181636, -0.059017), vec2(0.475528, 0.154508),
    vec2(0.112257, 0.154508));
const vec2 kArrow[7] = vec2[7](
    vec2(-0.2, -0.5), vec2(0.2, -0.5), vec2(0.2, 0.0), vec2(0.5, 0.0), vec2(0.0, 0.5),
    vec2(-0.5, 0.0), vec2(-0.2, 0.0));

float starDistance(vec2 p) {
  float d = dot(p - kStar[0], p - kStar[0]);
  float s = 1.0;
  for (int i = 0, j = 9; i < 10; j = i, ++i) {
    vec2 e = kStar[j] - kStar[i];
    vec2 w = p - kStar[i];
    vec2 b = w - e * clamp(dot(w, e) / dot(e, e), 0.0, 1.0);
    d = min(d, dot(b, b));
    bool c1 = p.y >= kStar[i].y;
    bool c2 = p.y < kStar[j].y;
    bool c3 = e.x * w.y > e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * sqrt(d);
}

float arrowDistance(vec2 p) {
  float d = dot(p - kArrow[0], p - kArrow[0]);
  float s = 1.0;
  for (int i = 0, j = 6; i < 7; j = i, ++i) {
    vec2 e = kArrow[j] - kArrow[i];
    vec2 w = p - kArrow[i];
    vec2 b = w - e * clamp(dot(w, e) / dot(e, e), 0.0, 1.0);
    d = min(d, dot(b, b));
    bool c1 = p.y >= kArrow[i].y;
    bool c2 = p.y < kArrow[j].y;
    bool c3 = e.x * w.y > e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * sqrt(d);
}
#endif

float shapeDistance(int shape, vec2 p) {
  if (shape == 1) return length(p) - 0.5;
  if (shape == 2) return abs(length(p) - 0.4) - 0.1;
  if (shape == 3) return box(p, vec2(0.3)) - 0.2;
  if (shape == 4) return max(length(p) - 0.5, -(abs(length(p) - 0.38) - 0.02));
#ifdef POLYGONS
  if (shape == 5) return starDistance(p);
  if (shape == 6) return arrowDistance(p);
#endif
  return box(p, vec2(0.5));
}

void main() {
  int mode = int(vMode + 0.5);
  vec4 c = vColor;
  if (mode < 7) {
    float d = shapeDistance(mode, vUv - 0.5);
    float w = max(length(vec2(dFdx(d), dFdy(d))), 1e-6);
    c.a *= clamp(0.5 - d / w, 0.0, 1.0);
  } else if (mode == 7) {
    c.a *= texture(uTexture, vUv).a;
  } else {
    c *= texture(uTexture, vUv);
  }
  if (c.a <= 0.0) discard;
  fragColor = c;
}
)";

glm::vec2 ToScreen(const glm::mat4& m, float x, float y) {
  return glm::vec2(m * glm::vec4(x, y, 0.f, 1.f));
}

}  // namespace

CanvasRenderer::CanvasRenderer() = default;

CanvasRenderer::~CanvasRenderer() {
  for (auto& [path, texture] : images_) {
    if (texture) glDeleteTextures(1, &texture);
  }
  if (whiteTexture_) glDeleteTextures(1, &whiteTexture_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
  if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
}

bool CanvasRenderer::Init(GlslDialect dialect, TextCache* text, std::string& error) {
  text_ = text;
  const std::string polygons = std::string(kPolygons) + kFragment;
  if (!programs_[0].Build(dialect, kVertex, kFragment, error) ||
      !programs_[1].Build(dialect, kVertex, polygons, error)) {
    error = "canvas " + error;
    return false;
  }
  for (int i = 0; i < 2; ++i) {
    screenUniforms_[i] = programs_[i].Uniform("uScreen");
    programs_[i].Use();
    glUniform1i(programs_[i].Uniform("uTexture"), 0);
  }

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vertexBuffer_);
  glGenBuffers(1, &indexBuffer_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  const GLsizei stride = sizeof(Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(Vertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(Vertex, mode)));
  UploadQuadIndices(indexBuffer_, kMaxQuads);
  glBindVertexArray(0);

  // Shapes sample nothing, but a texture must be bound to the sampler all the same.
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTexture_);
  glBindTexture(GL_TEXTURE_2D, whiteTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  vertices_.reserve(kMaxQuads * 4);
  return true;
}

void CanvasRenderer::Draw(glm::ivec2 size) {
  stats_ = Stats{};
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  for (int i = 0; i < 2; ++i) {
    programs_[i].Use();
    glUniform2f(screenUniforms_[i], static_cast<float>(size.x), static_cast<float>(size.y));
  }
  batchProgram_ = 0;
  programs_[0].Use();
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  vertices_.clear();
  batchTexture_ = whiteTexture_;

  Canvas::InDrawOrder(canvases_);
  for (Canvas* canvas : canvases_) {
    canvas->Refresh();
    GameObject& root = canvas->gameObject();
    const Rect parent =
        root.parent() ? RectTransform::ContentRect(*root.parent()) : canvas->localRect();
    Visit(root, parent, canvas->scaleFactor());
  }
  Flush();
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

void CanvasRenderer::Visit(GameObject& object, const Rect& parentRect, float canvasScale) {
  if (!object.activeInHierarchy()) return;
  auto* rt = dynamic_cast<RectTransform*>(&object.transform());
  const Rect own = rt ? rt->LayoutIn(parentRect) : RectTransform::ContentRect(object);
  if (rt) {
    const Component* self = &object.transform();
    for (const auto& c : object.components()) {
      if (c.get() == self || !c->enabled()) continue;
      if (auto* image = dynamic_cast<const Image*>(c.get())) {
        AddImage(*image, rt->localToWorld(), own);
      } else if (auto* text = dynamic_cast<const Text*>(c.get())) {
        AddText(*text, rt->localToWorld(), own, canvasScale);
      }
    }
  }
  for (size_t i = 0; i < object.childCount(); ++i) Visit(*object.child(i), own, canvasScale);
}

void CanvasRenderer::AddImage(const Image& image, const glm::mat4& toScreen, const Rect& rect) {
  if (!(image.color.w > 0.f) || !(rect.width > 0.f) || !(rect.height > 0.f)) return;
  const glm::vec4 color = glm::clamp(image.color, 0.f, 1.f);
  if (!image.imagePath().empty()) {
    if (unsigned int texture = ImageTexture(image.imagePath())) {
      AddQuad(toScreen, rect, color, kImageMode, texture, true);
      return;
    }
  }
  AddQuad(toScreen, rect, color, static_cast<float>(image.shape()), whiteTexture_, false);
}

void CanvasRenderer::AddText(const Text& text, const glm::mat4& toScreen, const Rect& rect,
                             float canvasScale) {
  if (!text_ || text.text.empty() || !(text.color.w > 0.f) || !(canvasScale > 0.f)) return;
  // Drawn at the canvas's scale, not the object's: a text that grows and shrinks in an
  // animation keeps one texture.
  const int pixels = static_cast<int>(std::lround(static_cast<float>(text.fontSize) * canvasScale));
  const int wrap = static_cast<int>(std::floor(std::max(rect.width, 0.f) * canvasScale));
  if (pixels <= 0) return;
  const TextCache::Entry* entry = text_->Get(text.text, pixels, wrap, text.alignment);
  if (!entry) return;
  ++stats_.texts;
  const float w = static_cast<float>(entry->size.x) / canvasScale;
  const float h = static_cast<float>(entry->size.y) / canvasScale;
  const Rect block{rect.x + TextLayout::LineOffset(text.alignment, w, rect.width),
                   rect.y + TextLayout::BlockOffset(text.alignment, h, rect.height), w, h};
  AddQuad(toScreen, block, glm::clamp(text.color, 0.f, 1.f), kTextMode, entry->texture, true);
}

void CanvasRenderer::AddQuad(const glm::mat4& toScreen, const Rect& rect, const glm::vec4& color,
                             float mode, unsigned int texture, bool flipV) {
  const int program = mode == static_cast<float>(SpriteShape::Star) ||
                              mode == static_cast<float>(SpriteShape::Arrow)
                          ? 1
                          : 0;
  if (texture != batchTexture_ || program != batchProgram_ ||
      vertices_.size() + 4 > kMaxQuads * 4) {
    Flush();
    batchTexture_ = texture;
    if (program != batchProgram_) programs_[program].Use();
    batchProgram_ = program;
  }
  // Texture rows run from the top down; shapes are defined from the bottom up.
  const float v0 = flipV ? 1.f : 0.f;
  const float v1 = flipV ? 0.f : 1.f;
  vertices_.push_back({ToScreen(toScreen, rect.x, rect.y), {0.f, v0}, color, mode});
  vertices_.push_back({ToScreen(toScreen, rect.x + rect.width, rect.y), {1.f, v0}, color, mode});
  vertices_.push_back(
      {ToScreen(toScreen, rect.x + rect.width, rect.y + rect.height), {1.f, v1}, color, mode});
  vertices_.push_back({ToScreen(toScreen, rect.x, rect.y + rect.height), {0.f, v1}, color, mode});
  ++stats_.quads;
}

void CanvasRenderer::Flush() {
  if (vertices_.empty()) return;
  glBindTexture(GL_TEXTURE_2D, batchTexture_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
               vertices_.data(), GL_STREAM_DRAW);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(vertices_.size() / 4 * 6), GL_UNSIGNED_SHORT,
                 nullptr);
  ++stats_.drawCalls;
  vertices_.clear();
}

unsigned int CanvasRenderer::ImageTexture(const std::string& path) {
  if (auto it = images_.find(path); it != images_.end()) return it->second;
  unsigned int& texture = images_[path];
  Engine& engine = Engine::current();
  std::string error;
  PngImage png;
  if (!AssetStore::CheckPath(path, error)) {
    engine.log().Warning("image sprite \"" + path + "\": " + error + "; drawing a square");
    return 0;
  }
  if (!ReadPng(engine.Get<engine::AssetStore>().root() / (path + ".png"), png, error)) {
    engine.log().Warning("image sprite \"" + path + "\": " + error + "; drawing a square");
    return 0;
  }
  GLint maxTexture = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
  if (png.width > maxTexture || png.height > maxTexture) {
    engine.log().Warning("image sprite \"" + path +
                         "\" is larger than the GL allows; drawing a "
                         "square");
    return 0;
  }
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, png.width, png.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               png.rgba.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, batchTexture_);
  return texture;
}

}  // namespace engine
