/*
 * Keeps finished particle effects under a switched-off holder object and hands them out again by
 * path. Take pops a waiting effect or builds one, restores its placement and moves it to the
 * wanted parent; Give moves it back under the holder. The first instance built for a path decides
 * whether that kind can be kept, and the answer holds for later ones.
 */
#include "presentation/EffectPool.h"

#include "platform/assets/Objects.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Scene.h"
#include "platform/objects/Transform.h"
#include "platform/particles/ParticleSystem.h"

using engine::GameObject;
using engine::Transform;

EffectPool::EffectPool(GameObject& owner) : owner_(&owner) {}

Transform* EffectPool::holder() {
  // Made on first need, and again if it was destroyed. The result is null once the owner is gone,
  // which callers must check.
  if (!holder_ && owner_) {
    GameObject& made = engine::CreateGameObject("EffectPool", &owner_->transform());
    // The effects' own active flags are left alone: the holder being off keeps them off, and
    // moving them under an active parent switches them on.
    made.SetActive(false);
    made.set_hidden(true);
    holder_ = &made;
  }
  return holder_ ? &holder_->transform() : nullptr;
}

bool EffectPool::Keepable(const GameObject& effect) {
  // A particle system starts over from nothing each time it is switched on; one that destroys
  // its object when done would take a part of the kept effect with it.
  for (engine::Component* c : effect.GetComponentsInChildren<engine::Component>(true)) {
    if (dynamic_cast<Transform*>(c)) continue;
    auto* system = dynamic_cast<engine::ParticleSystem*>(c);
    if (!system || system->stopAction != engine::ParticleStopAction::None) return false;
  }
  return true;
}

GameObject* EffectPool::Build(const engine::Template& source, Kind& kind) {
  GameObject* made = engine::Instantiate(source, holder());
  if (!made) return nullptr;
  if (!kind.known) {
    kind.known = true;
    kind.keepable = Keepable(*made);
    const Transform& t = made->transform();
    // Read from the first instance before anyone moves it; Take puts these values back on every
    // reuse.
    kind.position = t.localPosition();
    kind.rotation = t.localRotation();
    kind.scale = t.localScale();
  }
  if (!kind.keepable) {
    engine::DestroyImmediate(made);
    return nullptr;
  }
  return made;
}

GameObject* EffectPool::Waiting(Kind& kind) {
  while (!kind.waiting.empty()) {
    GameObject* kept = kind.waiting.back().get();
    // Popped before it is tested, so entries whose object has been destroyed drop out of the list
    // here.
    kind.waiting.pop_back();
    if (kept) return kept;
  }
  return nullptr;
}

void EffectPool::Prebuild(const std::string& path, const engine::Template& source, int count) {
  if (!holder()) return;
  Kind& kind = kinds_[path];
  while (static_cast<int>(kind.waiting.size()) < count) {
    GameObject* made = Build(source, kind);
    // The list would not grow after a failed build, so going on would loop forever.
    if (!made) return;
    kind.waiting.emplace_back(made);
  }
}

GameObject* EffectPool::Take(const std::string& path, const engine::Template& source,
                             Transform* parent) {
  if (!holder()) return engine::Instantiate(source, parent);
  Kind& kind = kinds_[path];
  GameObject* effect = Waiting(kind);
  if (!effect && (!kind.known || kind.keepable)) effect = Build(source, kind);
  // Build also returns null when it has just found the kind unkeepable, so `known` is read again
  // here: such an effect is built straight under the parent, while a failed build gives null.
  if (!effect) return kind.known && !kind.keepable ? engine::Instantiate(source, parent) : nullptr;
  effect->scene().Recycle(*effect);
  Transform& t = effect->transform();
  t.set_localPosition(kind.position);
  t.set_localRotation(kind.rotation);
  t.set_localScale(kind.scale);
  // Last among the parent's children and switched on there, as a newly built one would be.
  t.SetParent(parent, false);
  return effect;
}

void EffectPool::Give(GameObject& effect, const std::string& path) {
  if (effect.destroyQueued()) return;
  auto kind = kinds_.find(path);
  if (kind == kinds_.end() || !kind->second.keepable || !holder()) {
    engine::Destroy(&effect);
    return;
  }
  // Switched off under the holder: its particle systems stop and let their particles go.
  effect.transform().SetParent(holder(), false);
  kind->second.waiting.emplace_back(&effect);
}

size_t EffectPool::waiting(const std::string& path) const {
  auto kind = kinds_.find(path);
  if (kind == kinds_.end()) return 0;
  size_t count = 0;
  for (const auto& kept : kind->second.waiting) count += kept ? 1 : 0;
  return count;
}
