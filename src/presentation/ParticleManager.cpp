/*
 * Shows particle effects by name in coroutines. The StartParticle overloads start the matching
 * _StartParticle, which passes Effect a Placement telling it whether to set position and rotation.
 * Effect obtains an instance, places it, waits out its lifetime and gives it to the pool. The
 * manager, parent and instance are held by reference throughout, since each may be destroyed
 * during a wait.
 */
#include "presentation/ParticleManager.h"

#include <memory>

#include "core/Const.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/Objects.h"
#include "platform/assets/Template.h"
#include "platform/objects/Engine.h"
#include "platform/objects/Transform.h"

using engine::Ref;
using engine::Routine;
using engine::Transform;

void ParticleManager::Preload() {
  // Found or made now: the search of the whole scene is no cost a first burst should pay.
  ParticleManager* manager = Instance();
  auto& store = engine::Engine::current().Get<engine::AssetStore>();
  // One that cannot be loaded is told about where it is used, as before.
  std::string why;
  for (const char* name : kEffects) store.LoadTemplate(Const::PARTICLE_PATH + name, &why);
  if (!manager) return;
  for (const auto& [name, count] : kPrebuilt) {
    // The pool finds effects by this string, so it must be put together exactly as Effect does it.
    const std::string path = Const::PARTICLE_PATH + name;
    if (auto source = store.LoadTemplate(path, &why)) {
      manager->pool().Prebuild(path, *source, count);
    }
  }
}

EffectPool& ParticleManager::pool() {
  // Made on first use, because the pool needs the manager's game object as its owner.
  if (!pool_) pool_ = std::make_unique<EffectPool>(gameObject());
  return *pool_;
}

void ParticleManager::StartParticle(std::string obj, glm::vec3 pos, glm::quat rot, float time) {
  StartCoroutine(_StartParticle(std::move(obj), pos, rot, time));
}

void ParticleManager::StartParticle(std::string obj, glm::vec3 pos, float time) {
  StartCoroutine(_StartParticle(std::move(obj), pos, time));
}

void ParticleManager::StartParticle(std::string obj, glm::vec3 pos, float time, Transform* parent) {
  StartCoroutine(_StartParticle(std::move(obj), pos, time, parent));
}

void ParticleManager::StartParticle(std::string obj, float time, Transform* parent) {
  StartCoroutine(_StartParticle(std::move(obj), time, parent));
}

Routine ParticleManager::_StartParticle(std::string obj, glm::vec3 pos, glm::quat rot, float time) {
  return Effect(this, std::move(obj), pos, rot, time, false, {}, Placement::PositionRotation);
}

Routine ParticleManager::_StartParticle(std::string obj, glm::vec3 pos, float time) {
  return Effect(this, std::move(obj), pos, {}, time, false, {}, Placement::Position);
}

Routine ParticleManager::_StartParticle(std::string obj, glm::vec3 pos, float time,
                                        Transform* parent) {
  // `parented` is true even for a null parent, so a null one gives no effect here, whereas
  // LoadParticle takes null to mean the top level.
  return Effect(this, std::move(obj), pos, {}, time, true, parent, Placement::ParentedPosition);
}

Routine ParticleManager::_StartParticle(std::string obj, float time, Transform* parent) {
  return Effect(this, std::move(obj), {}, {}, time, true, parent, Placement::Parented);
}

Routine ParticleManager::LoadParticle(std::string path, PreLoader::ObjectAction act,
                                      Transform* parent) {
  // Whether a parent was asked for is noted now: after the load, an empty reference alone could
  // not tell a destroyed parent from none.
  return Load(std::move(path), std::move(act), parent != nullptr, parent);
}

// Names and references are taken by value because the routine goes on after its caller has
// returned.
Routine ParticleManager::Effect(Ref<ParticleManager> self, std::string obj, glm::vec3 pos,
                                glm::quat rot, float time, bool parented, Ref<Transform> parent,
                                Placement placement) {
  Ref<engine::GameObject> instance;
  const std::string path = Const::PARTICLE_PATH + obj;
  co_await engine::WaitForFixedUpdate{};
  // An effect with no lifetime is never given back, so it is built outright and leaves the pool's
  // waiting ones alone.
  if (time == 0) {
    co_await Load(
        path, [&instance](engine::GameObject* made) { instance = made; }, parented, parent);
  } else {
    co_await Take(self, path, instance, parented, parent);
  }
  if (engine::GameObject* made = instance.get()) {
    Transform& t = made->transform();
    if (placement != Placement::Parented) t.set_position(pos);
    if (placement == Placement::PositionRotation) t.set_rotation(rot);
  }
  // The lifetime starts one physics step after placement: a time of 2 means that step and then two
  // seconds.
  co_await engine::WaitForFixedUpdate{};
  co_await engine::WaitForSeconds{time};
  // The instance may already be gone, for example with its parent, and then there is nothing to
  // put away.
  if (time == 0 || !instance) co_return;
  if (self) {
    self->pool().Give(*instance, path);
  } else {
    // The pool belongs to the manager, so without one the effect can only be destroyed.
    engine::Destroy(instance.get());
  }
}

Routine ParticleManager::Take(Ref<ParticleManager> self, std::string path,
                              Ref<engine::GameObject>& out, bool parented, Ref<Transform> parent) {
  std::shared_ptr<const engine::Asset> asset;
  co_await PreLoader::AwaitAsset(path, engine::AssetKind::Template, asset);
  if (!asset || (parented && !parent)) co_return;
  // The cast relies on AwaitAsset leaving `asset` null for any kind but the one asked for.
  const auto& source = static_cast<const engine::Template&>(*asset);
  out = self ? self->pool().Take(path, source, parent.get())
             : engine::Instantiate(source, parent.get());
}

Routine ParticleManager::Load(std::string path, PreLoader::ObjectAction act, bool parented,
                              Ref<Transform> parent) {
  std::shared_ptr<const engine::Asset> asset;
  co_await PreLoader::AwaitAsset(std::move(path), engine::AssetKind::Template, asset);
  engine::GameObject* instance = nullptr;
  if (asset && (!parented || parent)) {
    auto tpl = std::static_pointer_cast<const engine::Template>(asset);
    instance = engine::Instantiate(*tpl, parent.get());
  }
  // Called with null as well, when the asset is missing or the parent has gone, so the caller
  // hears back either way.
  act(instance);
}
