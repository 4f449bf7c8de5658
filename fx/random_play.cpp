/*
 * Counts a random delay down frame by frame, then plays the state and destroys the component.
 */
#include "fx/random_play.h"

#include "engine/anim/animator.h"
#include "engine/core/objects.h"
#include "engine/core/time.h"
#include "engine/core/type_info_impl.h"
#include "util/random_helper.h"

void RandomPlay::Start() {
    cd.ResetCoolTime(RandomHelper::Range(0.0f, RandTime), 0.0f);
}

void RandomPlay::Update() {
    // Keeps an Update that still arrives after Destroy from playing the state again.
    if (state().destroyPending) return;
    cd.Update(engine::Time::deltaTime());
    if (!cd.IsColdDown()) return;
    if (auto* animator = GetComponent<engine::Animator>()) animator->Play(PlayName, 0);
    // Also reached without an animator, so the component then goes without playing anything.
    engine::Destroy(this);
}

void RandomPlay::Describe(engine::TypeInfo& info) {
    info.Field("cd", &RandomPlay::cd);
    info.Field("RandTime", &RandomPlay::RandTime);
    info.Field("PlayName", &RandomPlay::PlayName);
}
