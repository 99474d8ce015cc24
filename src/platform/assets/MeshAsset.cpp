/*
 * Turns mesh text into corners, triangle indices, a bounding box, and an optional cover and coarse
 * copy. Parse runs the readers in that order and stops at the first failure, whose reason ends up
 * in `error`. The target is filled along the way, so after a false result it may be half written
 * and should be dropped. The coarse copy goes through the same ReadMesh as the main mesh.
 */
#include "platform/assets/MeshAsset.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/assets/JsonText.h"

namespace engine {
namespace {

// Appends to `out`, which must therefore come in empty. Nine numbers give three corners; ten are
// refused. The entry named in an error counts single numbers in the flat list, not corners.
bool ReadTriples(const nlohmann::json& root, const char* key, std::vector<glm::vec3>& out,
                 std::string& error) {
  const auto it = root.find(key);
  if (it == root.end() || !it->is_array() || it->size() % 3 != 0) {
    error = std::string("\"") + key + "\" must be a list of numbers, three a corner";
    return false;
  }
  out.reserve(it->size() / 3);
  for (size_t i = 0; i < it->size(); i += 3) {
    glm::vec3 v;
    for (int k = 0; k < 3; ++k) {
      const nlohmann::json& n = (*it)[i + static_cast<size_t>(k)];
      if (!n.is_number() || !std::isfinite(n.get<double>())) {
        error = std::string("\"") + key + "\" entry " + std::to_string(i + k) +
                " is not a finite number";
        return false;
      }
      v[k] = n.get<float>();
    }
    out.push_back(v);
  }
  return true;
}

bool ReadBox(const nlohmann::json& cover, const char* key, glm::vec2& low, glm::vec2& high,
             std::string& error) {
  const auto it = cover.find(key);
  bool fine = it != cover.end() && it->is_array() && it->size() == 4;
  float v[4] = {0.f, 0.f, 0.f, 0.f};
  // `fine` guards the indexing: a missing key, a non-array or a wrong length skips the loop, and
  // the first bad entry ends it.
  for (size_t i = 0; fine && i < 4; ++i) {
    fine = (*it)[i].is_number() && std::isfinite((*it)[i].get<double>());
    if (fine) v[i] = (*it)[i].get<float>();
  }
  // Equal bounds are allowed, so [0, 0, 0, 0] is a valid box of no area.
  if (!fine || v[0] > v[2] || v[1] > v[3]) {
    error = std::string("\"cover\" needs \"") + key + "\": [low x, low y, high x, high y]";
    return false;
  }
  low = {v[0], v[1]};
  high = {v[2], v[3]};
  return true;
}

bool ReadCover(const nlohmann::json& root, MeshAsset::Cover& out, std::string& error) {
  out = MeshAsset::Cover{};
  const auto it = root.find("cover");
  if (it == root.end()) return true;
  // A cover that is no object yields the end iterator, so it fails with the same message as a
  // missing "z".
  const auto z = it->is_object() ? it->find("z") : it->end();
  if (z == it->end() || !z->is_number() || !std::isfinite(z->get<double>())) {
    error = "\"cover\" needs a finite \"z\"";
    return false;
  }
  out.z = z->get<float>();
  if (!ReadBox(*it, "solid", out.solidLow, out.solidHigh, error)) return false;
  if (!ReadBox(*it, "openings", out.openLow, out.openHigh, error)) return false;
  // Set last, so a cover that fails halfway is never marked present.
  out.present = true;
  return true;
}

bool ReadMesh(const nlohmann::json& root, MeshAsset& out, std::string& error) {
  if (!root.is_object()) {
    error = "a mesh is a JSON object";
    return false;
  }
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  if (!ReadTriples(root, "positions", positions, error)) return false;
  if (!ReadTriples(root, "normals", normals, error)) return false;
  if (normals.size() != positions.size()) {
    error = "\"normals\" and \"positions\" differ in length";
    return false;
  }
  // Keeps every index within uint16_t: with 65535 corners the highest index is 65534.
  if (positions.size() > std::numeric_limits<uint16_t>::max()) {
    error = "more corners than 65535";
    return false;
  }
  const auto indices = root.find("indices");
  if (indices == root.end() || !indices->is_array() || indices->size() % 3 != 0) {
    error = "\"indices\" must be a list of corner numbers, three a triangle";
    return false;
  }
  out.vertices.clear();
  out.indices.clear();
  for (size_t i = 0; i < positions.size(); ++i) {
    const float length = glm::length(normals[i]);
    // Normals are scaled to unit length, so (0, 0, 2) becomes (0, 0, 1). One too short to divide
    // by becomes straight up.
    const glm::vec3 n = length > 1e-6f ? normals[i] / length : glm::vec3(0.f, 1.f, 0.f);
    out.vertices.push_back({positions[i], n});
    // The box starts at the first corner rather than at zero; otherwise corners at x = 5 and x = 7
    // would give a box reaching back to 0.
    out.low = i == 0 ? positions[i] : glm::min(out.low, positions[i]);
    out.high = i == 0 ? positions[i] : glm::max(out.high, positions[i]);
  }
  out.indices.reserve(indices->size());
  for (const nlohmann::json& n : *indices) {
    // Checked at full width before narrowing, since 65536 cast to uint16_t would turn into corner
    // 0. Negative and fractional numbers fail the unsigned test.
    if (!n.is_number_unsigned() || n.get<uint64_t>() >= positions.size()) {
      error = "\"indices\" holds a number that is no corner";
      return false;
    }
    out.indices.push_back(static_cast<uint16_t>(n.get<uint64_t>()));
  }
  return true;
}

bool ReadCoarse(const nlohmann::json& root, MeshAsset& out, std::string& error) {
  const auto it = root.find("coarse");
  if (it == root.end()) return true;
  auto coarse = std::make_shared<MeshAsset>();
  // Calling ReadMesh alone means a "cover" or "coarse" inside the copy is ignored and nothing
  // recurses. It also refuses a non-object, which the search for "error" below relies on.
  if (!ReadMesh(*it, *coarse, error)) {
    error = "\"coarse\": " + error;
    return false;
  }
  const auto e = it->find("error");
  if (e == it->end() || !e->is_number() || !std::isfinite(e->get<double>()) ||
      e->get<double>() < 0.0) {
    error = "\"coarse\" needs its \"error\", a number not below zero";
    return false;
  }
  out.coarseError = e->get<float>();
  out.coarse = std::move(coarse);
  return true;
}

}  // namespace

bool MeshAsset::Parse(const std::string& text, MeshAsset& out, std::string& error) {
  nlohmann::json root;
  if (!ParseJsonText(text, root, error)) return false;
  // ReadCoarse leaves these alone when the key is absent, so a reused mesh would otherwise keep
  // its former copy.
  out.coarse.reset();
  out.coarseError = 0.f;
  return ReadMesh(root, out, error) && ReadCover(root, out.cover, error) &&
         ReadCoarse(root, out, error);
}

}  // namespace engine
