#pragma once
// Named layers (32 slots) and bit masks over them. The names come from
// resources/settings/layers.json; a built-in table with the same names
// stands until that file is read.
#include <initializer_list>
#include <string>

namespace engine {

struct LayerMask {
    static constexpr int kLayerCount = 32;

    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int v) : value(v) {}          // NOLINT: a mask reads as its bits
    constexpr operator int() const { return value; }  // NOLINT

    /// Layer index of a name, -1 when no layer has that name.
    [[nodiscard]] static int NameToLayer(const std::string& name);
    /// Name of a layer, empty when the slot is unnamed or out of range.
    [[nodiscard]] static std::string LayerToName(int layer);
    /// Mask with the bits of every named layer; unknown names add nothing.
    [[nodiscard]] static int GetMask(std::initializer_list<std::string> names);
    template <class... S>
    [[nodiscard]] static int GetMask(const S&... names) {
        return GetMask({std::string(names)...});
    }

    /// Replaces the layer names with those of a layers file. On a missing or
    /// broken file the current names stay, the reason goes to `error` and the log.
    static bool LoadNames(const std::string& file, std::string* error = nullptr);
    /// Same, from the JSON text of such a file.
    static bool LoadNamesFromText(const std::string& text, std::string* error = nullptr);
    /// Back to the built-in table.
    static void ResetNames();
};

}  // namespace engine
