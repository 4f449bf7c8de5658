#pragma once
// The 32 named layers; names come from resources/settings/layers.json.
#include <array>
#include <string>
#include <vector>

namespace engine {

class Layers {
public:
    /// Layer index of a name, -1 when no layer has it.
    [[nodiscard]] static int NameToLayer(const std::string& name);
    [[nodiscard]] static std::string LayerToName(int layer);
    static void SetName(int layer, const std::string& name);
    /// Back to the built-in names (Default, TransparentFX, Ignore Raycast, Water, UI).
    static void Reset();

private:
    static std::array<std::string, 32>& names();
};

/// Bit mask over layers.
struct LayerMask {
    int value = -1;  ///< all layers
    constexpr LayerMask() = default;
    constexpr explicit LayerMask(int v) : value(v) {}
    static int NameToLayer(const std::string& name) { return Layers::NameToLayer(name); }
    static std::string LayerToName(int layer) { return Layers::LayerToName(layer); }
    /// Mask of the named layers; unknown names add nothing.
    static int GetMask(const std::vector<std::string>& layerNames);
    [[nodiscard]] constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < 32 && (value >> layer) & 1;
    }
};

}  // namespace engine
