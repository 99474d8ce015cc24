#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/objects/Ref.h"
#include "platform/render/GpuMesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMesh.h"
#include "platform/render/SceneCovers.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/ShapeMeshCache.h"
#include "platform/render/SkyRows.h"

namespace engine {

class Camera;
class Light;
class ParticleSystem;

// Draws the 3D scene as the main camera sees it: a sky, the mesh renderers in lit or flat
// colour under one directional light, soft shadows on the floor under the ones that cast them,
// the transparent ones back to front, then the particles as quads facing the camera.
class SceneRenderer {
 public:
  // The floor the blob shadows lie on.
  static constexpr float kFloorY = 0.001f;

  struct Stats {
    int drawCalls = 0;
    int opaque = 0;
    int transparent = 0;
    int shadows = 0;
    int particles = 0;
    // Things behind a cover: drawn only where they can show, or left out for being hidden.
    int clipped = 0;
    int hidden = 0;
    // Of the meshes, not the shadows, particles or sky.
    int triangles = 0;
    // The lowest row of the screen the sky was drawn down to (GL's rows, from the bottom).
    int skyFrom = 0;
  };

  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Buffers and meshes. The shaders are built by Prepare, or by the first frame that needs
  // them: a frame with nothing in the scene is the clear's horizon colour and needs none, so a
  // launch shows its first frame without waiting for the GL's compiler.
  void Init(GlslDialect dialect);
  // Builds the shaders once; when the GL cannot run them, the log says why and the frame is
  // the clear's horizon colour alone.
  bool Prepare();
  bool prepared() const { return prepared_; }
  // Into the bound target; the camera's aspect follows the screen size.
  void Draw();
  // A frame in which nothing of the scene can be seen: no drawing, and stats of nothing.
  void Skip() { stats_ = Stats{}; }
  const Stats& stats() const { return stats_; }

  // Where the light comes from (unit length, pointing toward the light): from the light's
  // forward axis, or a default from above and behind the camera's left.
  static glm::vec3 LightDirection(const Light* light);

 private:
  struct Instance {
    glm::mat4 model;
    glm::vec3 normal[3];
    glm::vec4 color;
    float lit;
  };
  struct Item {
    const GpuMesh* mesh;
    float depth;
    uint32_t instance;
    SceneCovers::Clip clip;
  };
  struct Bounds {
    glm::vec3 center;
    glm::vec3 half;
  };
  struct ParticleVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 color;
    float square;
  };

  const GpuMesh& Mesh(PrimitiveMesh kind, float capsuleStraight, MeshDetail detail,
                      int endFacing = 0);
  const GpuMesh& PrimitiveFor(const MeshRenderer::Placement& place, float depth, float focalPixels,
                              const glm::vec3& eye);
  // A mesh asset, or its coarse copy where that strays from it by under a pixel at the nearest
  // corner of its box in the world (`center` ± `half`).
  static const std::shared_ptr<const MeshAsset>& ShapeFor(
      const std::shared_ptr<const MeshAsset>& shape, const glm::mat4& model, const glm::mat4& view,
      const glm::vec3& center, const glm::vec3& half, float focalPixels);
  // How far ahead of the eye the nearest corner of a box in the world lies.
  static float NearestDepth(const glm::mat4& view, const glm::vec3& center, const glm::vec3& half);
  static MeshDetail Detail(PrimitiveMesh kind, const glm::mat4& model, float depth,
                           float focalPixels);
  // `focalPixels`: how many pixels one unit at distance one spans on screen.
  void Collect(const glm::mat4& view, float focalPixels, const glm::vec3& eye);
  void CollectOne(const MeshRenderer& r, const MeshRenderer::Placement& place,
                  const glm::mat4& view, float focalPixels, const glm::vec3& eye);
  static Instance InstanceOf(const MeshRenderer& r, const glm::mat4& model);
  // A soft shadow on the floor under a caster standing at `at`, unless it is below the floor.
  void AddShadow(const glm::vec3& at, const glm::vec3& half);
  void SortItems();
  void OrderInstances();
  void CollectFrame(const Camera& camera, const glm::mat4& view, const glm::mat4& viewProjection,
                    const glm::vec3& eye);
  // Drops what the covers hide wholly and clips what they hide in part.
  void ClipBehindCovers(std::vector<Item>& items);
  void CollectParticles(const glm::vec3& right, const glm::vec3& up);
  bool BuildPrograms(std::string& error);
  void DrawItems(const std::vector<Item>& items);
  void PointInstanceAttributes(uint32_t first);
  void DrawSky();
  void DrawSkyUnder();
  void ClearFrame();
  void DrawOpaque(const glm::mat4& viewProjection, const glm::vec3& eye, const glm::vec3& light,
                  const glm::vec3& forward);
  void DrawTransparent();
  void DrawParticlePass(const glm::mat4& viewProjection);
  void DrawBlobs(const glm::mat4& viewProjection);
  void GatherShadows(const glm::mat4& viewProjection);
  void ShadeShadows();
  void DrawParticles(const glm::mat4& viewProjection);
  Light* FindLight();

  GlslDialect dialect_ = GlslDialect::Gl33Core;
  bool prepared_ = false;
  bool failed_ = false;
  ShaderProgram sky_;
  ShaderProgram lit_;
  ShaderProgram blob_;
  ShaderProgram shade_;
  ShaderProgram particle_;
  int litViewProjection_ = -1;
  int litLight_ = -1;
  int litCamera_ = -1;
  int litForward_ = -1;
  int litFog_ = -1;
  int litFogColor_ = -1;
  int blobViewProjection_ = -1;
  int blobFloor_ = -1;
  int particleViewProjection_ = -1;

  std::map<int, std::unique_ptr<GpuMesh>> meshes_;
  ShapeMeshCache shapes_;
  GpuMesh quad_;
  const GpuMesh* plane_ = nullptr;
  unsigned int emptyVao_ = 0;
  unsigned int instanceBuffer_ = 0;
  unsigned int blobBuffer_ = 0;
  unsigned int particleVao_ = 0;
  unsigned int particleBuffer_ = 0;
  unsigned int particleIndices_ = 0;

  std::vector<Instance> instances_;
  std::vector<Bounds> bounds_;
  SceneCovers covers_;
  SkyRows skyRows_;
  std::vector<Instance> ordered_;
  std::vector<Item> opaque_;
  std::vector<Item> transparent_;
  std::vector<glm::vec4> blobs_;  // x, z, radius, alpha
  std::vector<ParticleSystem*> systems_;
  std::vector<ParticleVertex> particleVertices_;
  Ref<Light> light_;
  uint64_t lightSearchFrame_ = 0;
  Stats stats_;
};

}  // namespace engine
