#pragma once
// dynamic_cast<T*> from a component, remembered per dynamic type.
//
// Component look-ups (GetComponent, the UI tree walks, FindObjectsOfType)
// cast every component they pass. A failed dynamic_cast walks the class
// hierarchy and compares type names as strings, which made the casts the
// largest single cost of a frame. Whether (and at which offset) a dynamic
// type converts to T never changes, so the answer is kept in a small
// per-thread table keyed by the dynamic type's type_info; a set taken by
// other types is simply recomputed with dynamic_cast, so the table only
// ever changes the speed of a cast, never its result.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "engine/core/component.h"

namespace engine::detail {

template <class T>
T* ComponentCast(Component* c) {
    using U = std::remove_cv_t<T>;
    if (!c) return nullptr;
    if constexpr (std::is_base_of_v<U, Component>) {
        return c;
    } else {
        struct Slot {
            const std::type_info* type;
            std::ptrdiff_t offset;
        };
        constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
        constexpr unsigned kBits = 7;
        // Two ways per set: two types that fall on the same set (a tree walk
        // passing both in turn) keep their answers instead of evicting each other.
        thread_local Slot slots[1u << kBits][2] = {};
        const std::type_info* type = &typeid(*c);
        const auto key = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(type) >> 3);
        Slot* set = slots[(key * 0x9E3779B97F4A7C15ull) >> (64 - kBits)];
        std::ptrdiff_t offset;
        if (set[0].type == type) {
            offset = set[0].offset;
        } else if (set[1].type == type) {
            offset = set[1].offset;
        } else {
            U* t = dynamic_cast<U*>(c);
            offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : kNone;
            set[1] = set[0];
            set[0] = {type, offset};
        }
        if (offset == kNone) return nullptr;
        return reinterpret_cast<U*>(reinterpret_cast<char*>(c) + offset);
    }
}

template <class T>
const T* ComponentCast(const Component* c) {
    return ComponentCast<T>(const_cast<Component*>(c));
}

}  // namespace engine::detail
