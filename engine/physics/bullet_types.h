#pragma once
// Bullet-side records of the 3D world. Internal to engine/physics: only its
// .cpp files include this (Bullet's headers are large).
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/core/math/math.h"

namespace engine {

class Collider;
class Rigidbody;
class PhysicsWorld;
struct PhysicsBody;

inline btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
inline btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z()),
            static_cast<float>(q.w())};
}

/// A built shape, with the triangle data a mesh shape points into.
struct PhysicsShape {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> mesh;
};

/// Tags in btCollisionObject::getUserIndex() saying what the user pointer is.
enum : int { kPartObject = 1, kBodyObject = 2, kQueryObject = 3 };

/// One collider in the world: either its own collision object (static
/// geometry, and triggers, which never join a compound so that they cannot
/// push), or a child of its body's compound shape.
struct PhysicsPart {
    Collider* collider = nullptr;
    PhysicsBody* owner = nullptr;
    PhysicsShape shape;
    std::unique_ptr<btCollisionObject> object;          ///< own object; null for compound children
    int childIndex = -1;                                ///< index in the owner's compound
    btTransform relative = btTransform::getIdentity();  ///< pose in the owner's frame
    uint32_t version = 0;                               ///< transform version last synced
    Vector3 scale;                                      ///< world scale the shape was built for
    bool movable = false;                               ///< shape built for a body's compound
    size_t index = 0;                                   ///< slot in the world's part list
};

struct PhysicsBody {
    Rigidbody* rb = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    std::vector<PhysicsPart*> solids;    ///< compound children, by child index
    std::vector<PhysicsPart*> triggers;  ///< trigger colliders that follow this body
    uint32_t version = 0;
    bool writeBackOnce = false;  ///< a kinematic move to report after the step
    btVector3 preStepVelocity{0, 0, 0};
    size_t index = 0;
};

}  // namespace engine
