#pragma once
// An event name resolved once to its slot on the event bus: a send or a
// subscription with a key goes straight to the name's list, without hashing
// or comparing the text. It reads as the name's string wherever a string is
// wanted; a key and the plain string of the same name reach the same list.
#include <cstdint>
#include <string_view>

class GameEventKey {
public:
    /// Interns the name (any text; the key keeps its own copy).
    explicit GameEventKey(std::string_view name);

    [[nodiscard]] std::string_view name() const noexcept { return name_; }
    [[nodiscard]] uint32_t slot() const noexcept { return slot_; }
    operator std::string_view() const noexcept { return name_; }  // NOLINT: reads as its name

    friend bool operator==(const GameEventKey& a, std::string_view b) noexcept { return a.name_ == b; }
    friend bool operator==(const GameEventKey& a, const GameEventKey& b) noexcept { return a.slot_ == b.slot_; }

private:
    std::string_view name_;  ///< the bus's own copy, alive for the process
    uint32_t slot_;
};
