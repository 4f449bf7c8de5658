#pragma once
// The on-screen debug panel: the last 15 messages, newest last. Messages may
// come from any thread; only `ShowMessage`, queued on the main-thread
// dispatcher, touches what is shown.
#include <deque>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Text;
class TypeInfo;
}  // namespace engine

class DebugObject : public engine::Behaviour {
public:
    static constexpr size_t kMaxMessages = 15;

    DebugObject() = default;
    DebugObject(const DebugObject& other);
    ~DebugObject() override;

    static engine::Ref<DebugObject> instance;

    /// The UI text the panel shows its messages in (set in the scene); only
    /// `ShowMessage`, on the main thread, writes to it. None: nothing is shown.
    engine::Ref<engine::Text> debugText;

    /// Adds a message to the panel from any thread; dropped when there is none.
    static void Log(const std::string& message);
    /// Adds a message to this panel (any thread) and queues `ShowMessage`.
    void ShowLog(const std::string& message);
    /// Sets the UI text `debugText` to `debugTextString` (main thread).
    void ShowMessage();

    /// Snapshots, taken under the panel's lock.
    [[nodiscard]] std::string debugTextString() const;
    [[nodiscard]] std::deque<std::string> MessageList() const;

    void Start() override;
    void OnDestroy() override;
    static void Describe(engine::TypeInfo& info);

private:
    void Detach();
    void AppendLocked(const std::string& message);
    static void QueueShow(engine::Ref<DebugObject> panel);

    std::string debugTextString_;
    std::deque<std::string> messageList_;
};
