/*
 * Registers the enums and components of the physics module, 2D and 3D, under text names with the
 * engine's type system.
 */
#include "engine/core/type_info_impl.h"
#include "engine/physics/physics.h"

namespace engine {

void RegisterPhysicsTypes() {
    // Each name is paired with its enumerator, so reordering the enum does not change what a name
    // means. The combined values such as FreezeAll have names of their own beside the single axes.
    RegisterEnum<RigidbodyConstraints>({
        {"None", RigidbodyConstraints::None},
        {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
        {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
        {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
        {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
        {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
        {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
        {"FreezePosition", RigidbodyConstraints::FreezePosition},
        {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
        {"FreezeAll", RigidbodyConstraints::FreezeAll},
    });
    RegisterEnum<RigidbodyType2D>({
        {"Dynamic", RigidbodyType2D::Dynamic},
        {"Kinematic", RigidbodyType2D::Kinematic},
        {"Static", RigidbodyType2D::Static},
    });
    // The name is a separate string, so renaming a class in code leaves its registered name as it
    // was until the string is changed too.
    TypeRegistry::Register<BoxCollider>("BoxCollider");
    TypeRegistry::Register<SphereCollider>("SphereCollider");
    TypeRegistry::Register<CapsuleCollider>("CapsuleCollider");
    TypeRegistry::Register<MeshCollider>("MeshCollider");
    TypeRegistry::Register<WheelCollider>("WheelCollider");
    TypeRegistry::Register<Rigidbody>("Rigidbody");
    TypeRegistry::Register<BoxCollider2D>("BoxCollider2D");
    TypeRegistry::Register<CircleCollider2D>("CircleCollider2D");
    TypeRegistry::Register<Rigidbody2D>("Rigidbody2D");
}

}  // namespace engine
