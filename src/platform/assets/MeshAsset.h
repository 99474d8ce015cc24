#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Asset.h"

namespace engine {

// A triangle mesh made by the content tools (a wall with its openings cut out), read from
// "positions", "normals" (three numbers a corner each) and "indices" (three a triangle).
struct MeshAsset : public Asset {
  static constexpr AssetKind kKind = AssetKind::Mesh;
  MeshAsset() : Asset(kKind) {}

  struct Corner {
    glm::vec3 position{0.f};
    glm::vec3 normal{0.f, 1.f, 0.f};
  };
  std::vector<Corner> vertices;
  // Three corners a triangle, counter-clockwise seen from the side its normals face.
  std::vector<uint16_t> indices;
  // The box round every corner, in the mesh's own space.
  glm::vec3 low{0.f};
  glm::vec3 high{0.f};

  // A flat face at `z` looking toward +Z, solid over the box `solidLow`..`solidHigh` in X and Y
  // but for the openings, which all lie within `openLow`..`openHigh`. Drawn opaque, it hides
  // whatever lies behind it outside its openings, so the renderer need not draw there. Read from
  // an optional "cover": {"z": z, "solid": [x0, y0, x1, y1], "openings": [x0, y0, x1, y1]}.
  struct Cover {
    bool present = false;
    float z = 0.f;
    glm::vec2 solidLow{0.f};
    glm::vec2 solidHigh{0.f};
    glm::vec2 openLow{0.f};
    glm::vec2 openHigh{0.f};
  };
  Cover cover;

  // The same mesh followed less closely, by up to `coarseError` in its own units, for where
  // the difference stays under a pixel. Read from an optional "coarse": a mesh of its own (no
  // cover, no coarse copy) with its "error".
  std::shared_ptr<const MeshAsset> coarse;
  float coarseError = 0.f;

  // False, with the reason, when the text is no mesh: numbers missing or not finite, an
  // index past the corners, more corners than a 16-bit index reaches, a
  // cover whose boxes are no boxes.
  static bool Parse(const std::string& text, MeshAsset& out, std::string& error);
};

}  // namespace engine
