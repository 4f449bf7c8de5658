#pragma once
// A bar that shows a value out of a maximum by scaling its fill image in x,
// with an optional whole-number label, and that can glide to a new value over
// a number of frames.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"

class ProgressBarUI : public engine::Behaviour {
public:
    engine::Ref<engine::Text> numText;
    /// The fill; its local x scale is the shown fraction.
    engine::Ref<engine::Image> barImage;
    float MaxNum = 1.0f;
    /// Fraction of the glide done per frame.
    float changeRate = 0.05f;
    /// The value shown.
    float NumNow = 1.0f;
    /// The value glided to.
    float TargetNum = 1.0f;
    /// The value at the start of the glide.
    float TargetStartNum = 1.0f;
    /// Fraction of the glide done.
    float flushRate = 0.0f;

    /// New maximum; the shown value drops to 0.
    void SetMaxNum(float vMaxNum);
    /// Shows `Num` at once (no glide).
    void SetNum(float Num);
    /// Glides from the shown value to `Num`, `changeRate` of the way per frame.
    void SetTargetNum(float Num);
    /// Writes the shown value into the fill's scale and the label.
    void FlushRender();

    /// The fill fraction drawn for a value: 0 when the maximum is not positive.
    [[nodiscard]] static float FillScale(float num, float maxNum);

    void Update() override;
    static void Describe(engine::TypeInfo& info);
};
