#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/gtc/matrix_inverse.hpp>

#include "platform/objects/Engine.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Scene.h"
#include "platform/objects/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Gl.h"
#include "platform/render/GlBuffers.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PlacedBounds.h"
#include "platform/render/ShaderSources.h"
#include "platform/render/ShadowBox.h"

namespace engine {
namespace {

constexpr int kInstanceAttribute = 2;
constexpr int kInstanceAttributes = 9;  // model (4), normal matrix (3), colour, lit
constexpr int kBlobAttribute = 2;
constexpr size_t kMaxParticleQuads = 10000;
// Capsules of different proportions get their own meshes, this fine apart.
constexpr float kCapsuleStep = 0.05f;
// A mesh's coarse copy is drawn where it strays from the mesh by no more than this on screen.
constexpr float kCoarsePixels = 1.f;
// Mesh assets uploaded before those no longer in use are let go (a stage has a few dozen).
constexpr size_t kKeptShapes = 48;

// The sky's gradient starts this far up the screen (its shader takes it as uGradientFrom).
constexpr float kSkyFrom = 0.25f;
const glm::vec3 kSkyTop(0.42f, 0.68f, 0.95f);
const glm::vec3 kSkyHorizon(0.80f, 0.89f, 0.97f);
constexpr float kFogStart = 20.f;
constexpr float kFogEnd = 90.f;
constexpr float kShadowAlpha = 0.42f;
// Shadows fade as their caster rises, to this much at this height.
constexpr float kShadowFadeHeight = 2.5f;
constexpr float kShadowMinAlpha = 0.15f;

}  // namespace

SceneRenderer::SceneRenderer() : shapes_(kInstanceAttribute, kInstanceAttributes) {}

SceneRenderer::~SceneRenderer() {
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
  if (particleVao_) glDeleteVertexArrays(1, &particleVao_);
  unsigned int buffers[4] = {instanceBuffer_, blobBuffer_, particleBuffer_, particleIndices_};
  for (unsigned int b : buffers) {
    if (b) glDeleteBuffers(1, &b);
  }
}

bool SceneRenderer::Prepare() {
  if (prepared_ || failed_) return prepared_;
  std::string error;
  if (!BuildPrograms(error)) {
    failed_ = true;
    Engine::current().log().Error("renderer: the scene is not drawn: " + error);
  }
  return prepared_;
}

bool SceneRenderer::BuildPrograms(std::string& error) {
  const struct {
    ShaderProgram* program;
    const char* name;  // of its two .glsl files
  } programs[] = {
      {&sky_, "sky"},     {&lit_, "lit"},           {&blob_, "shadow"},
      {&shade_, "shade"}, {&particle_, "particle"},
  };
  for (const auto& p : programs) {
    const std::string name(p.name);
    if (!p.program->Build(dialect_, ShaderSource(name + ".vert"), ShaderSource(name + ".frag"),
                          error)) {
      error.insert(0, name + " ");
      return false;
    }
  }
  sky_.Use();
  glUniform3fv(sky_.Uniform("uTop"), 1, &kSkyTop.x);
  glUniform3fv(sky_.Uniform("uHorizon"), 1, &kSkyHorizon.x);
  glUniform1f(sky_.Uniform("uGradientFrom"), kSkyFrom);
  litViewProjection_ = lit_.Uniform("uViewProjection");
  litLight_ = lit_.Uniform("uLight");
  litCamera_ = lit_.Uniform("uCamera");
  litForward_ = lit_.Uniform("uForward");
  litFog_ = lit_.Uniform("uFog");
  litFogColor_ = lit_.Uniform("uFogColor");
  blobViewProjection_ = blob_.Uniform("uViewProjection");
  blobFloor_ = blob_.Uniform("uFloor");
  particleViewProjection_ = particle_.Uniform("uViewProjection");
  prepared_ = true;
  return true;
}

void SceneRenderer::Init(GlslDialect dialect) {
  dialect_ = dialect;
  glGenVertexArrays(1, &emptyVao_);
  glGenBuffers(1, &instanceBuffer_);
  glGenBuffers(1, &blobBuffer_);
  quad_.Upload(BuildPrimitiveMesh(PrimitiveMesh::Quad), kBlobAttribute, 1);
  for (PrimitiveMesh kind : {PrimitiveMesh::Box, PrimitiveMesh::Sphere, PrimitiveMesh::Capsule,
                             PrimitiveMesh::Cylinder, PrimitiveMesh::Plane, PrimitiveMesh::Quad}) {
    Mesh(kind, 1.f, MeshDetail::Fine);
  }
  plane_ = &Mesh(PrimitiveMesh::Plane, 1.f, MeshDetail::Fine);

  glGenVertexArrays(1, &particleVao_);
  glGenBuffers(1, &particleBuffer_);
  glGenBuffers(1, &particleIndices_);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
  const GLsizei stride = sizeof(ParticleVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        BufferOffset(offsetof(ParticleVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        BufferOffset(offsetof(ParticleVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                        BufferOffset(offsetof(ParticleVertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                        BufferOffset(offsetof(ParticleVertex, square)));
  UploadQuadIndices(particleIndices_, kMaxParticleQuads);
  glBindVertexArray(0);

  instances_.reserve(1024);
  ordered_.reserve(1024);
  opaque_.reserve(1024);
  transparent_.reserve(256);
  blobs_.reserve(256);
  particleVertices_.reserve(1024);
}

const GpuMesh& SceneRenderer::Mesh(PrimitiveMesh kind, float capsuleStraight, MeshDetail detail,
                                   int endFacing) {
  if (kind != PrimitiveMesh::Cylinder) endFacing = 0;
  int key = static_cast<int>(kind) << 16 | static_cast<int>(detail) << 24 | (endFacing + 1) << 28;
  if (kind == PrimitiveMesh::Capsule) {
    const int steps =
        static_cast<int>(std::lround(std::clamp(capsuleStraight, 0.f, 100.f) / kCapsuleStep));
    key |= steps;
    capsuleStraight = static_cast<float>(steps) * kCapsuleStep;
  }
  auto& slot = meshes_[key];
  if (!slot) {
    slot = std::make_unique<GpuMesh>();
    const MeshData data = kind == PrimitiveMesh::Capsule ? BuildCapsule(capsuleStraight, detail)
                          : endFacing != 0               ? BuildCylinderEnds(detail, endFacing)
                                                         : BuildPrimitiveMesh(kind, detail);
    slot->Upload(data, kInstanceAttribute, kInstanceAttributes);
  }
  return *slot;
}

const GpuMesh& SceneRenderer::PrimitiveFor(const MeshRenderer::Placement& place, float depth,
                                           float focalPixels, const glm::vec3& eye) {
  const MeshDetail detail = Detail(place.mesh, place.model, depth, focalPixels);
  // A cylinder's band is two long along its Y axis; thinner on screen than half a pixel
  // (a flat disc), it would only cost. Of its two ends, the one facing away is never drawn.
  const glm::vec3 axis(place.model[1]);
  int endFacing = 0;
  if (place.mesh == PrimitiveMesh::Cylinder && depth > 0.f &&
      2.f * glm::length(axis) * focalPixels < 0.5f * depth) {
    endFacing = glm::dot(axis, eye - glm::vec3(place.model[3])) >= 0.f ? 1 : -1;
  }
  return Mesh(place.mesh, place.capsuleStraight, detail, endFacing);
}

const std::shared_ptr<const MeshAsset>& SceneRenderer::ShapeFor(
    const std::shared_ptr<const MeshAsset>& shape, const glm::mat4& model, const glm::mat4& view,
    const glm::vec3& center, const glm::vec3& half, float focalPixels) {
  if (!shape->coarse) return shape;
  const float nearestDepth = NearestDepth(view, center, half);
  if (!(nearestDepth > 0.f)) return shape;
  const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                glm::length(glm::vec3(model[2]))});
  const bool within = shape->coarseError * scale * focalPixels <= kCoarsePixels * nearestDepth;
  return within ? shape->coarse : shape;
}

float SceneRenderer::NearestDepth(const glm::mat4& view, const glm::vec3& center,
                                  const glm::vec3& half) {
  const glm::vec3 ahead(-view[0][2], -view[1][2], -view[2][2]);
  return glm::dot(ahead, center) - view[3][2] - glm::dot(glm::abs(ahead), half);
}

// Round meshes turn around their Y axis and are one across in X and Z.
MeshDetail SceneRenderer::Detail(PrimitiveMesh kind, const glm::mat4& model, float depth,
                                 float focalPixels) {
  const bool round = kind == PrimitiveMesh::Sphere || kind == PrimitiveMesh::Capsule ||
                     kind == PrimitiveMesh::Cylinder;
  if (!round || !(depth > 0.f)) return MeshDetail::Fine;
  const float across = std::max(glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[2])));
  return DetailForRadius(0.5f * across * focalPixels / depth);
}

Light* SceneRenderer::FindLight() {
  if (Light* light = light_.get(); light && light->isActiveAndEnabled()) return light;
  Engine& engine = Engine::current();
  const auto frame = static_cast<uint64_t>(engine.clock().frameCount());
  // Looking costs a walk over the scene's components; without a light, look again now and then.
  if (lightSearchFrame_ != 0 && frame - lightSearchFrame_ < 60) return nullptr;
  lightSearchFrame_ = frame;
  Light* found = engine.scene().FindObjectOfType<Light>();
  light_ = found;
  return found;
}

glm::vec3 SceneRenderer::LightDirection(const Light* light) {
  if (light) {
    const glm::vec3 forward = light->transform().forward();
    if (glm::length(forward) > 1e-6f && std::isfinite(forward.x)) return -glm::normalize(forward);
  }
  return glm::normalize(glm::vec3(-0.4f, 0.8f, -0.45f));
}

void SceneRenderer::Collect(const glm::mat4& view, float focalPixels, const glm::vec3& eye) {
  if (shapes_.size() > kKeptShapes) shapes_.Prune();
  instances_.clear();
  bounds_.clear();
  opaque_.clear();
  transparent_.clear();
  blobs_.clear();
  MeshRenderer::Placement place;
  for (MeshRenderer* r : MeshRenderer::all()) {
    if (!r->isActiveAndEnabled() || !(r->color.w > 0.f)) continue;
    if (!r->Place(place) || !FinitePlacement(place.model)) continue;
    CollectOne(*r, place, view, focalPixels, eye);
  }
  ClipBehindCovers(opaque_);
  ClipBehindCovers(transparent_);
  SortItems();
  OrderInstances();
  stats_.opaque = static_cast<int>(opaque_.size());
  stats_.transparent = static_cast<int>(transparent_.size());
  stats_.shadows = static_cast<int>(blobs_.size());
}

void SceneRenderer::CollectOne(const MeshRenderer& r, const MeshRenderer::Placement& place,
                               const glm::mat4& view, float focalPixels, const glm::vec3& eye) {
  const glm::vec3 half = PlacedHalf(place);
  const glm::vec3 center = PlacedCenter(place);
  const float depth = -(view * place.model[3]).z;
  const GpuMesh& mesh =
      place.shape ? shapes_.Get(ShapeFor(r.shape, place.model, view, center, half, focalPixels))
                  : PrimitiveFor(place, depth, focalPixels, eye);
  if (mesh.empty()) return;
  const auto index = static_cast<uint32_t>(instances_.size());
  instances_.push_back(InstanceOf(r, place.model));
  bounds_.push_back({center, half});
  const bool opaque = !(r.color.w < 1.f);
  (opaque ? opaque_ : transparent_).push_back({&mesh, depth, index, {}});
  if (opaque && place.shape && place.shape->cover.present) {
    covers_.Add(place.shape->cover, place.model);
  }
  // Left out or clipped behind a cover, a floor still hides the sky: the cover's solid part does.
  if (opaque && &mesh == plane_) skyRows_.AddFloor(place.model);
  if (r.castShadow) AddShadow(glm::vec3(place.model[3]), half);
}

SceneRenderer::Instance SceneRenderer::InstanceOf(const MeshRenderer& r, const glm::mat4& model) {
  Instance instance;
  instance.model = model;
  const glm::mat3 normal = glm::inverseTranspose(glm::mat3(model));
  for (int i = 0; i < 3; ++i) instance.normal[i] = normal[i];
  instance.color = glm::clamp(r.color, 0.f, 1.f);
  instance.lit = r.lit ? 1.f : 0.f;
  return instance;
}

void SceneRenderer::AddShadow(const glm::vec3& at, const glm::vec3& half) {
  const float bottom = at.y - half.y;
  if (bottom < kFloorY - 0.05f) return;  // below the floor: nothing to shade
  const float fade = std::clamp(1.f - bottom / kShadowFadeHeight, kShadowMinAlpha, 1.f);
  const float radius = std::max(half.x, half.z) * 1.25f + 0.04f;
  blobs_.emplace_back(at.x, at.z, radius, kShadowAlpha * fade);
}

void SceneRenderer::SortItems() {
  std::stable_sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) {
    if (a.mesh != b.mesh) return a.mesh->uploadOrder() < b.mesh->uploadOrder();
    return a.clip.clipped < b.clip.clipped;
  });
  std::stable_sort(transparent_.begin(), transparent_.end(),
                   [](const Item& a, const Item& b) { return a.depth > b.depth; });
}

// Instances in draw order, so each run of one mesh is one instanced draw.
void SceneRenderer::OrderInstances() {
  ordered_.clear();
  for (std::vector<Item>* list : {&opaque_, &transparent_}) {
    for (Item& item : *list) {
      const Instance& instance = instances_[item.instance];
      item.instance = static_cast<uint32_t>(ordered_.size());
      ordered_.push_back(instance);
    }
  }
}

void SceneRenderer::ClipBehindCovers(std::vector<Item>& items) {
  if (covers_.empty()) return;
  size_t kept = 0;
  for (Item& item : items) {
    const Bounds& b = bounds_[item.instance];
    item.clip = covers_.ClipFor(b.center, b.half);
    if (item.clip.hidden()) {
      ++stats_.hidden;
      continue;
    }
    stats_.clipped += item.clip.clipped ? 1 : 0;
    items[kept++] = item;
  }
  items.resize(kept);
}

void SceneRenderer::DrawItems(const std::vector<Item>& items) {
  size_t i = 0;
  while (i < items.size()) {
    // A run of one mesh whose instances lie side by side in the buffer draws at once.
    // Clipped ones draw together within the box round all their boxes.
    size_t end = i + 1;
    Occluder::Box clip = items[i].clip.box;
    while (end < items.size() && items[end].mesh == items[i].mesh &&
           items[end].instance == items[end - 1].instance + 1 &&
           items[end].clip.clipped == items[i].clip.clipped) {
      clip.low = glm::min(clip.low, items[end].clip.box.low);
      clip.high = glm::max(clip.high, items[end].clip.box.high);
      ++end;
    }
    if (items[i].clip.clipped) {
      const glm::ivec4 box = covers_.Scissor(clip);
      glEnable(GL_SCISSOR_TEST);
      glScissor(box.x, box.y, box.z, box.w);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    const GpuMesh& mesh = *items[i].mesh;
    mesh.Bind();
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    PointInstanceAttributes(items[i].instance);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount(), GL_UNSIGNED_SHORT, nullptr,
                            static_cast<GLsizei>(end - i));
    ++stats_.drawCalls;
    stats_.triangles += mesh.indexCount() / 3 * static_cast<int>(end - i);
    i = end;
  }
  glDisable(GL_SCISSOR_TEST);
}

// The instance attributes of the bound mesh, from instance `first` on.
void SceneRenderer::PointInstanceAttributes(uint32_t first) {
  const GLsizei stride = sizeof(Instance);
  const size_t base = static_cast<size_t>(first) * sizeof(Instance);
  for (int c = 0; c < 4; ++c) {
    glVertexAttribPointer(
        static_cast<GLuint>(kInstanceAttribute + c), 4, GL_FLOAT, GL_FALSE, stride,
        BufferOffset(base + offsetof(Instance, model) + 16 * static_cast<size_t>(c)));
  }
  for (int c = 0; c < 3; ++c) {
    glVertexAttribPointer(
        static_cast<GLuint>(kInstanceAttribute + 4 + c), 3, GL_FLOAT, GL_FALSE, stride,
        BufferOffset(base + offsetof(Instance, normal) + 12 * static_cast<size_t>(c)));
  }
  glVertexAttribPointer(kInstanceAttribute + 7, 4, GL_FLOAT, GL_FALSE, stride,
                        BufferOffset(base + offsetof(Instance, color)));
  glVertexAttribPointer(kInstanceAttribute + 8, 1, GL_FLOAT, GL_FALSE, stride,
                        BufferOffset(base + offsetof(Instance, lit)));
}

void SceneRenderer::DrawBlobs(const glm::mat4& viewProjection) {
  if (blobs_.empty()) return;
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  glm::ivec4 box;
  if (!ShadowBox(viewProjection, blobs_, kFloorY, {viewport[2], viewport[3]}, box)) return;
  glEnable(GL_SCISSOR_TEST);
  glScissor(box.x, box.y, box.z, box.w);
  GatherShadows(viewProjection);
  ShadeShadows();
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  stats_.drawCalls += 2;
}

// Gather: alpha only, the largest wins.
void SceneRenderer::GatherShadows(const glm::mat4& viewProjection) {
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
  glClearColor(0.f, 0.f, 0.f, 0.f);
  glClear(GL_COLOR_BUFFER_BIT);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendEquation(GL_MAX);
  blob_.Use();
  glUniformMatrix4fv(blobViewProjection_, 1, GL_FALSE, &viewProjection[0][0]);
  glUniform1f(blobFloor_, kFloorY);
  glBindBuffer(GL_ARRAY_BUFFER, blobBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(blobs_.size() * sizeof(glm::vec4)),
               blobs_.data(), GL_STREAM_DRAW);
  quad_.Bind();
  glVertexAttribPointer(kBlobAttribute, 4, GL_FLOAT, GL_FALSE, sizeof(glm::vec4), nullptr);
  glDrawElementsInstanced(GL_TRIANGLES, quad_.indexCount(), GL_UNSIGNED_SHORT, nullptr,
                          static_cast<GLsizei>(blobs_.size()));
}

// Shade: colour toward the shadow tint by the gathered amount, and in the same pass back to
// an opaque frame (the shade's own alpha is one).
void SceneRenderer::ShadeShadows() {
  glBlendEquation(GL_FUNC_ADD);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glBlendFuncSeparate(GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_ONE, GL_ZERO);
  glDisable(GL_DEPTH_TEST);
  shade_.Use();
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

void SceneRenderer::CollectParticles(const glm::vec3& right, const glm::vec3& up) {
  particleVertices_.clear();
  Engine::current().scene().LiveInOrder(ParticleSystem::all(), systems_);
  for (const ParticleSystem* system : systems_) {
    for (const Particle& p : system->particles()) {
      if (particleVertices_.size() / 4 >= kMaxParticleQuads) break;
      const float size = p.size;
      if (!(size > 0.f) || !(p.color.w > 0.f) || !std::isfinite(p.position.x)) continue;
      const float angle = glm::radians(p.rotation);
      const float c = std::cos(angle) * size * 0.5f;
      const float s = std::sin(angle) * size * 0.5f;
      const glm::vec3 du = right * c + up * s;
      const glm::vec3 dv = up * c - right * s;
      // Spinning particles are flakes (confetti); still ones are soft drops.
      const float square = system->spin.x != 0.f || system->spin.y != 0.f ? 1.f : 0.f;
      const glm::vec4 color = glm::clamp(p.color, 0.f, 1.f);
      particleVertices_.push_back({p.position - du - dv, {0, 0}, color, square});
      particleVertices_.push_back({p.position + du - dv, {1, 0}, color, square});
      particleVertices_.push_back({p.position + du + dv, {1, 1}, color, square});
      particleVertices_.push_back({p.position - du + dv, {0, 1}, color, square});
    }
  }
  stats_.particles = static_cast<int>(particleVertices_.size() / 4);
}

void SceneRenderer::DrawParticles(const glm::mat4& viewProjection) {
  if (particleVertices_.empty()) return;
  particle_.Use();
  glUniformMatrix4fv(particleViewProjection_, 1, GL_FALSE, &viewProjection[0][0]);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
  glBufferData(GL_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(particleVertices_.size() * sizeof(ParticleVertex)),
               particleVertices_.data(), GL_STREAM_DRAW);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(particleVertices_.size() / 4 * 6),
                 GL_UNSIGNED_SHORT, nullptr);
  ++stats_.drawCalls;
}

void SceneRenderer::DrawSky() {
  // Until the scene's shaders are built (after the first frame), the clear's horizon alone.
  if (!prepared_) return;
  sky_.Use();
  glBindVertexArray(emptyVao_);
  glDepthMask(GL_FALSE);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glDepthMask(GL_TRUE);
  ++stats_.drawCalls;
}

// Drawn first, with no depth test: everything opaque then simply covers it, and it is not
// drawn at all in the rows below the sky that the floors cover from side to side.
void SceneRenderer::DrawSkyUnder() {
  const glm::ivec2 size(Engine::current().screenWidth(), Engine::current().screenHeight());
  const int from = skyRows_.FirstUncovered(static_cast<int>(kSkyFrom * static_cast<float>(size.y)));
  stats_.skyFrom = from;
  if (from >= size.y) return;
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, from, size.x, size.y - from);
  DrawSky();
  glDisable(GL_SCISSOR_TEST);
}

void SceneRenderer::Draw() {
  stats_ = Stats{};
  ClearFrame();
  Camera* camera = Camera::main();
  if (!camera) {
    DrawSky();
    return;
  }
  const glm::mat4 view = camera->viewMatrix();
  const glm::mat4 viewProjection = camera->projectionMatrix() * view;
  const glm::vec3 eye = camera->transform().position();
  const glm::vec3 light = LightDirection(FindLight());
  CollectFrame(*camera, view, viewProjection, eye);
  // A scene with nothing in it yet (the first frames) is the sky alone: the first frame needs
  // no shader at all.
  if ((ordered_.empty() && particleVertices_.empty()) || !Prepare()) {
    DrawSky();
    return;
  }
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ordered_.size() * sizeof(Instance)),
               ordered_.data(), GL_STREAM_DRAW);
  DrawSkyUnder();
  DrawOpaque(viewProjection, eye, light, camera->transform().forward());
  DrawBlobs(viewProjection);
  DrawTransparent();
  DrawParticlePass(viewProjection);
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

void SceneRenderer::ClearFrame() {
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glClearDepthf(1.0f);
  glClearStencil(0);
  glClearColor(kSkyHorizon.x, kSkyHorizon.y, kSkyHorizon.z, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void SceneRenderer::CollectFrame(const Camera& camera, const glm::mat4& view,
                                 const glm::mat4& viewProjection, const glm::vec3& eye) {
  const glm::mat4 projection = camera.projectionMatrix();
  const Engine& engine = Engine::current();
  const glm::vec2 screen(static_cast<float>(engine.screenWidth()),
                         static_cast<float>(engine.screenHeight()));
  covers_.Begin(viewProjection, eye, screen);
  skyRows_.Begin(viewProjection, screen);
  Collect(view, projection[1][1] * 0.5f * static_cast<float>(engine.screenHeight()), eye);
  CollectParticles(camera.transform().right(), camera.transform().up());
}

void SceneRenderer::DrawOpaque(const glm::mat4& viewProjection, const glm::vec3& eye,
                               const glm::vec3& light, const glm::vec3& forward) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // The view flips Z (the world is left-handed), which flips every triangle's winding on screen.
  glFrontFace(GL_CW);
  lit_.Use();
  glUniformMatrix4fv(litViewProjection_, 1, GL_FALSE, &viewProjection[0][0]);
  glUniform3fv(litLight_, 1, &light.x);
  glUniform3fv(litCamera_, 1, &eye.x);
  glUniform3fv(litForward_, 1, &forward.x);
  glUniform2f(litFog_, kFogStart, kFogEnd);
  glUniform3fv(litFogColor_, 1, &kSkyHorizon.x);
  DrawItems(opaque_);
  glDisable(GL_CULL_FACE);
}

void SceneRenderer::DrawTransparent() {
  if (transparent_.empty()) return;
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  glEnable(GL_CULL_FACE);
  // Depth is written, so pieces of one flat shape lying on top of each other blend once.
  glDepthMask(GL_TRUE);
  lit_.Use();
  DrawItems(transparent_);
}

void SceneRenderer::DrawParticlePass(const glm::mat4& viewProjection) {
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  DrawParticles(viewProjection);
}

}  // namespace engine
