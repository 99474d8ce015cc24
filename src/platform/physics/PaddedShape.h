#pragma once

#include <btBulletCollisionCommon.h>

#include <memory>

namespace engine {

// Collider shapes for a place in a group's compound. Inside a compound, Bullet looks at a child
// only while the other shape is within the child's box; these boxes reach further on every side
// by the shape's own contact breaking threshold, so a child is looked at for as long as Bullet
// could find a contact for it as an object of its own. Contacts, rays, margins and the threshold
// stay the plain shape's.
std::unique_ptr<btCollisionShape> MakePaddedBox(const btVector3& halfExtents);
std::unique_ptr<btCollisionShape> MakePaddedSphere(btScalar radius);
// axis: 0, 1 or 2 (X, Y, Z).
std::unique_ptr<btCollisionShape> MakePaddedCapsule(int axis, btScalar radius, btScalar height);

}  // namespace engine
