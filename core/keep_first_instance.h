#pragma once
// Services that must outlive scene changes keep the first instance, mark it to
// survive scene changes and destroy later copies (a scene loaded again brings one).
#include "engine/core/objects.h"

/// True when `self` is (now) the kept instance; a later copy destroys its object and gives false.
template <class T>
bool KeepFirstInstance(engine::Ref<T>& instance, T* self) {
    if (instance && instance.get() != self) {
        engine::Destroy(self->gameObject());
        return false;
    }
    instance = self;
    engine::DontDestroyOnLoad(self->gameObject());
    return true;
}
