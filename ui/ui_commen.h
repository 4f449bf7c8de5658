#pragma once
// Opens a window from a template under the scene's canvas, or closes the
// window it sits on; both meant to be bound to buttons.
#include "engine/assets/template.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/canvas.h"

class UICommen : public engine::Behaviour {
public:
    engine::Ref<engine::Template> OpenUIPrefab;
    /// The canvas of the object named "Canvas", found once while it lives.
    static inline engine::Ref<engine::Canvas> m_canvas;
    int shopID = 2;

    /// Nothing but a log line without a template or a canvas.
    void OpenUI();
    void CloseUI();
    static void Describe(engine::TypeInfo& info);
};
