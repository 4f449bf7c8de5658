/*
 * Keeps the main camera's horizontal view from shrinking on screens narrower than a reference
 * aspect. The first frame fits the camera, and each later frame compares the screen with the size
 * last fitted and fits again when it differs.
 */
#include "app/camera_adjust.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/type_info_impl.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"

float CameraAdjust::FieldOfViewFor(int screenWidth, int screenHeight) const {
    // With 800 x 1000 and 60 degrees, a 720 x 1280 screen has aspect 0.5625 against 0.8, which
    // gives 0.8 / 0.5625 x 60, about 85.3. A square screen would give 48, so the maximum keeps it
    // at 60.
    const float reference = static_cast<float>(Width) / static_cast<float>(Height);
    const float screen = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    return std::max(CamAdjust, reference / screen * CamAdjust);
}

void CameraAdjust::MainCameraAdjust() {
    // Stored before the checks below, so a bad reference warns once per screen size rather than
    // every frame.
    fittedWidth_ = engine::Screen::width();
    fittedHeight_ = engine::Screen::height();
    engine::Camera* main = engine::Camera::main();
    if (!main || main->orthographic) return;
    if (Width <= 0 || Height <= 0) {
        // A zero or negative reference would make the view infinite or inside out.
        engine::log::Warn("CameraAdjust on '{}': reference {} x {} is not a size; the view is left as it is",
                          name(), Width, Height);
        return;
    }
    main->fieldOfView = FieldOfViewFor(fittedWidth_, fittedHeight_);
}

void CameraAdjust::AdjustOld() {
    const auto w = static_cast<float>(engine::Screen::width());
    const auto h = static_cast<float>(engine::Screen::height());
    float b = 720.0f;
    if (h / w > 720.0f / 1280.0f) b = std::round(1280.0f / w * h);
    if (auto* cam = GetComponent<engine::Camera>()) cam->fieldOfView *= b / 720.0f;
}

void CameraAdjust::Start() {
    MainCameraAdjust();
}

void CameraAdjust::Update() {
    if (engine::Screen::width() != fittedWidth_ || engine::Screen::height() != fittedHeight_) MainCameraAdjust();
}

void CameraAdjust::Describe(engine::TypeInfo& info) {
    info.Field("Width", &CameraAdjust::Width);
    info.Field("Height", &CameraAdjust::Height);
    info.Field("CamAdjust", &CameraAdjust::CamAdjust);
}
