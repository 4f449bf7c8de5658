#pragma once
// The sample gallery (samples/Gallery): one button per sample scene found
// under scenes/samples/, built when the gallery starts, so that a new sample
// only adds its scene file. A sample opened from here gets a kept "< GALLERY"
// button that brings the gallery back.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "ui/scroll_manage.h"

/// A scroll list of sample names: a cell's main button opens its sample.
class SampleGallery : public ScrollManage<std::string> {
public:
    /// The names shown, in cell order.
    std::vector<std::string> names;

    /// Sample scene names under scenes/samples/, sorted, without the gallery.
    [[nodiscard]] static std::vector<std::string> SampleNames();
    /// Opens a sample (next frame) and puts up the back button.
    static void OpenSample(const std::string& name);

    void SetNewCellData(const std::string& item, engine::Transform* cell) override;
    void Start() override;
    static void Describe(engine::TypeInfo& info);
};

/// On the kept back-button object: a click loads the gallery and removes the button.
class SampleBackButton : public engine::Behaviour {
public:
    void Back();
    static void Describe(engine::TypeInfo& /*info*/) {}
};
