/*
 * Implements the few actions of the shared look store: counting background changes, copying the
 * name pool, and listing the fields that loaded data can fill by name.
 */
#include "presentation/ResourceManager.h"

#include "platform/assets/FieldCodec.h"

void ResourceManager::ChangeBackground(engine::Component* /*cam*/) {
  ++counter;
}

// Replaces the whole working list, so names removed from usedName come back while names itself
// stays as it was.
void ResourceManager::ReloadName() {
  usedName = std::vector<std::string>(names.begin(), names.end());
}

// usedName, maxColor and counter are not listed here.
void ResourceManager::Reflect(engine::FieldList<ResourceManager>& f) {
  f.Field("color", &ResourceManager::color)
      .Field("names", &ResourceManager::names)
      .Field("CharacterMesh", &ResourceManager::CharacterMesh)
      .Field("CharacterMeshRender", &ResourceManager::CharacterMeshRender)
      .Field("EnemyMesh", &ResourceManager::EnemyMesh)
      .Field("EnemyMeshRender", &ResourceManager::EnemyMeshRender)
      .Field("HostageMesh", &ResourceManager::HostageMesh)
      .Field("HostageMeshRender", &ResourceManager::HostageMeshRender)
      .Field("hostageMaterial", &ResourceManager::hostageMaterial)
      .Field("clothMaterial", &ResourceManager::clothMaterial)
      .Field("hatMaterial", &ResourceManager::hatMaterial);
}
