#pragma once
// A wait, cooldown or lifetime that its owner advances: elapsed time counts
// up from 0 to a maximum. Single precision throughout; owners that step by a
// fixed 0.02 rely on the float sums.

namespace engine {
class TypeInfo;
}

class CoolTime {
public:
    CoolTime() = default;
    /// A fresh wait of length `vmax`.
    explicit CoolTime(float vmax) : mMax(vmax) {}

    /// Elapsed time: the part already spent, not the remainder.
    float mLeft = 0.0f;
    /// Length of the wait.
    float mMax = 0.0f;

    void ResetCoolTime(float vmax, float vLeft) {
        mLeft = vLeft;
        mMax = vmax;
    }
    /// Advances a running timer, clamped at the maximum; a finished one stays as it is.
    void Update(float second) {
        if (mLeft < mMax) {
            const float next = mLeft + second;
            mLeft = next < mMax ? next : mMax;
        }
    }
    /// The wait is over.
    [[nodiscard]] bool IsColdDown() const { return mLeft >= mMax; }
    void EndCoolDown() { mLeft = mMax; }
    void IntoCoolDown(float left) { mLeft = left; }
    [[nodiscard]] float GetMaxTime() const { return mMax; }
    /// Time still to wait.
    [[nodiscard]] float GetCoolTimeLeft() const { return mMax - mLeft; }
    /// Time already spent.
    [[nodiscard]] float GetLeftTime() const { return mLeft; }
    /// Fraction spent; the plain quotient, so a zero maximum gives NaN or infinity.
    [[nodiscard]] float GetRate() const { return mLeft / mMax; }

    /// Fields for templates: "mLeft" and "mMax".
    static void Describe(engine::TypeInfo& info);
};
