/*
 * Drives the object's y scale through breathing, swelling and contracting. Update watches each
 * frame for the first press outside the UI controls, stops the shoot bar and starts the swelling;
 * FixedUpdate moves the scale and calls Launch when the contraction reaches scaleMin. IsStartShoot
 * is not cleared here, so further presses do nothing.
 */
#include "game/belly_scale.h"

#include "engine/core/log.h"
#include "engine/core/type_info_impl.h"
#include "engine/input/input.h"
#include "game/run_sounds.h"
#include "game/jump_bar_ui.h"
#include "game/life_player.h"
#include "game/shoot_bar_ui.h"
#include "ui/ui_press.h"
#include "util/random_helper.h"

void bellyScale::Update() {
    if (IsStartShoot || !engine::Input::GetMouseButtonDown(0) || IsPressOnUiControl()) return;
    state = bellyState::shootReady;
    if (ShootBarUI* bar = ShootBarUI::instance.get()) bar->StopMove();
    IsStartShoot = true;
}

void bellyScale::FixedUpdate() {
    engine::Transform* t = transform();
    engine::Vector3 s = t->localScale();
    switch (state) {
        case bellyState::breathe:
            if ((breSpeed > 0.0f && s.y >= scaleMax) || (breSpeed <= 0.0f && s.y <= scaleBre)) {
                const float limit = breSpeed > 0.0f ? scaleMax : scaleBre;
                const float old = breSpeed;
                breSpeed = -breSpeed;
                // Turns round at the limit and drops any overshoot: at the top of 1.0 with speed
                // 0.01 the scale becomes 0.99, at the bottom of 0.8 it becomes 0.81.
                s.y = limit - old;
            } else {
                s.y += breSpeed;
            }
            break;
        case bellyState::shootReady:
            if (s.y < scaleMax) {
                s.y += 0.01f;
            } else {
                // The pause advances by a fixed 0.02 s per physics step, so 0.35 s takes about 18
                // steps.
                shootWait.Update(0.02f);
                if (shootWait.IsColdDown()) state = bellyState::shoot;
            }
            break;
        case bellyState::shoot:
            // The scale stays at or below scaleMin after the launch; this return keeps Launch from
            // running again on every later step.
            if (s.y <= scaleMin) return;
            s.y -= shootSpeed;
            t->SetLocalScale(s);
            if (s.y <= scaleMin) Launch();
            return;
    }
    t->SetLocalScale(s);
}

void bellyScale::Launch() {
    ShootBarUI* bar = ShootBarUI::instance.get();
    const float strength = bar ? bar->GetChooseRate() : 0.5f;
    LifePlayer* runner = LifePlayer::instance.get();
    if (!runner) {
        engine::log::Warn("bellyScale: no runner to launch");
    } else {
        // The runner is placed and activated before ShootStart, so that its flight begins at the
        // belly.
        runner->transform()->SetPosition(transform()->position());
        runner->gameObject()->SetActive(true);
        // A strength of 0.5 comes out between 0.425 and 0.55.
        runner->ShootStart(strength * RandomHelper::Range(0.85f, 1.1f));
        RunSounds::Play(RunSounds::shot);
    }
    if (JumpBarUI* jb = JumpBarUI::instance.get()) jb->gameObject()->SetActive(true);
    if (bar) bar->gameObject()->SetActive(false);
}

void bellyScale::Describe(engine::TypeInfo& info) {
    info.Field("scaleMax", &bellyScale::scaleMax);
    info.Field("scaleBre", &bellyScale::scaleBre);
    info.Field("scaleMin", &bellyScale::scaleMin);
    info.Field("state", &bellyScale::state);
    info.Field("breSpeed", &bellyScale::breSpeed);
    info.Field("shootSpeed", &bellyScale::shootSpeed);
    info.Field("shootWait", &bellyScale::shootWait);
    info.Field("IsStartShoot", &bellyScale::IsStartShoot);
}
