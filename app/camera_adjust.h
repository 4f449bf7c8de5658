#pragma once
// Widens the main camera's field of view on screens narrower than a
// reference aspect (perspective scenes), on the first frame and again
// whenever the screen size changes.
#include "engine/core/component.h"

class CameraAdjust : public engine::Behaviour {
public:
    /// The reference aspect is Width / Height.
    int Width = 800;
    int Height = 1000;
    /// Field of view in degrees at the reference aspect.
    float CamAdjust = 60.0f;

    /// The field of view for a screen of this size: the larger of `CamAdjust`
    /// and CamAdjust x reference aspect / screen aspect.
    [[nodiscard]] float FieldOfViewFor(int screenWidth, int screenHeight) const;
    void MainCameraAdjust();
    /// An older rule, run only when called: scales this object's camera's field
    /// of view by the screen's height at a 1280 width over 720.
    void AdjustOld();

    void Start() override;
    void Update() override;
    static void Describe(engine::TypeInfo& info);

private:
    int fittedWidth_ = 0;
    int fittedHeight_ = 0;
};
