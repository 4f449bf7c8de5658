#include "ui/progress_bar_ui.h"

#include <climits>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"

namespace {

// The label counts whole units; values past what an int holds (or NaN) must
// not reach the conversion, whose result would be undefined.
std::string WholeNumber(float v) {
    if (std::isnan(v)) return "0";
    const double f = std::floor(static_cast<double>(v));
    if (f >= static_cast<double>(INT_MAX)) return std::to_string(INT_MAX);
    if (f <= static_cast<double>(INT_MIN)) return std::to_string(INT_MIN);
    return std::to_string(static_cast<int>(f));
}

}  // namespace

float ProgressBarUI::FillScale(float num, float maxNum) {
    // A zero, negative or NaN maximum would give an infinite or NaN scale,
    // which draws nothing sensible and poisons the transform: an empty bar.
    if (!(maxNum > 0.0f)) return 0.0f;
    const float s = num / maxNum;
    return std::isfinite(s) ? s : 0.0f;
}

void ProgressBarUI::FlushRender() {
    if (engine::Image* img = barImage.get())
        img->transform()->SetLocalScale({FillScale(NumNow, MaxNum), 1.0f, 1.0f});
    if (engine::Text* t = numText.get()) t->text = WholeNumber(NumNow);
}

void ProgressBarUI::SetMaxNum(float vMaxNum) {
    NumNow = 0.0f;
    MaxNum = vMaxNum;
    FlushRender();
}

void ProgressBarUI::SetNum(float Num) {
    engine::log::Info("SetNum");
    NumNow = Num;
    TargetNum = Num;
    FlushRender();
}

void ProgressBarUI::SetTargetNum(float Num) {
    TargetNum = Num;
    TargetStartNum = NumNow;
    flushRate = 0.0f;
    SetEnabled(true);
}

void ProgressBarUI::Update() {
    if (TargetNum == NumNow) {
        SetEnabled(false);
        return;
    }
    // A rate that is not positive would hold the bar at its start for ever.
    flushRate = changeRate > 0.0f ? flushRate + changeRate : 1.0f;
    if (flushRate < 1.0f) {
        NumNow = TargetStartNum + (TargetNum - TargetStartNum) * flushRate;
    } else {
        // The glide's last step lands on the target: stopping at the value of
        // the step before would leave the bar (and its whole-number label)
        // short of the value it was given, for good.
        NumNow = TargetNum;
        SetEnabled(false);
    }
    FlushRender();
}

void ProgressBarUI::Describe(engine::TypeInfo& info) {
    info.Field("numText", &ProgressBarUI::numText);
    info.Field("barImage", &ProgressBarUI::barImage);
    info.Field("MaxNum", &ProgressBarUI::MaxNum);
    info.Field("changeRate", &ProgressBarUI::changeRate);
    info.Field("NumNow", &ProgressBarUI::NumNow);
    info.Field("TargetNum", &ProgressBarUI::TargetNum);
    info.Field("TargetStartNum", &ProgressBarUI::TargetStartNum);
    info.Field("flushRate", &ProgressBarUI::flushRate);
}
