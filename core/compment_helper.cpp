#include "core/compment_helper.h"

std::array<CompmentHelper::ButtonBinder, static_cast<size_t>(CompmentHelper::ButtonKind::Count)>&
CompmentHelper::Binders() {
    static std::array<ButtonBinder, static_cast<size_t>(ButtonKind::Count)> binders{};
    return binders;
}

void CompmentHelper::SetButtonBinder(ButtonKind kind, ButtonBinder binder) {
    if (kind == ButtonKind::Count) return;
    Binders()[static_cast<size_t>(kind)] = std::move(binder);
}

void CompmentHelper::SetButtonCall(engine::Transform* ButtonObject, const std::function<void()>& call) {
    if (!ButtonObject) return;
    engine::SceneObject& obj = *ButtonObject->gameObject();
    for (const ButtonBinder& bind : Binders())
        if (bind && bind(obj, call)) return;
}

void CompmentHelper::SetButtonCall(engine::Transform* rootTrans, const std::string& ButtonPath,
                                   const std::function<void()>& call) {
    if (!rootTrans) return;
    if (ButtonPath.empty()) {
        SetButtonCall(rootTrans, call);
        return;
    }
    if (engine::Transform* child = rootTrans->Find(ButtonPath)) SetButtonCall(child, call);
}
