#pragma once
// Interface components: a fixed set of get and set calls for directions and
// numbers, registered by a type name so that others can find them. The base
// answers every call with nothing or zero; scenes supply the real ones.
#include <string>

#include "engine/core/component.h"
#include "engine/core/math/vector2.h"
#include "engine/core/math/vector3.h"

class USBInterFaceMono : public engine::Behaviour {
public:
    std::string USBTypeName = "USBInterFaceMono";

    virtual void CallAction(int /*meaning*/) {}
    virtual void Set2DDirect1(engine::Vector2 /*dir*/) {}
    virtual void SetDirect1(engine::Vector3 /*dir*/) {}
    virtual void SetFloatPar1(float /*value*/) {}
    virtual void SetIntPar1(int /*value*/) {}
    virtual void SetBoolPar1(bool /*value*/) {}
    virtual engine::Vector2 Get2DDirect1() { return engine::Vector2::zero(); }
    virtual engine::Vector3 GetDirect1() { return engine::Vector3::zero(); }
    virtual float GetFloatPar1() { return 0.0f; }
    virtual int GetIntPar1() { return 0; }
    /// The scene object parameter; none in the base.
    virtual engine::SceneObject* GetGameObjectPar1() { return nullptr; }
    virtual void Set2DDirectByMeaning(int /*meaning*/, engine::Vector2 /*dir*/) {}
    virtual void SetDirectMeaning(int /*meaning*/, engine::Vector3 /*dir*/) {}
    virtual void SetFloatParMeaning(int /*meaning*/, float /*value*/) {}
    virtual void SetIntParByMeaning(int /*meaning*/, int /*value*/) {}
    virtual engine::Vector2 Get2DDirectByMeaning(int /*meaning*/) { return engine::Vector2::zero(); }
    virtual engine::Vector3 GetDirectByMeaning(int /*meaning*/) { return engine::Vector3::zero(); }
    virtual float GetFloatParByMeaning(int /*meaning*/) { return 0.0f; }
    /// The int getter by meaning (named like the setter).
    virtual int SetIntParByMeaning(int /*meaning*/) { return 0; }

    /// Sets USBTypeName and registers with USBMonoManager::instance().
    void AddToManager(const std::string& usbTypeName);

    static void Describe(engine::TypeInfo& info);
};
