#pragma once
// Engine objects carry an id with a generation. A `Ref<T>` holds only the id,
// so it reads as null once its object is destroyed, whoever destroyed it.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/assert.h"

namespace engine {

struct ObjectId {
    uint32_t index = 0;       ///< slot in the registry; 0 is never used
    uint32_t generation = 0;  ///< bumped every time the slot is reused

    [[nodiscard]] constexpr bool valid() const { return index != 0; }
    /// The id as one number (index above, generation below): for tables keyed by id.
    [[nodiscard]] constexpr uint64_t key() const { return (static_cast<uint64_t>(index) << 32) | generation; }
    friend constexpr bool operator==(ObjectId a, ObjectId b) = default;
};

struct ObjectIdHash {
    size_t operator()(ObjectId id) const noexcept { return std::hash<uint64_t>()(id.key()); }
};

class Object;

/// Process-wide table from ids to live objects. Main-thread only.
class ObjectRegistry {
public:
    static ObjectId Register(Object* obj);
    static void Unregister(ObjectId id);
    [[nodiscard]] static Object* Resolve(ObjectId id) noexcept {
        if (id.index == 0 || id.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[id.index];
        return s.generation == id.generation ? s.object : nullptr;
    }
    [[nodiscard]] static size_t LiveCount();

private:
    struct Slot {
        Object* object;
        uint32_t generation;
        /// While the slot is free: the next free slot (0: none). The free slots form a stack
        /// through the table itself, so freeing an id writes only its own slot.
        uint32_t nextFree;
    };
    static std::vector<Slot> slots_;
    static uint32_t freeHead_;
};

/// Base of scene objects, components and assets.
class Object {
public:
    Object() : id_(ObjectRegistry::Register(this)) {}
    /// A copy is a new object with an id of its own.
    Object(const Object&) : id_(ObjectRegistry::Register(this)) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { ObjectRegistry::Unregister(id_); }

    [[nodiscard]] ObjectId id() const noexcept { return id_; }
    [[nodiscard]] int GetInstanceID() const noexcept { return static_cast<int>(id_.index); }
    [[nodiscard]] virtual std::string GetName() const { return {}; }

private:
    ObjectId id_;
};

/// Weak handle to an engine object; null when empty or when the object is gone.
template <class T>
class Ref {
public:
    constexpr Ref() = default;
    constexpr Ref(std::nullptr_t) {}  // NOLINT: reads like a pointer
    Ref(T* obj) : id_(obj ? static_cast<const Object*>(obj)->id() : ObjectId{}) {}  // NOLINT
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}  // NOLINT: derived to base

    [[nodiscard]] T* get() const noexcept {
        // The registry only ever holds objects of the type the id was made from.
        return static_cast<T*>(static_cast<Object*>(ObjectRegistry::Resolve(id_)));
    }
    T* operator->() const noexcept {
        T* p = get();
        ENGINE_ASSERT(p,
                      "Ref dereferenced after its object is gone (or while empty); test it for null first");
        return p;
    }
    T& operator*() const noexcept {
        T* p = get();
        ENGINE_ASSERT(p,
                      "Ref dereferenced after its object is gone (or while empty); test it for null first");
        return *p;
    }
    explicit operator bool() const noexcept { return get() != nullptr; }
    operator T*() const noexcept { return get(); }  // NOLINT: reads like a pointer

    /// Typed view of the same object, null when it is not a U.
    template <class U>
    [[nodiscard]] Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }
    [[nodiscard]] ObjectId id() const noexcept { return id_; }
    void reset() { id_ = {}; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    ObjectId id_;
};

}  // namespace engine
