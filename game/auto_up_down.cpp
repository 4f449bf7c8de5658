/*
 * Moves the rail by alternating two movers, one for rising and one for sinking. Each physics step
 * either runs the wait down or advances the mover that the state names, not both. When that mover
 * reports its end, the state flips, the other mover's rate is reset and a new wait begins. Start
 * has to come first, as it finds the rail and hands the speeds to the movers.
 */
#include "game/auto_up_down.h"

#include "components/rail_control.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_info_impl.h"
#include "game/level_info_config.h"

void AutoUpDown::Start() {
    control = engine::Ref<UPDownControl>(GetComponent<UPDownControl>());
    UPDownControl* rail = control.get();
    if (!rail) {
        engine::log::Warn("AutoUpDown on '{}': no UPDownControl on the object; it stays where it is",
                          gameObject()->name);
        return;
    }
    rail->SetRate(startPosRate);
    // The comparison is exact: a start at 0.99 counts as neither end and takes the last branch.
    if (startPosRate == 1.0f)
        waitCD.ResetCoolTime(waitDown, 0.0f);
    else if (startPosRate == 0.0f)
        waitCD.ResetCoolTime(waitUP, 0.0f);
    else
        waitCD.EndCoolDown();
    // The speeds are copied only here, so changing these fields later does not reach the movers.
    upMove.rate.rateSpeed = upSpeed;
    upMove.rate.rateSpeedPluse = upSpeedPluse;
    upMove.rate.ResetRate();
    downMove.rate.rateSpeed = downSpeed;
    downMove.rate.rateSpeedPluse = downSpeedPluse;
    downMove.rate.ResetRate();
    (state == AutoUpDownState::down ? downMove : upMove).rate.rateNow = startPosRate;
}

void AutoUpDown::FixedUpdate() {
    // Tested before the wait, so a stop freezes the countdown as well as the motion.
    if (LevelInfoConfig* flow = LevelInfoConfig::instance.get(); flow && flow->IsLevelPlayStoped) return;
    UPDownControl* rail = control.get();
    if (!rail) return;
    if (!waitCD.IsColdDown()) {
        waitCD.Update(engine::Time::deltaTime());
        return;
    }
    if (state == AutoUpDownState::down) {
        downMove.AddRate();
        // The rate counts the way already sunk: 0.25 puts the rail at 0.75.
        rail->SetRate(1.0f - downMove.rate.rateNow);  // from the top down
        if (downMove.IsMoveEnd()) {
            state = AutoUpDownState::up;
            upMove.rate.ResetRate();
            waitCD.ResetCoolTime(waitDown, 0.0f);
        }
    } else {
        upMove.AddRate();
        rail->SetRate(upMove.rate.rateNow);
        if (upMove.IsMoveEnd()) {
            state = AutoUpDownState::down;
            downMove.rate.ResetRate();
            waitCD.ResetCoolTime(waitUP, 0.0f);
        }
    }
}

void AutoUpDown::Describe(engine::TypeInfo& info) {
    info.Field("upSpeed", &AutoUpDown::upSpeed);
    info.Field("upSpeedPluse", &AutoUpDown::upSpeedPluse);
    info.Field("downSpeed", &AutoUpDown::downSpeed);
    info.Field("downSpeedPluse", &AutoUpDown::downSpeedPluse);
    info.Field("startPosRate", &AutoUpDown::startPosRate);
    info.Field("waitDown", &AutoUpDown::waitDown);
    info.Field("waitUP", &AutoUpDown::waitUP);
    info.Field("state", &AutoUpDown::state);
    info.Field("control", &AutoUpDown::control);
    info.Field("waitCD", &AutoUpDown::waitCD);
}
