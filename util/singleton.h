#pragma once
// A lazily created holder of one instance of a plain class for the rest of
// the process. The instance is made with its default constructor and then
// initialised once through `InitAbleObject::Init`. Main thread only.
#include <concepts>
#include <memory>

/// A class that needs one initialisation call after construction.
class InitAbleObject {
public:
    virtual ~InitAbleObject() = default;
    virtual void Init() = 0;
};

template <class T>
requires std::derived_from<T, InitAbleObject> && std::default_initializable<T>
class Singleton {
public:
    /// The instance, created and initialised on the first call.
    static T& Instance() {
        if (!_instance) {
            _instance = std::make_unique<T>();
            _instance->Init();
        }
        return *_instance;
    }

private:
    static inline std::unique_ptr<T> _instance;
};

/// Has no operations; kept for code that names it.
class CloneHelper {};
