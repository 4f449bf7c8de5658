#pragma once
// The sample gallery (samples/Gallery): one button per sample scene found
// under scenes/samples/, built when the gallery starts, so that a new sample
// only adds its scene file. A sample opened from here gets a kept "< GALLERY"
// button that brings the gallery back.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/rect_transform.h"

class SampleGallery : public engine::Behaviour {
public:
    /// The scroll content the cells go under.
    engine::Ref<engine::RectTransform> content;
    float cellHeight = 96.0f;
    float cellSpacing = 16.0f;
    float cellWidth = 600.0f;

    /// Sample scene names under scenes/samples/, sorted, without the gallery.
    [[nodiscard]] static std::vector<std::string> SampleNames();
    /// Opens a sample (next frame) and puts up the back button.
    static void OpenSample(const std::string& name);

    void Start() override;
    static void Describe(engine::TypeInfo& info);
};

/// On the kept back-button object: a click loads the gallery and removes the button.
class SampleBackButton : public engine::Behaviour {
public:
    void Back();
    static void Describe(engine::TypeInfo& /*info*/) {}
};
