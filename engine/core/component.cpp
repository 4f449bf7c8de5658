/*
 * Implements the parts of a component that reach its scene object or the engine. Name, tag and
 * message calls go through gameObject_ and fall back to an empty or do-nothing result while it is
 * null. Coroutine calls are passed to the engine's scheduler with this component as owner.
 */
#include "engine/core/component.h"

#include "engine/core/coroutine.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace engine {

namespace {
// Gives name() and tag() something that outlives the call to refer to when there is no scene
// object.
const std::string kEmpty;
}

// gameObject_, state_ and quietTeardown_ keep their defaults, so a copy starts detached and not
// yet awakened.
Component::Component(const Component& other)
    : Object(other), enabled_(other.enabled_), skipMask_(other.skipMask_) {}

Component::~Component() = default;

std::string Component::GetName() const {
    return gameObject_ ? gameObject_->name : std::string();
}
const std::string& Component::name() const {
    return gameObject_ ? gameObject_->name : kEmpty;
}
const std::string& Component::tag() const {
    return gameObject_ ? gameObject_->tag : kEmpty;
}
bool Component::CompareTag(const std::string& t) const {
    return gameObject_ && gameObject_->tag == t;
}

// The flag is stored before the engine is told, so code run by the notification sees the new
// value. Setting the same value again notifies nobody.
void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    if (gameObject_ && Engine::Current()) Engine::Current()->NotifyEnabledChanged(this);
}

CoroutineHandle Component::StartCoroutine(Coroutine routine) {
    return Engine::Get().coroutines().Start(this, std::move(routine));
}
// The id in the handle alone picks the routine; ownership by this component is not checked.
void Component::StopCoroutine(const CoroutineHandle& handle) {
    Engine::Get().coroutines().Stop(handle);
}
void Component::StopAllCoroutines() {
    Engine::Get().coroutines().StopAll(this);
}

namespace {
unsigned long long g_baseRenderImageCalls = 0;
}  // namespace

void Component::OnRenderImage(RenderTexture* /*src*/, RenderTexture* /*dst*/) {
    ++g_baseRenderImageCalls;
}

unsigned long long Component::BaseRenderImageCalls() {
    return g_baseRenderImageCalls;
}

void Component::SendMessage(const std::string& method, const std::any& arg) const {
    if (gameObject_) gameObject_->SendMessage(method, arg);
}

}  // namespace engine
