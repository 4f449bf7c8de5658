// Typed tweens of render and UI values. Each accessor holds a weak handle
// and checks it, besides the tween's own target check, so a value is never
// written into a destroyed material or component.
#include "engine/anim/tween.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"

namespace engine {

namespace {

// Run once before a material tween is built, so a missing property gives one warning instead of a
// tween. It dereferences m, so callers test for null first; `what` only names the calling method
// in the log.
bool HasColor(Material* m, const std::string& prop, const char* what) {
    if (m->HasProperty(prop)) return true;
    log::Warn("tween: material '{}' has no colour property \"{}\" for {}", m->name, prop, what);
    return false;
}

template <class T>
std::function<Color()> ColorGetter(T* target) {
    // The closure outlives this call, so it captures a Ref by value and resolves it at each read.
    // A target that is gone reads as Color::clear().
    return [ref = Ref<T>(target)]() {
        T* t = ref.get();
        return t ? t->color : Color::clear();
    };
}

template <class T>
std::function<void(Color)> ColorSetter(T* target) {
    return [ref = Ref<T>(target)](Color c) {
        if (T* t = ref.get()) t->color = c;
    };
}

// Holds its own copy of the property name. That matters for callers passing "_Color", whose
// temporary std::string is gone long before the tween last reads the value.
std::function<Color()> MaterialColorGetter(Material* m, const std::string& prop) {
    return [ref = Ref<Material>(m), prop]() {
        Material* mat = ref.get();
        return mat ? mat->GetColor(prop) : Color::clear();
    };
}

std::function<void(Color)> MaterialColorSetter(Material* m, const std::string& prop) {
    return [ref = Ref<Material>(m), prop](Color c) {
        if (Material* mat = ref.get()) mat->SetColor(prop, c);
    };
}

}  // namespace

Tween Tweens::DOFade(Material* m, float endAlpha, float duration) {
    return DOFade(m, "_Color", endAlpha, duration);
}

// The accessor overload is chosen by the Ref<Object> first argument, which also ties the tween to
// the material. A null material or a missing property returns an empty handle, and the null test
// must stay first because HasColor uses m.
Tween Tweens::DOFade(Material* m, const std::string& colorProperty, float endAlpha, float duration) {
    if (!m || !HasColor(m, colorProperty, "DOFade")) return {};
    return DOFade(Ref<Object>(m), MaterialColorGetter(m, colorProperty),
                  MaterialColorSetter(m, colorProperty), endAlpha, duration);
}

Tween Tweens::DOColor(Material* m, Color end, float duration) {
    if (!m || !HasColor(m, "_Color", "DOColor")) return {};
    return DOColor(Ref<Object>(m), MaterialColorGetter(m, "_Color"), MaterialColorSetter(m, "_Color"), end,
                   duration);
}

Tween Tweens::DOFloat(Material* m, const std::string& property, float end, float duration) {
    if (!m) return {};
    // A missing property is logged, while a null material above returns an empty handle silently.
    if (!m->HasProperty(property)) {
        log::Warn("tween: material '{}' has no float property \"{}\" for DOFloat", m->name, property);
        return {};
    }
    // Both lambdas copy this Ref and the property name, so neither depends on the arguments once
    // the call returns.
    Ref<Material> ref(m);
    return DOFloat(
        Ref<Object>(m),
        [ref, property]() {
            Material* mat = ref.get();
            return mat ? mat->GetFloat(property) : 0.0f;
        },
        [ref, property](float v) {
            if (Material* mat = ref.get()) mat->SetFloat(property, v);
        },
        end, duration);
}

// ColorGetter and ColorSetter deduce their type from the pointer and work on its `color` member,
// so this needs no property check. Null yields an empty handle.
Tween Tweens::DOFade(SpriteRenderer* r, float endAlpha, float duration) {
    if (!r) return {};
    return DOFade(Ref<Object>(r), ColorGetter(r), ColorSetter(r), endAlpha, duration);
}

Tween Tweens::DOColor(SpriteRenderer* r, Color end, float duration) {
    if (!r) return {};
    return DOColor(Ref<Object>(r), ColorGetter(r), ColorSetter(r), end, duration);
}

Tween Tweens::DOFade(Graphic* g, float endAlpha, float duration) {
    if (!g) return {};
    return DOFade(Ref<Object>(g), ColorGetter(g), ColorSetter(g), endAlpha, duration);
}

Tween Tweens::DOColor(Graphic* g, Color end, float duration) {
    if (!g) return {};
    return DOColor(Ref<Object>(g), ColorGetter(g), ColorSetter(g), end, duration);
}

}  // namespace engine
