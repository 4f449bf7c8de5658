/*
 * Runs the patrol as a chain of single legs. StartMove hands one point to the HeroMoveTo on the
 * same object, whose arrival callback leads to NextMove, which picks the next index and calls
 * StartMove again. A hit breaks the chain, because stopping the mover ends the leg without that
 * callback. Start has to come first: it obtains the mover, fills posList and checks the index that
 * StartMove uses.
 */
#include "components/auto_move_hero.h"

#include <functional>
#include <memory>

#include "core/compment_helper.h"
#include "core/fuction_delay_run.h"
#include "engine/anim/tween_path.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"
#include "engine/physics/collider.h"
#include "engine/physics/collider_2d.h"

void AutoMoveHero::Start() {
    // A copy of a live character brings its mover along; one mover per object.
    heroMove = engine::Ref<HeroMoveTo>(CompmentHelper::GetOrAddCompment<HeroMoveTo>(gameObject()));
    // The mover keeps this callback and may outlast the component, so the lambda holds a Ref and
    // does nothing once that resolves to null.
    const engine::Ref<AutoMoveHero> self(this);
    heroMove->MoveEndCall = std::make_shared<GameHandler>(std::function<void()>([self] {
        if (AutoMoveHero* h = self.get()) h->NextMove();
    }));
    // The speeds are copied once, here; changing them on this component later does not reach the
    // mover.
    heroMove->moveSpeed = moveSpeed;
    heroMove->roateSpeed = rotateSpeed;
    if (IsUseDoPath) {
        if (auto* path = gameObject()->GetComponent<engine::TweenPath>()) {
            // Path points replace any listed ones. With isLockY a point (2, 3, 4) is stored as (2,
            // 0, 4).
            posList.clear();
            for (const engine::Vector3& p : path->wps)
                posList.emplace_back(p.x, isLockY ? 0.0f : p.y, p.z);
            engine::Engine::Get().Destroy(path);
        }
    }
    ani = engine::Ref<engine::Animation>(gameObject()->GetComponent<engine::Animation>());
    // StartMove indexes the list without a check, so an empty one must stop here.
    if (posList.empty()) {
        engine::log::Warn("AutoMoveHero on '{}': no patrol points; disabled", gameObject()->name);
        SetEnabled(false);
        return;
    }
    // Both values are described fields and may hold anything. A sign of 0 would keep NextMove on
    // the same point.
    if (MoveIndex < 0 || MoveIndex >= static_cast<int>(posList.size())) MoveIndex = 0;
    if (sign != 1 && sign != -1) sign = 1;
    StartMove();
}

void AutoMoveHero::PlayClip(const std::string& clip) {
    if (engine::Animation* a = ani.get()) a->Play(clip);
}

void AutoMoveHero::StartMove() {
    if (HeroMoveTo* mover = heroMove.get()) mover->StartMove(posList[static_cast<size_t>(MoveIndex)]);
    PlayClip(aniName);
    isMoving = true;
    if (engine::SceneObject* fx = stunEffect.get()) fx->SetActive(false);
}

void AutoMoveHero::NextMove() {
    // With three points yoyo visits 0, 1, 2, then 3 is pulled back to 2 and sign becomes -1, then
    // 1, 0, and -1 is pulled back to 0.
    MoveIndex += sign;
    const int count = static_cast<int>(posList.size());
    if (MoveIndex < 0 || MoveIndex >= count) {
        if (loopType == AutoLoopType::restart) {
            MoveIndex = 0;
        } else {
            // Back onto the end point just reached: a move of no length, then on the other way.
            MoveIndex = MoveIndex < 0 ? 0 : count - 1;
            sign = -sign;
        }
    }
    StartMove();
}

void AutoMoveHero::StopMove() {
    if (HeroMoveTo* mover = heroMove.get()) mover->StopMove();
    isMoving = false;
}

void AutoMoveHero::SetHitEnable(bool enable) {
    auto apply = [enable](engine::SceneObject* obj) {
        if (auto* c = obj->GetComponent<engine::Collider>()) c->SetEnabled(enable);
        if (auto* c = obj->GetComponent<engine::Collider2D>()) c->SetEnabled(enable);
    };
    apply(gameObject());
    // Goes one level down; colliders on grandchildren keep their state.
    engine::Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i)
        apply(t->GetChild(i)->gameObject());
}

void AutoMoveHero::Hited() {
    // A further hit while down is ignored, so the clip and the delayed call are not started twice.
    if (!isMoving) return;
    StopMove();
    PlayClip(aniName2);
    const engine::Ref<AutoMoveHero> self(this);
    FuctionDelayRun::DelayCall(gameObject(), 0.1f, [self] {
        if (AutoMoveHero* h = self.get()) h->DisableHited();
    });
    if (engine::SceneObject* fx = stunEffect.get()) fx->SetActive(true);
}

void AutoMoveHero::Describe(engine::TypeInfo& info) {
    info.Field("IsUseDoPath", &AutoMoveHero::IsUseDoPath);
    info.Field("posList", &AutoMoveHero::posList);
    info.Field("loopType", &AutoMoveHero::loopType);
    info.Field("isLockY", &AutoMoveHero::isLockY);
    info.Field("aniName", &AutoMoveHero::aniName);
    info.Field("aniName2", &AutoMoveHero::aniName2);
    info.Field("stunEffect", &AutoMoveHero::stunEffect);
    info.Field("moveSpeed", &AutoMoveHero::moveSpeed);
    info.Field("rotateSpeed", &AutoMoveHero::rotateSpeed);
    info.Field("MoveIndex", &AutoMoveHero::MoveIndex);
    info.Field("sign", &AutoMoveHero::sign);
    info.Field("isMoving", &AutoMoveHero::isMoving);
}
