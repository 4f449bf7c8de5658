/*
 * Creates a window from a template under the canvas, or destroys the object this component sits
 * on. The canvas reference is static, so the first successful lookup serves all UICommen
 * components.
 */
#include "ui/ui_commen.h"

#include "core/object_manager_helper.h"
#include "engine/core/log.h"
#include "engine/core/objects.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_info_impl.h"

void UICommen::OpenUI() {
    engine::Template* prefab = OpenUIPrefab.get();
    if (!prefab) {
        engine::log::Warn("UICommen on \"{}\": no window template to open", gameObject()->name);
        return;
    }
    // Searches by name only while the shared reference is null, which includes the case where the
    // earlier canvas is gone.
    if (!m_canvas) {
        if (engine::SceneObject* c = engine::Find("Canvas")) m_canvas = c->GetComponent<engine::Canvas>();
    }
    engine::Canvas* canvas = m_canvas.get();
    if (!canvas) {
        engine::log::Warn("UICommen on \"{}\": no \"Canvas\" to open a window under", gameObject()->name);
        return;
    }
    // Local layout kept: the window sits where its template says inside the canvas.
    engine::SceneObject* window = ObjectManagerHelper::CreateSceneObject(prefab, canvas->transform(), false);
    if (window) window->SetActive(true);
}

// Destroys the whole object, not just this component, so it belongs on the window's root.
void UICommen::CloseUI() { engine::Destroy(gameObject()); }

void UICommen::Describe(engine::TypeInfo& info) {
    info.Field("OpenUIPrefab", &UICommen::OpenUIPrefab);
    info.Field("shopID", &UICommen::shopID);
    info.Method("OpenUI", &UICommen::OpenUI);
    info.Method("CloseUI", &UICommen::CloseUI);
}
