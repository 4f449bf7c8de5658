/*
 * Hands out slots of one shared table as object ids, reusing freed slots last in, first out before
 * growing the table.
 */
#include "engine/core/object.h"

#include <cassert>

namespace engine {

// Slot 0 is a placeholder, which lets index 0 mean both an empty id and the end of the free list.
std::vector<ObjectRegistry::Slot> ObjectRegistry::slots_{Slot{nullptr, 1, 0}};
uint32_t ObjectRegistry::freeHead_ = 0;

ObjectId ObjectRegistry::Register(Object* obj) {
    uint32_t index = freeHead_;
    if (index != 0) {
        freeHead_ = slots_[index].nextFree;
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.push_back(Slot{nullptr, 1, 0});
    }
    slots_[index].object = obj;
    return ObjectId{index, slots_[index].generation};
}

void ObjectRegistry::Unregister(ObjectId id) {
    if (id.index == 0 || id.index >= slots_.size()) return;
    Slot& s = slots_[id.index];
    assert(s.generation == id.generation && "object unregistered twice");
    s.object = nullptr;
    // From here on, ids given out for the old object no longer resolve.
    ++s.generation;
    if (s.generation == 0) s.generation = 1;
    s.nextFree = freeHead_;
    freeHead_ = id.index;
}

size_t ObjectRegistry::LiveCount() {
    size_t n = 0;
    for (const Slot& s : slots_)
        n += s.object != nullptr;
    return n;
}

}  // namespace engine
