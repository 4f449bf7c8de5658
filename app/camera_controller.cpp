/*
 * Fits an orthographic scene to the screen and measures the world area that is then visible. The
 * fit publishes the screen sizes through the static fields of AppConfig and resizes the main
 * camera; the measurement reads the camera on this object. Awake fits, Start measures, and Update
 * repeats both in that order when the screen size changes or a first main camera appears.
 */
#include "app/camera_controller.h"

#include <algorithm>

#include "data/app_config.h"
#include "engine/core/log.h"
#include "engine/core/type_info_impl.h"
#include "engine/platform/application.h"
#include "engine/render/screen.h"

void CameraController::Awake() {
    FitScreen();
}

void CameraController::FitScreen() {
    fittedWidth_ = engine::Screen::width();
    fittedHeight_ = engine::Screen::height();
    // The longer side counts as the height whichever way the screen is turned, so 1280 x 720 and
    // 720 x 1280 give the same values.
    const int longSide = std::max(fittedWidth_, fittedHeight_);
    const int shortSide = std::min(fittedWidth_, fittedHeight_);
    AppConfig::SCREEN_WIDTH = shortSide;
    AppConfig::SCREEN_HEIGHT = longSide;
    AppConfig::SCREEN_WIDTH_HALF = static_cast<int>(static_cast<float>(shortSide) * 0.5f);
    AppConfig::SCREEN_HEIGHT_HALF = static_cast<int>(static_cast<float>(longSide) * 0.5f);
    // Design units per screen pixel: with a design height of 1280, a long side of 2560 gives 0.5.
    AppConfig::MouseDragMoveRate = static_cast<float>(AppConfig::DESIGN_SCREEN_HEIGHT) / static_cast<float>(longSide);

    if (engine::Camera* main = engine::Camera::main()) {
        // A refit starts again from the size the scene gave, never from the last fit.
        if (fitted_.get() != main) {
            fitted_ = main;
            authoredSize_ = main->orthographicSize;
        }
        // Keeps the visible width constant in portrait. With a 720 x 1280 design and an authored
        // size of 6.4, a 1080 x 2400 screen gets 6.4 x 0.5625 x 2.222 = 8, and its half width, 8 x
        // 0.45 = 3.6, equals the design's 6.4 x 0.5625.
        main->orthographicSize = authoredSize_ * static_cast<float>(AppConfig::DESIGN_SCREEN_WIDTH) /
                                 static_cast<float>(AppConfig::DESIGN_SCREEN_HEIGHT) *
                                 static_cast<float>(longSide) / static_cast<float>(shortSide);
        AppConfig::CameraSize = main->orthographicSize;
    } else if (!warned_) {
        warned_ = true;
        engine::log::Warn("CameraController on '{}': no main camera to fit yet", name());
    }
    if (engine::CanvasScaler* scaler = cav.get()) {
        scaler->matchWidthOrHeight = 0.0f;
        cavas = scaler->gameObject();
    }
    engine::Application::targetFrameRate = 60;
}

void CameraController::Start() {
    Init();
}

void CameraController::Update() {
    // A main camera made after this component is fitted when it comes.
    const bool cameraCame = !fitted_ && engine::Camera::main();
    if (!cameraCame && engine::Screen::width() == fittedWidth_ && engine::Screen::height() == fittedHeight_) return;
    FitScreen();
    // Must follow the fit, because it reads the orthographic size that the fit may have changed.
    Init();
}

void CameraController::Init() {
    _screenWidth = static_cast<float>(engine::Screen::width());
    _screenHeight = static_cast<float>(engine::Screen::height());
    _screeScaleW = _screenWidth / static_cast<float>(AppConfig::DESIGN_SCREEN_WIDTH);
    AdjustCameraWidth();
}

void CameraController::AdjustCameraWidth() {
    auto* cam = GetComponent<engine::Camera>();
    if (!cam) {
        engine::log::Warn("CameraController on '{}': no camera on this object to measure", name());
        return;
    }
    // The orthographic size is half the visible height: size 8 on a 1080 x 2400 screen measures 16
    // high and 7.2 wide.
    const float h = cam->orthographicSize;
    _aspectRatio = _screenWidth / _screenHeight;
    _cameraSizeHeightHalf = h;
    _cameraSizeHeight = 2.0f * h;
    _cameraSizeWidthHalf = _aspectRatio * h;
    _cameraSizeWidth = 2.0f * _aspectRatio * h;
}

void CameraController::Describe(engine::TypeInfo& info) {
    info.Field("cav", &CameraController::cav);
}
