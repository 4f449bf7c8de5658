#pragma once
// Camera fitting of orthographic (2D) scenes designed for a 720 x 1280
// portrait screen: on creation the screen sizes go into AppConfig, the main
// camera's orthographic size grows so that the design width stays visible,
// the UI scaler matches by width and the frame rate is capped at 60. The
// first frame measures the visible world area. A screen whose size changes
// later (a resized window, a turned phone) is fitted again from the sizes
// the scene was made with.
#include "engine/core/component.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"

class CameraController : public engine::Behaviour {
public:
    /// The scene object of `cav`, for other code.
    static inline engine::Ref<engine::SceneObject> cavas;
    engine::Ref<engine::CanvasScaler> cav;

    [[nodiscard]] float cameraSizeWidth() const { return _cameraSizeWidth; }
    [[nodiscard]] float cameraSizeHeight() const { return _cameraSizeHeight; }
    [[nodiscard]] float cameraSizeWidthHalf() const { return _cameraSizeWidthHalf; }
    [[nodiscard]] float cameraSizeHeightHalf() const { return _cameraSizeHeightHalf; }
    [[nodiscard]] float screenWidth() const { return _screenWidth; }
    [[nodiscard]] float screenHeight() const { return _screenHeight; }
    [[nodiscard]] float aspectRatio() const { return _aspectRatio; }
    [[nodiscard]] float screeScaleW() const { return _screeScaleW; }

    void Awake() override;
    void Start() override;
    /// Refits when the screen size has changed.
    void Update() override;
    /// Measures the screen and the visible area (first frame).
    void Init();
    void AdjustCameraWidth();

    static void Describe(engine::TypeInfo& info);

private:
    void FitScreen();

    float _cameraSizeWidth = 0.0f;
    float _cameraSizeHeight = 0.0f;
    float _cameraSizeWidthHalf = 0.0f;
    float _cameraSizeHeightHalf = 0.0f;
    float _screenWidth = 0.0f;
    float _screenHeight = 0.0f;
    float _aspectRatio = 0.0f;
    float _screeScaleW = 0.0f;

    // The main camera as fitted, with the size the scene gave it, and the screen it was fitted to.
    engine::Ref<engine::Camera> fitted_;
    float authoredSize_ = 0.0f;
    int fittedWidth_ = 0;
    int fittedHeight_ = 0;
    bool warned_ = false;
};
