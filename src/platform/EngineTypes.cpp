/*
 * Fills a TypeRegistry with the engine's component types, pairing each C++ class with the string
 * it is registered under. The function keeps no state: it makes one Register call per type on the
 * registry passed in, so the caller decides which registry gets the types and when. In each call
 * the string repeats the class name exactly.
 */
#include "platform/Animator.h"
#include "platform/AudioSource.h"
#include "platform/BoxCollider.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/CapsuleCollider.h"
#include "platform/CollisionGroup.h"
#include "platform/ConeTwistJoint.h"
#include "platform/FabrikSolver.h"
#include "platform/HingeJoint.h"
#include "platform/Image.h"
#include "platform/InputBlocker.h"
#include "platform/MeshRenderer.h"
#include "platform/ParticleSystem.h"
#include "platform/RectTransform.h"
#include "platform/Rigidbody.h"
#include "platform/Slider.h"
#include "platform/SphereCollider.h"
#include "platform/Text.h"
#include "platform/Toggle.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"

namespace engine {

// Every engine component a template may name.
void RegisterEngineTypes(TypeRegistry& types) {
  // The name is a separate literal, so renaming a C++ class leaves its registered name as it was.
  // Templates find types by these strings, so changing one breaks the templates that use it.
  types.Register<Transform>("Transform");
  types.Register<Camera>("Camera");
  types.Register<RectTransform>("RectTransform");
  types.Register<Canvas>("Canvas");
  types.Register<Text>("Text");
  types.Register<Image>("Image");
  types.Register<Button>("Button");
  types.Register<Toggle>("Toggle");
  types.Register<Slider>("Slider");
  types.Register<InputBlocker>("InputBlocker");
  types.Register<Animator>("Animator");
  types.Register<ParticleSystem>("ParticleSystem");
  types.Register<AudioSource>("AudioSource");
  types.Register<FabrikSolver>("FabrikSolver");
  types.Register<BoxCollider>("BoxCollider");
  types.Register<SphereCollider>("SphereCollider");
  types.Register<CapsuleCollider>("CapsuleCollider");
  types.Register<CollisionGroup>("CollisionGroup");
  types.Register<Rigidbody>("Rigidbody");
  types.Register<HingeJoint>("HingeJoint");
  types.Register<ConeTwistJoint>("ConeTwistJoint");
  types.Register<MeshRenderer>("MeshRenderer");
}

}  // namespace engine
