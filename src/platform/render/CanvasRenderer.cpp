#include "platform/render/CanvasRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/assets/AssetStore.h"
#include "platform/objects/Engine.h"
#include "platform/objects/GameObject.h"
#include "platform/render/Gl.h"
#include "platform/render/GlBuffers.h"
#include "platform/render/PngFile.h"
#include "platform/render/ShaderSources.h"
#include "platform/render/TextCache.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteShape.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextFit.h"
#include "platform/ui/TextLayout.h"

namespace engine {
namespace {

constexpr size_t kMaxQuads = 4096;
constexpr float kTextMode = 7.f;
constexpr float kImageMode = 8.f;
constexpr float kOutlinedTextMode = 9.f;
const glm::vec3 kOutline(0.06f, 0.07f, 0.16f);
// Of the text's own opacity.
constexpr float kOutlineOpacity = 0.9f;

// Shapes, the same with the star and the arrow, texts and images, and outlined texts each have
// a program of their own: software GL pays for every branch a shader has, taken or not.
const char* const kDefines[] = {"", "#define POLYGONS\n", "#define TEXTURED\n",
                                "#define TEXTURED\n#define OUTLINED\n"};
constexpr int kPolygonProgram = 1;
constexpr int kTexturedProgram = 2;
constexpr int kOutlinedProgram = 3;

glm::vec2 ToScreen(const glm::mat4& m, float x, float y) {
  return glm::vec2(m * glm::vec4(x, y, 0.f, 1.f));
}

// The text's block grown by the room its texture keeps for the outline.
Rect Bordered(const Rect& block, const TextCache::Entry& entry) {
  // The texture's pixels in the block's units, which are the canvas's pixels only nearly.
  const glm::vec2 border = static_cast<float>(entry.border) * glm::vec2(block.width, block.height) /
                           glm::vec2(entry.size);
  return {block.x - border.x, block.y - border.y, block.width + 2.f * border.x,
          block.height + 2.f * border.y};
}

// Of the quad a text's whole texture covers, the part its inked texels do: the rest samples
// nothing but empty texels, and a software GL pays for every pixel of a quad all the same.
// `uv` gets their texture coordinates: the low corner's, then the high one's.
Rect InkedPart(const Rect& quad, const TextCache::Entry& entry, glm::vec4& uv) {
  const glm::vec2 texels(entry.size + 2 * entry.border);
  const glm::vec2 low = glm::vec2(entry.ink.x, entry.ink.y) / texels;
  const glm::vec2 high = glm::vec2(entry.ink.x + entry.ink.z, entry.ink.y + entry.ink.w) / texels;
  uv = {low, high};
  // The quad's y runs up, the texture's rows down.
  return {quad.x + quad.width * low.x, quad.y + quad.height * (1.f - high.y),
          quad.width * (high.x - low.x), quad.height * (high.y - low.y)};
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
  dialect_ = dialect;
  if (!BuildProgram(0, error) || !BuildProgram(kTexturedProgram, error) ||
      !BuildProgram(kOutlinedProgram, error)) {
    return false;
  }
  for (int i : {kTexturedProgram, kOutlinedProgram}) {
    programs_[i].Use();
    glUniform1i(programs_[i].Uniform("uTexture"), 0);
  }
  glUniform4f(programs_[kOutlinedProgram].Uniform("uOutline"), kOutline.x, kOutline.y, kOutline.z,
              kOutlineOpacity);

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

bool CanvasRenderer::BuildProgram(int i, std::string& error) {
  const std::string fragment = std::string(kDefines[i]).append(ShaderSource("canvas.frag"));
  if (!programs_[i].Build(dialect_, ShaderSource("canvas.vert"), fragment, error)) {
    error = "canvas " + error;
    return false;
  }
  screenUniforms_[i] = programs_[i].Uniform("uScreen");
  return true;
}

void CanvasRenderer::PreparePolygons() {
  if (polygonsTried_) return;
  polygonsTried_ = true;
  std::string error;
  if (!BuildProgram(kPolygonProgram, error)) {
    Engine::current().log().Error("renderer: stars and arrows are not drawn: " + error);
  }
}

void CanvasRenderer::Collect(glm::ivec2 size) {
  stats_ = Stats{};
  size_ = size;
  covers_ = false;
  vertices_.clear();
  batches_.clear();
  Canvas::InDrawOrder(canvases_);
  for (Canvas* canvas : canvases_) {
    canvas->Refresh();
    GameObject& root = canvas->gameObject();
    const Rect parent =
        root.parent() ? RectTransform::ContentRect(*root.parent()) : canvas->localRect();
    Visit(root, parent, canvas->scaleFactor());
  }
}

void CanvasRenderer::Draw() {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  if (covers_) {
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(curtain_.x, curtain_.y, curtain_.z, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  for (const Batch& batch : batches_) {
    if (batch.program == kPolygonProgram) PreparePolygons();
  }
  for (int i = 0; i < kPrograms; ++i) {
    if (!programs_[i].id()) continue;
    programs_[i].Use();
    glUniform2f(screenUniforms_[i], static_cast<float>(size_.x), static_cast<float>(size_.y));
  }
  int program = 0;
  programs_[0].Use();
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  for (const Batch& batch : batches_) {
    if (!programs_[batch.program].id()) continue;
    if (batch.program != program) programs_[batch.program].Use();
    program = batch.program;
    glBindTexture(GL_TEXTURE_2D, batch.texture);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.count * sizeof(Vertex)),
                 vertices_.data() + batch.first, GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.count / 4 * 6), GL_UNSIGNED_SHORT,
                   nullptr);
    ++stats_.drawCalls;
  }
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
  const bool added =
      AddQuad(toScreen, rect, color, static_cast<float>(image.shape()), whiteTexture_, false);
  if (added && image.shape() == SpriteShape::Square && color.w >= 1.f && Covers()) {
    // It hides all that came before it; a clear costs a software GL far less than filling
    // the screen through the shape shader with blending.
    covers_ = true;
    curtain_ = color;
    vertices_.clear();
    batches_.clear();
  }
}

bool CanvasRenderer::Covers() const {
  const Vertex* corner = &vertices_[vertices_.size() - 4];
  const glm::vec2 low = glm::min(glm::min(corner[0].position, corner[1].position),
                                 glm::min(corner[2].position, corner[3].position));
  const glm::vec2 high = glm::max(glm::max(corner[0].position, corner[1].position),
                                  glm::max(corner[2].position, corner[3].position));
  // Axis-aligned (two corners share each x) and over every pixel of the screen.
  const bool straight = corner[0].position.x == corner[3].position.x &&
                        corner[1].position.x == corner[2].position.x &&
                        corner[0].position.y == corner[1].position.y;
  return straight && low.x <= 0.f && low.y <= 0.f && high.x >= static_cast<float>(size_.x) &&
         high.y >= static_cast<float>(size_.y);
}

void CanvasRenderer::AddText(const Text& text, const glm::mat4& toScreen, const Rect& rect,
                             float canvasScale) {
  if (!text_ || text.text.empty() || !(text.color.w > 0.f) || !(canvasScale > 0.f)) return;
  // Drawn at the canvas's scale, not the object's: a text that grows and shrinks in an
  // animation keeps one texture.
  const TextFit::Fitted fit = TextFit::Fit(
      text, rect, canvasScale,
      [this](std::string_view s, int pixels, int wrap) { return text_->Measure(s, pixels, wrap); });
  if (fit.pixels <= 0) return;
  const glm::vec4 color = glm::clamp(text.color, 0.f, 1.f);
  // Light text gets a dark outline, so it reads on sky, wall and ground alike.
  const bool outlined = 0.2126f * color.x + 0.7152f * color.y + 0.0722f * color.z > 0.5f;
  const TextCache::Entry* entry =
      text_->Get(text.text, fit.pixels, fit.wrap, text.alignment, outlined);
  if (!entry) return;
  ++stats_.texts;
  const Rect quad = entry->border > 0 ? Bordered(fit.block, *entry) : fit.block;
  glm::vec4 uv;
  const Rect inked = InkedPart(quad, *entry, uv);
  AddQuad(toScreen, inked, color, outlined ? kOutlinedTextMode : kTextMode, entry->texture, true,
          uv);
}

bool CanvasRenderer::AddQuad(const glm::mat4& toScreen, const Rect& rect, const glm::vec4& color,
                             float mode, unsigned int texture, bool flipV, const glm::vec4& uv) {
  const glm::vec2 a = ToScreen(toScreen, rect.x, rect.y);
  const glm::vec2 b = ToScreen(toScreen, rect.x + rect.width, rect.y);
  const glm::vec2 c = ToScreen(toScreen, rect.x + rect.width, rect.y + rect.height);
  const glm::vec2 d = ToScreen(toScreen, rect.x, rect.y + rect.height);
  // Shrunk to nothing (a pop-up scaled to zero before it grows): no pixel to draw.
  const glm::vec2 across = b - a;
  const glm::vec2 up = d - a;
  if (across.x * up.y - across.y * up.x == 0.f) return false;
  const bool polygon = mode == static_cast<float>(SpriteShape::Star) ||
                       mode == static_cast<float>(SpriteShape::Arrow);
  const int program = mode == kOutlinedTextMode ? kOutlinedProgram
                      : mode >= kTextMode       ? kTexturedProgram
                      : polygon                 ? kPolygonProgram
                                                : 0;
  if (batches_.empty() || texture != batches_.back().texture ||
      program != batches_.back().program || batches_.back().count + 4 > kMaxQuads * 4) {
    batches_.push_back({program, texture, vertices_.size(), 0});
  }
  batches_.back().count += 4;
  // Texture rows run from the top down; shapes are defined from the bottom up.
  const float v0 = flipV ? uv.w : uv.y;
  const float v1 = flipV ? uv.y : uv.w;
  vertices_.push_back({a, {uv.x, v0}, color, mode});
  vertices_.push_back({b, {uv.z, v0}, color, mode});
  vertices_.push_back({c, {uv.z, v1}, color, mode});
  vertices_.push_back({d, {uv.x, v1}, color, mode});
  ++stats_.quads;
  return true;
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
               png.rgba.get());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  return texture;
}

}  // namespace engine
