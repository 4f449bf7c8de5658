/*
 * Draws a ripple over the camera image and decides when and where ripples start. The render step
 * works out the front's distance from the start time on each call, so starting a ripple only means
 * writing a centre and a time. One driver does this on a random timer, the other from touch or
 * mouse, and the latter also lowers the strength that the render step reads through StrengthNow.
 */
#include "fx/full_screen_wave_effect.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/core/type_info_impl.h"
#include "engine/input/input.h"
#include "engine/render/graphics.h"
#include "engine/render/screen.h"
#include "util/math_helper.h"
#include "util/random_helper.h"

// ---------------------------------------------------------------- shared

void WaveEffectBase::WaveStart(engine::Vector2 wavepos) {
    const auto w = static_cast<float>(engine::Screen::width());
    const auto h = static_cast<float>(engine::Screen::height());
    // Turns pixels into screen fractions: x = 480 on a screen 1920 wide gives 0.25.
    startPos = {wavepos.x / w, wavepos.y / h, 0.0f, 0.0f};
    waveStartTime = engine::Time::time();
}

float WaveEffectBase::CurrentWaveDistance() const {
    // A ripple started at 10 s with speed 0.3 is 0.6 out at 12 s. The distance has no upper limit
    // and goes back to 0 only when a new start resets the time.
    return (engine::Time::time() - waveStartTime) * waveSpeed;
}

void WaveEffectBase::OnRenderImage(engine::RenderTexture* src, engine::RenderTexture* dst) {
    engine::Material* m = _Material();
    if (!m) {
        // Without its shader the ripple is simply not there: the picture goes on as it was.
        engine::Graphics::Blit(src, dst);
        return;
    }
    m->SetFloat("_distanceFactor", distanceFactor);
    m->SetFloat("_timeFactor", timeFactor);
    // Virtual, so the finger ripple supplies its fading strength here while the random one
    // supplies totalFactor unchanged.
    m->SetFloat("_totalFactor", StrengthNow());
    m->SetFloat("_waveWidth", waveWidth);
    m->SetFloat("_curWaveDis", CurrentWaveDistance());
    m->SetVector("_startPos", startPos);
    engine::Graphics::Blit(src, dst, m);
}

void WaveEffectBase::Describe(engine::TypeInfo& info) {
    PostEffectBase::Describe(info);
    info.Field("distanceFactor", &WaveEffectBase::distanceFactor);
    info.Field("timeFactor", &WaveEffectBase::timeFactor);
    info.Field("totalFactor", &WaveEffectBase::totalFactor);
    info.Field("waveWidth", &WaveEffectBase::waveWidth);
    info.Field("waveSpeed", &WaveEffectBase::waveSpeed);
    info.Field("waveStartTime", &WaveEffectBase::waveStartTime);
    info.Field("startPos", &WaveEffectBase::startPos);
}

// ---------------------------------------------------------------- random ripple

void FullScreenWaveEffect::DrawNextInterval() {
    TimeTick = CoolTime(RandomHelper::Range(wavetTimeTickMin, wavetTimeTickMax));
}

void FullScreenWaveEffect::Start() {
    // Only sets the first wait; no ripple is started here.
    DrawNextInterval();
}

void FullScreenWaveEffect::Update() {
    TimeTick.Update(engine::Time::deltaTime());
    if (!TimeTick.IsColdDown()) return;
    RandWave();
    DrawNextInterval();
}

void FullScreenWaveEffect::RandWave() {
    const float x = RandomHelper::Range(0.3f, 0.7f);
    const float y = RandomHelper::Range(0.3f, 0.7f);
    // Written directly because these are already screen fractions; WaveStart would divide them by
    // the screen size again.
    startPos = {x, y, 0.0f, 0.0f};
    waveStartTime = engine::Time::time();
}

void FullScreenWaveEffect::Describe(engine::TypeInfo& info) {
    WaveEffectBase::Describe(info);
    info.Field("wavetTimeTickMin", &FullScreenWaveEffect::wavetTimeTickMin);
    info.Field("wavetTimeTickMax", &FullScreenWaveEffect::wavetTimeTickMax);
    info.Field("TimeTick", &FullScreenWaveEffect::TimeTick);
}

// ---------------------------------------------------------------- finger ripple

void WaterWaveEffect::WaveStart(engine::Vector2 wavepos) {
    // Runs on every frame the pointer is held, so the start time keeps moving up to now and the
    // front travels outward only after release.
    WaveEffectBase::WaveStart(wavepos);
    waveLastTimeLeft = waveLastTime;
    waveFadeoutTimeLeft = waveFadeoutTime;
    totalFactorNow = totalFactor;
}

void WaterWaveEffect::Update() {
    using engine::Input;
    // Touch wins over the mouse, and only the first touch is followed.
    if (Input::touchCount() > 0) {
        WaveStart(Input::GetTouch(0).position);
    } else if (Input::GetMouseButton(0)) {
        const engine::Vector3 p = Input::mousePosition();
        WaveStart({p.x, p.y});
    }
    const float dt = engine::Time::deltaTime();
    // The hold must drop below zero before the fade begins: 0.25 s with frames of 0.125 s goes to
    // 0.125, 0, then -0.125, and the fade starts on the fourth frame.
    if (waveLastTimeLeft >= 0.0f) {
        waveLastTimeLeft -= dt;
    } else if (waveFadeoutTimeLeft > 0.0f) {
        // Held at zero so the ratio below cannot go negative and the last step ends at strength 0.
        waveFadeoutTimeLeft = std::max(0.0f, waveFadeoutTimeLeft - dt);
        // Computed from the time left, not from the previous strength: 0.05 s left of 0.1 s with
        // totalFactor 1 gives 0.5.
        if (totalFactorNow > 0.0f)
            totalFactorNow = waveFadeoutTime > 0.0f
                                 ? MathHelper::Lerp(0.0f, totalFactor, waveFadeoutTimeLeft / waveFadeoutTime)
                                 : 0.0f;
    } else if (waveFadeoutTime <= 0.0f) {
        // A fade of no length ends the ripple at once (instead of leaving it at full strength for good).
        totalFactorNow = 0.0f;
    }
}

void WaterWaveEffect::Describe(engine::TypeInfo& info) {
    WaveEffectBase::Describe(info);
    info.Field("totalFactorNow", &WaterWaveEffect::totalFactorNow);
    info.Field("waveLastTime", &WaterWaveEffect::waveLastTime);
    info.Field("waveFadeoutTime", &WaterWaveEffect::waveFadeoutTime);
    info.Field("waveLastTimeLeft", &WaterWaveEffect::waveLastTimeLeft);
    info.Field("waveFadeoutTimeLeft", &WaterWaveEffect::waveFadeoutTimeLeft);
}
