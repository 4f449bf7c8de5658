#pragma once
// Ripples over a camera's image. FullScreenWaveEffect starts one at a random
// point of the middle of the screen every `wavetTimeTickMin`..`wavetTimeTickMax`
// seconds; WaterWaveEffect follows the primary pointer while it is held and
// fades out after release. Both feed the "PostEffect/Ripple" contract:
// "_distanceFactor", "_timeFactor", "_totalFactor", "_waveWidth",
// "_curWaveDis" (how far the front has moved) and "_startPos" (centre in
// screen fractions).
#include "core/cool_time.h"
#include "engine/core/math/math.h"
#include "fx/post_effect_base.h"

/// What both ripples share: the shader inputs and where and when the ripple started.
class WaveEffectBase : public PostEffectBase {
public:
    float distanceFactor = 60.0f;
    float timeFactor = -30.0f;
    float totalFactor = 1.0f;
    float waveWidth = 0.3f;
    /// Screen units per second the front moves out from its centre.
    float waveSpeed = 0.3f;
    float waveStartTime = 0.0f;
    /// Centre in screen fractions (x, y, 0, 0).
    engine::Vector4 startPos{0.5f, 0.5f, 0.0f, 0.0f};

    /// Starts a ripple at a screen position in pixels.
    virtual void WaveStart(engine::Vector2 wavepos);
    /// How far the front has moved now: (time - `waveStartTime`) x `waveSpeed`.
    [[nodiscard]] float CurrentWaveDistance() const;

    void OnRenderImage(engine::RenderTexture* src, engine::RenderTexture* dst) override;
    static void Describe(engine::TypeInfo& info);

protected:
    /// The strength fed to "_totalFactor".
    [[nodiscard]] virtual float StrengthNow() const { return totalFactor; }
};

class FullScreenWaveEffect : public WaveEffectBase {
public:
    /// Bounds of the random interval between ripples, seconds.
    float wavetTimeTickMin = 1.0f;
    float wavetTimeTickMax = 2.0f;
    CoolTime TimeTick;

    /// Starts a ripple at a random point, each coordinate in [0.3, 0.7) of the screen.
    void RandWave();

    void Start() override;
    void Update() override;
    static void Describe(engine::TypeInfo& info);

private:
    void DrawNextInterval();
};

class WaterWaveEffect : public WaveEffectBase {
public:
    /// The strength actually fed to the shader.
    float totalFactorNow = 1.0f;
    /// Seconds a ripple keeps full strength after its last start, then the fade's length.
    float waveLastTime = 0.3f;
    float waveFadeoutTime = 0.1f;
    float waveLastTimeLeft = 0.3f;
    float waveFadeoutTimeLeft = 0.1f;

    /// Also restores full strength and both counters.
    void WaveStart(engine::Vector2 wavepos) override;

    void Update() override;
    static void Describe(engine::TypeInfo& info);

protected:
    [[nodiscard]] float StrengthNow() const override { return totalFactorNow; }
};
