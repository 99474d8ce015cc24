#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "core/SingletonComponent.h"
#include "platform/objects/FieldList.h"

// Holds the look resources the scene assigns: colours, a name pool, meshes and renderers for
// characters, enemies and hostages, and material colours. It only copies the name pool and
// counts background changes.
class ResourceManager : public SingletonComponent<ResourceManager> {
 public:
  static constexpr const char* kTypeName = "ResourceManager";
  using Refs = std::vector<engine::Ref<engine::Component>>;

  std::vector<glm::vec4> color;
  std::vector<std::string> usedName;
  std::vector<std::string> names;
  Refs CharacterMesh;
  Refs CharacterMeshRender;
  Refs EnemyMesh;
  Refs EnemyMeshRender;
  Refs HostageMesh;
  Refs HostageMeshRender;
  std::vector<glm::vec4> hostageMaterial;
  std::vector<glm::vec4> clothMaterial;
  std::vector<glm::vec4> hatMaterial;
  int32_t maxColor = 5;
  int32_t counter = 0;

  // The camera is accepted for the callers' sake; nothing about it changes.
  void ChangeBackground(engine::Component* cam);
  void ReloadName();

  static void Reflect(engine::FieldList<ResourceManager>& f);
};
