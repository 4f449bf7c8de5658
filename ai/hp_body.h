#pragma once
// Hit points and the component that turns a hit into the kit message
// "HPE_BeenAttacked" on its object's messager.
#include <memory>

#include "core/game_handler.h"
#include "engine/core/component.h"

struct HPData {
    int HP = 3;
    int HPMax = 3;

    void Reset() { HP = HPMax; }
    void Reset(int vLeftHP, int vMaxHP) {
        HP = vLeftHP;
        HPMax = vMaxHP;
    }
    [[nodiscard]] float Rate() const { return static_cast<float>(HP) / static_cast<float>(HPMax); }
    void BeenHeal(int healNum) { HP = HP + healNum < HPMax ? HP + healNum : HPMax; }
    /// Only a living body is hurt, and never below 0.
    void BeenHurt(int atkNum) {
        if (HP > 0) HP = HP - atkNum > 0 ? HP - atkNum : 0;
    }
    [[nodiscard]] bool IsDead() const { return HP <= 0; }
    [[nodiscard]] bool IsFull() const { return HP >= HPMax; }

    static void Describe(engine::TypeInfo& info);
};

class HPBody : public engine::Behaviour {
public:
    /// Declared for subscribers; the component itself does not use them.
    std::shared_ptr<GameHandler> beenAttacked;
    std::shared_ptr<GameHandler> beenHealed;
    std::shared_ptr<GameHandler> beenDead;

    /// Sends "HPE_BeenAttacked" with [damage] on the object's messager (added when missing).
    void BeenAttacked(int damage);
    void BeenHealed(int /*heal*/) {}
    void ResetData() {}

    static void Describe(engine::TypeInfo& info);
};
