/*
 * Steps a LerpMovePos once per frame and writes its position to the transform; a second component
 * copies the main camera's rotation.
 */
#include "components/local_move_to.h"

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"
#include "engine/render/camera.h"

void LocalMoveTo::Start() { move.RestartPos(transform()->localPosition(), movePos); }

void LocalMoveTo::Update() {
    move.AddRate();
    transform()->SetLocalPosition(move.GetNextPos());
    // Tested after the write, so the final position still reaches the object.
    if (move.IsMoveEnd()) engine::Engine::Get().Destroy(this);
}

void LocalMoveTo::Describe(engine::TypeInfo& info) { info.Field("movePos", &LocalMoveTo::movePos); }

void FaceToCamera::Update() {
    // Without a main camera the rotation stays unchanged.
    if (engine::Camera* cam = engine::Camera::main()) transform()->SetRotation(cam->transform()->rotation());
}

void FaceToCamera::Describe(engine::TypeInfo& /*info*/) {}
