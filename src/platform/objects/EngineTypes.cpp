#include "platform/animation/Animator.h"
#include "platform/animation/FabrikSolver.h"
#include "platform/audio/AudioSource.h"
#include "platform/objects/Transform.h"
#include "platform/objects/TypeRegistry.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CollisionGroup.h"
#include "platform/physics/ConeTwistJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputBlocker.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace engine {

// Every engine component a template may name.
void RegisterEngineTypes(TypeRegistry& types) {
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
  types.Register<Light>("Light");
}

}  // namespace engine
