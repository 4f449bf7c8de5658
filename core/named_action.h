#pragma once
// A callback of one fixed shape under its own type name. Several callback
// kinds share a signature (an integer callback of a holder and the integer
// parameter callback, for instance); giving each its own type, constructible
// only explicitly, keeps overloads that pick a holder's kind from ever
// choosing the wrong one for a lambda.
#include <functional>
#include <type_traits>
#include <utility>

template <class Tag, class... Args>
class NamedAction {
public:
    NamedAction() = default;
    NamedAction(std::nullptr_t) {}  // NOLINT: "no callback", as with std::function
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, NamedAction> &&
                                                std::is_invocable_v<F&, Args...>>>
    explicit NamedAction(F fn) : fn_(std::move(fn)) {}

    void operator()(Args... args) const { fn_(std::forward<Args>(args)...); }
    explicit operator bool() const noexcept { return static_cast<bool>(fn_); }
    void reset() noexcept { fn_ = nullptr; }

private:
    std::function<void(Args...)> fn_;
};
