/*
 * Draws a direction mark each frame while the debug overlay is on, and creates point marks on
 * request.
 */
#include "game/dir_gizmo.h"

#include "engine/core/debug_draw.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "tiles/gizmos_point.h"

void DirGizmo::LateUpdate() {
    if (engine::DebugDraw::enabled()) DrawGizmos();
}

void DirGizmo::DrawGizmos() const {
    // Checked again because DrawGizmos is public and can be called without LateUpdate.
    if (!engine::DebugDraw::enabled()) return;
    const engine::Transform* t = transform();
    const engine::Vector3 at = t->position();
    engine::Gizmos::color = engine::Color(1, 0, 0, 1);
    engine::Gizmos::DrawWireSphere(at, 0.05f);
    engine::Gizmos::DrawLine(at, at + t->forward());
}

engine::SceneObject* GizmosHelper::CreateGizmoPoint(engine::Transform* vParent, engine::Vector3 vWorldPos) {
    engine::SceneObject* obj = engine::SceneObject::Create("GizmosPoint", vParent);
    obj->AddComponent<GizmosPoint>();
    // Set as a world position after parenting, so the parent's own placement does not shift it.
    obj->transform()->SetPosition(vWorldPos);
    return obj;
}
