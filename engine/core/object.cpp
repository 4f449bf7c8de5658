#include "engine/core/object.h"

#include <cassert>

namespace engine {

std::vector<ObjectRegistry::Slot> ObjectRegistry::slots_{Slot{nullptr, 1}};
std::vector<uint32_t> ObjectRegistry::free_;

ObjectId ObjectRegistry::Register(Object* obj) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.push_back(Slot{nullptr, 1});
    }
    slots_[index].object = obj;
    return ObjectId{index, slots_[index].generation};
}

void ObjectRegistry::Unregister(ObjectId id) {
    if (id.index == 0 || id.index >= slots_.size()) return;
    Slot& s = slots_[id.index];
    assert(s.generation == id.generation && "object unregistered twice");
    s.object = nullptr;
    ++s.generation;
    if (s.generation == 0) s.generation = 1;
    free_.push_back(id.index);
}

size_t ObjectRegistry::LiveCount() {
    size_t n = 0;
    for (const Slot& s : slots_)
        n += s.object != nullptr;
    return n;
}

}  // namespace engine
