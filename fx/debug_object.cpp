#include "fx/debug_object.h"

#include <mutex>

#include "core/keep_first_instance.h"
#include "engine/core/engine.h"
#include "engine/core/type_info_impl.h"
#include "engine/ui/graphic.h"
#include "fx/thread_helper.h"

engine::Ref<DebugObject> DebugObject::instance;

namespace {

// The panel's one lock; it also guards `livePanel`, the instance as other
// threads see it (Refs resolve on the main thread only).
std::mutex& Lock() {
    static std::mutex m;
    return m;
}
DebugObject* livePanel = nullptr;

}  // namespace

DebugObject::DebugObject(const DebugObject& other) : engine::Behaviour(other), debugText(other.debugText) {}

DebugObject::~DebugObject() {
    Detach();
}

void DebugObject::Detach() {
    std::lock_guard<std::mutex> guard(Lock());
    if (livePanel == this) livePanel = nullptr;
}

void DebugObject::Log(const std::string& message) {
    engine::Ref<DebugObject> panel;
    {
        // The update runs under the lock that also covers the panel's
        // destruction, so the panel cannot go away half-way.
        std::lock_guard<std::mutex> guard(Lock());
        if (!livePanel) return;
        livePanel->AppendLocked(message);
        panel = engine::Ref<DebugObject>(livePanel);
    }
    QueueShow(panel);
}

void DebugObject::ShowLog(const std::string& message) {
    {
        std::lock_guard<std::mutex> guard(Lock());
        AppendLocked(message);
    }
    QueueShow(engine::Ref<DebugObject>(this));
}

void DebugObject::AppendLocked(const std::string& message) {
    messageList_.push_back(message);
    while (messageList_.size() > kMaxMessages)
        messageList_.pop_front();
    std::string text;
    for (const std::string& m : messageList_)
        text.append("\n").append(m);
    debugTextString_ = std::move(text);
}

void DebugObject::QueueShow(engine::Ref<DebugObject> panel) {
    // The Ref is resolved on the main thread, where a panel destroyed
    // meanwhile reads as null.
    ThreadHelper::RunInMainThread([panel] {
        if (DebugObject* p = panel.get()) p->ShowMessage();
    });
}

void DebugObject::ShowMessage() {
    std::string shown;
    {
        std::lock_guard<std::mutex> guard(Lock());
        shown = debugTextString_;
    }
    // The UI text is main-thread state: written outside the panel's lock.
    if (engine::Text* text = debugText.get()) text->text = std::move(shown);
}

std::string DebugObject::debugTextString() const {
    std::lock_guard<std::mutex> guard(Lock());
    return debugTextString_;
}

std::deque<std::string> DebugObject::MessageList() const {
    std::lock_guard<std::mutex> guard(Lock());
    return messageList_;
}

void DebugObject::Describe(engine::TypeInfo& info) {
    info.Field("debugText", &DebugObject::debugText);
}

void DebugObject::Start() {
    if (!KeepFirstInstance(instance, this)) return;
    std::lock_guard<std::mutex> guard(Lock());
    livePanel = this;
}

void DebugObject::OnDestroy() {
    if (instance.get() == this) instance.reset();
    Detach();
}
