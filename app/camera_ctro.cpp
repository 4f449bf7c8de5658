#include "app/camera_ctro.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/objects.h"
#include "engine/core/type_info_impl.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"

namespace {
constexpr const char* kPlayer = "Player";
}

bool CameraCtro::FindPlayer() {
    if (playerTran) return true;
    // The player may come later (a level made after the camera) or be made
    // again: a missing one is looked for each step and skipped meanwhile.
    if (engine::SceneObject* p = engine::Find(kPlayer)) playerTran = p->transform();
    if (!playerTran && !warned_) {
        warned_ = true;
        engine::log::Info("CameraCtro on '{}': no object named \"Player\" yet; the camera waits", name());
    }
    return static_cast<bool>(playerTran);
}

void CameraCtro::Start() {
    type = 1;
    temp = 1.0f;
    myTran = transform();
    if (FindPlayer()) LookPlayer(temp);
}

void CameraCtro::LookPlayer(float p) {
    engine::Transform* player = playerTran.get();
    if (!player || !myTran) return;
    const engine::Vector3 pp = player->position();
    myTran->SetPosition(pp + engine::Vector3::up() * myUp * p + player->forward() * myForward * p);
    myTran->LookAt(pp);
    dis = myTran->position() - pp;
}

void CameraCtro::LookPlayerInPlay(float p) {
    engine::Transform* player = playerTran.get();
    if (!player || !myTran) return;
    const engine::Vector3 pp = player->position();
    if (type == 0) {
        myTran->SetPosition(pp + dis);
        myTran->LookAt(pp);
        return;
    }
    // Closing in keeps at least half of the height while the forward offset shrinks.
    const engine::Vector3 target = pp + engine::Vector3::up() * myUp * ((1.0f - p) * 0.5f + p) +
                                   player->forward() * myForward * p;
    myTran->SetPosition(engine::Vector3::Lerp(myTran->position(), target, 0.2f));
    myTran->LookAt(pp);
    dis = myTran->position() - pp;
}

void CameraCtro::CameraAsix() {
    using engine::Input;
    engine::Transform* player = playerTran.get();
    if (player && myTran && type == 0 && Input::GetMouseButton(1)) {
        const float y = Input::GetAxis("Mouse Y");
        const float x = Input::GetAxis("Mouse X");
        const engine::Vector3 pp = player->position();
        myTran->RotateAround(pp, player->up(), x * mySpeed);
        const float height = myTran->position().y;
        if ((y < 0.0f || height >= 2.5f) && (y > 0.0f || height <= 7.5f))
            myTran->RotateAround(pp, myTran->right(), -y * mySpeed);
        dis = myTran->position() - pp;
    }
    if (engine::Camera* main = engine::Camera::main())
        main->fieldOfView =
            std::clamp(main->fieldOfView - 8.0f * Input::GetAxis("Mouse ScrollWheel"), 10.0f, 80.0f);
}

bool CameraCtro::Check(float p) {
    hits.clear();
    engine::Transform* player = playerTran.get();
    if (!player || !myTran) return false;
    const engine::Vector3 from = player->position();
    const engine::Vector3 toCamera = myTran->position() - from;
    const float length = toCamera.magnitude() + p;
    if (length <= 0.0f || toCamera.magnitude() <= 0.0f) return false;
    hits = engine::Physics::RaycastAll(from, toCamera.normalized(), length);
    // The physics world lists hits in no useful order; the nearest is the one in the way.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const engine::RaycastHit& a, const engine::RaycastHit& b) { return a.distance < b.distance; });
    if (hits.empty()) return false;
    const engine::Collider* first = hits.front().collider.get();
    return !first || first->name() != kPlayer;
}

void CameraCtro::Update() {
    using engine::Input;
    using engine::KeyCode;
    // Read per frame rather than per physics step: a frame without a step would
    // lose the press, and one with two steps would toggle twice.
    if (Input::GetKey(KeyCode::LeftControl) && Input::GetKeyDown(KeyCode::Z)) type = type == 1 ? 0 : 1;
}

void CameraCtro::FixedUpdate() {
    if (!FindPlayer()) return;
    CameraAsix();
    if (Check(-1.7f) && temp > kNearest) {
        temp -= kStep;
    } else if (!Check(1.7f) && temp != 1.0f) {
        // Held at 1 so that float sums cannot step past it and keep climbing.
        temp = std::min(1.0f, temp + kStep);
    }
    LookPlayerInPlay(temp);
}

void CameraCtro::Describe(engine::TypeInfo& info) {
    info.Field("dis", &CameraCtro::dis);
    info.Field("type", &CameraCtro::type);
    info.Field("temp", &CameraCtro::temp);
    info.Field("myUp", &CameraCtro::myUp);
    info.Field("myForward", &CameraCtro::myForward);
    info.Field("mySpeed", &CameraCtro::mySpeed);
    info.Field("playerTran", &CameraCtro::playerTran);
    info.Field("myTran", &CameraCtro::myTran);
}
