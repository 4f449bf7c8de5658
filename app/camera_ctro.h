#pragma once
// A debug camera: follows the scene object "Player" from behind and above,
// pulls in while something stands between them, and switches with left
// Control + Z to a free orbit that the right mouse button turns. The scroll
// wheel zooms the main camera within 10..80 degrees.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/physics/physics_types.h"

class CameraCtro : public engine::Behaviour {
public:
    /// Camera minus player position, kept after each move.
    engine::Vector3 dis;
    /// The last obstacle test's hits, nearest first.
    std::vector<engine::RaycastHit> hits;
    /// 1 follow, 0 free orbit.
    int type = 0;
    /// Distance factor of follow mode: 1 at full distance, down to about 0.3.
    float temp = 0.0f;
    /// Height above the player and offset along its forward direction at full
    /// distance (negative: behind), and the orbit's degrees per unit of mouse movement.
    float myUp = 3.0f;
    float myForward = -6.0f;
    float mySpeed = 30.0f;
    engine::Ref<engine::Transform> playerTran;
    engine::Ref<engine::Transform> myTran;

    static constexpr float kStep = 0.017f;
    static constexpr float kNearest = 0.3f;

    void LookPlayer(float p);
    void LookPlayerInPlay(float p);
    void CameraAsix();
    /// Whether something other than the player lies on the line from the
    /// player towards the camera, up to the camera's distance plus `p`.
    bool Check(float p);

    void Start() override;
    /// Left Control + Z, read once per frame.
    void Update() override;
    void FixedUpdate() override;
    static void Describe(engine::TypeInfo& info);

private:
    bool FindPlayer();
    bool warned_ = false;
};
