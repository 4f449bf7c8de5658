#pragma once
#include <functional>

namespace engine {

/// Progress of work spread over frames (scene loads, requests).
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    [[nodiscard]] float progress() const { return progress_; }
    [[nodiscard]] bool isDone() const { return isDone_; }
    /// While false, a scene load stops at 0.9 and does not switch.
    bool allowSceneActivation = true;
    int priority = 0;
    std::function<void(AsyncOperation&)> completed;

    void SetProgress(float p) { progress_ = p; }
    void Finish() {
        progress_ = 1.0f;
        isDone_ = true;
        if (completed) completed(*this);
    }

private:
    float progress_ = 0.0f;
    bool isDone_ = false;
};

}  // namespace engine
