/*
 * Reaches the owning object, and through it the scene and its routine scheduler, so gameObject_
 * must be set before any of these calls. Routines are filed under the component's id key, which
 * lets StopAllCoroutines find them without their handles.
 */
#include "platform/objects/Component.h"

#include "platform/objects/Scene.h"
#include "platform/objects/Transform.h"
#include "platform/routines/RoutineScheduler.h"

namespace engine {

Transform& Component::transform() const {
  return gameObject_->transform();
}
const std::string& Component::name() const {
  return gameObject_->name();
}
const std::string& Component::tag() const {
  return gameObject_->tag();
}
bool Component::CompareTag(const std::string& tag) const {
  return gameObject_->CompareTag(tag);
}

void Component::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Set before the scene is told, so isActiveAndEnabled already gives the new answer there.
  enabled_ = enabled;
  gameObject_->scene().OnEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_->activeInHierarchy() && !destroying_;
}

// Returns an empty handle, with the routine never started, when refused. Only the object's
// activity is checked: a disabled component on an active object can still start one.
RoutineHandle Component::StartCoroutine(Routine routine) {
  // Like a hidden object's behaviour, an inactive one cannot run routines.
  if (!gameObject_->activeInHierarchy() || destroying_) return {};
  return gameObject_->scene().routines().Start(id().key(), std::move(routine));
}

void Component::StopCoroutine(RoutineHandle handle) {
  gameObject_->scene().routines().Stop(handle);
}

void Component::StopAllCoroutines() {
  gameObject_->scene().routines().StopAllOwnedBy(id().key());
}

}  // namespace engine
