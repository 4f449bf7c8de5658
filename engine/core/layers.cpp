/*
 * Keeps a table of 32 layer names, created with five built-in ones on first use, and answers name,
 * index and mask queries from it.
 */
#include "engine/core/layers.h"

namespace engine {

std::array<std::string, 32>& Layers::names() {
    static std::array<std::string, 32> n = [] {
        std::array<std::string, 32> a;
        a[0] = "Default";
        a[1] = "TransparentFX";
        a[2] = "Ignore Raycast";
        a[4] = "Water";
        a[5] = "UI";
        return a;
    }();
    return n;
}

int Layers::NameToLayer(const std::string& name) {
    if (name.empty()) return -1;
    auto& n = names();
    for (int i = 0; i < 32; ++i)
        if (n[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= 32) return {};
    return names()[static_cast<size_t>(layer)];
}

void Layers::SetName(int layer, const std::string& name) {
    // An index outside 0..31 is ignored. An empty name makes the slot unnamed again, and if two
    // slots share a name, NameToLayer returns the lower one.
    if (layer >= 0 && layer < 32) names()[static_cast<size_t>(layer)] = name;
}

void Layers::Reset() {
    auto& n = names();
    // Clears the names that SetName put into slots without a built-in name.
    n.fill({});
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
}

int LayerMask::GetMask(const std::vector<std::string>& layerNames) {
    int mask = 0;
    for (auto& n : layerNames) {
        int l = Layers::NameToLayer(n);
        if (l >= 0) mask |= 1 << l;
    }
    return mask;
}

}  // namespace engine
