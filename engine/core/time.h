#pragma once
// Frame and physics-step clocks. Single precision, as the game's counted
// steps rely on; the frame loop owns the values.

namespace engine {

class Time {
public:
    /// Seconds of the current frame, scaled; inside a physics step, the fixed step.
    static float deltaTime() { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static float fixedDeltaTime() { return fixedDeltaTime_; }
    static void SetFixedDeltaTime(float s) { fixedDeltaTime_ = s > 0.0001f ? s : 0.0001f; }
    /// Scaled seconds since start; inside a physics step, the time of that step.
    static float time() { return inFixedStep_ ? fixedTime_ : time_; }
    static float fixedTime() { return fixedTime_; }
    static float unscaledTime() { return unscaledTime_; }
    /// Seconds since the engine started, from the frame clock (headless: simulated).
    static float realtimeSinceStartup() { return realtime_; }
    static int frameCount() { return frameCount_; }
    static float timeScale() { return timeScale_; }
    static void SetTimeScale(float s) { timeScale_ = s < 0.0f ? 0.0f : s; }
    static bool inFixedTimeStep() { return inFixedStep_; }
    /// Physics steps run since start.
    static long long fixedStepCount() { return fixedStepCount_; }

    /// Back to the start values (a new engine).
    static void Reset();

private:
    friend class Engine;
    static inline float deltaTime_ = 0.0f;
    static inline float unscaledDeltaTime_ = 0.0f;
    static inline float fixedDeltaTime_ = 0.02f;
    static inline float time_ = 0.0f;
    static inline float fixedTime_ = 0.0f;
    static inline float unscaledTime_ = 0.0f;
    static inline float realtime_ = 0.0f;
    static inline int frameCount_ = 0;
    static inline float timeScale_ = 1.0f;
    static inline bool inFixedStep_ = false;
    static inline long long fixedStepCount_ = 0;
};

}  // namespace engine
