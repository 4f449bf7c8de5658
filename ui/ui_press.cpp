#include "ui/ui_press.h"

#include "engine/input/input.h"
#include "engine/ui/ui_world.h"

bool IsPressOnUiControl() {
    engine::UiWorld* ui = engine::UiWorld::Current();
    if (!ui) return false;
    // The UI pass runs before every component's step, so the press is routed already.
    auto took = [ui](int pointerId) {
        const engine::PointerEventData* p = ui->pointer(pointerId);
        return p && p->pointerPress;
    };
    if (engine::Input::GetMouseButtonDown(0) && took(-1)) return true;
    for (int i = 0; i < engine::Input::touchCount(); ++i) {
        const engine::Touch t = engine::Input::GetTouch(i);
        if (t.phase == engine::TouchPhase::Began && took(t.fingerId)) return true;
    }
    return false;
}
