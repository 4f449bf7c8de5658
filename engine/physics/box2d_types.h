#pragma once
// Box2D-side records of the 2D world; internal to engine/physics.
#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <memory>
#include <vector>

#include "engine/core/math/math.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
struct PhysicsBody2D;

inline b2Vec2 ToB2(Vector2 v) {
    return {v.x, v.y};
}
inline Vector2 FromB2(const b2Vec2& v) {
    return {v.x, v.y};
}

struct PhysicsShape2D {
    b2PolygonShape polygon;
    b2CircleShape circle;
    bool isCircle = false;
    [[nodiscard]] const b2Shape* shape() const {
        return isCircle ? static_cast<const b2Shape*>(&circle) : static_cast<const b2Shape*>(&polygon);
    }
};

struct PhysicsPart2D {
    Collider2D* collider = nullptr;
    PhysicsBody2D* owner = nullptr;
    b2Body* body = nullptr;  ///< the b2Body holding the fixture (own static body or the owner's)
    b2Fixture* fixture = nullptr;
    bool ownBody = false;
    uint32_t version = 0;
    Vector2 scale;             ///< world scale the shape was built for
    b2Vec2 relPosition{0, 0};  ///< shape frame in the owner's body frame
    float relAngle = 0.0f;
    size_t index = 0;
};

struct PhysicsBody2D {
    Rigidbody2D* rb = nullptr;
    b2Body* body = nullptr;
    std::vector<PhysicsPart2D*> parts;
    uint32_t version = 0;
    bool writeBackOnce = false;
    size_t index = 0;
};

}  // namespace engine
