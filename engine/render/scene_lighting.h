#pragma once
// The light of a place that is not a light: the ambient added to every lit
// surface and the fog the far scene fades into. A level (or scene) carries one
// on any object; while it is enabled it replaces the render world's default
// ambient, and the last one enabled wins when several are.
#include "engine/core/component.h"
#include "engine/core/math/math.h"

namespace engine {

class SceneLighting : public Behaviour {
public:
    Color ambientColor{0.42f, 0.44f, 0.5f, 1.0f};
    float ambientIntensity = 1.0f;
    bool fog = false;
    Color fogColor = Color::white();
    float fogStart = 30.0f;  ///< distance from the camera where the fog begins
    float fogEnd = 120.0f;   ///< distance where only the fog colour is left

    /// Ambient colour times intensity.
    [[nodiscard]] Color ambient() const;
    /// Fog that can be drawn: on, with an end beyond its start.
    [[nodiscard]] bool fogActive() const { return fog && fogEnd > fogStart; }

    /// Logs once that the fog cannot be drawn (its end is not beyond its start).
    void WarnUnusableFog();

    void OnEnable() override;
    void OnDisable() override;
    static void Describe(TypeInfo& info);

private:
    bool warned_ = false;
};

}  // namespace engine
