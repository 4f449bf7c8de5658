/*
 * Builds a menu of the sample scenes it can find and moves between that menu and a chosen sample.
 * Start lists the names and fills the scroll list; selecting a cell calls OpenSample with the name
 * at that index. OpenSample creates a back button that survives the scene load, and clicking it
 * loads the gallery again, whose Start then destroys the button. The two sides share only the
 * object name in kBackName, by which the button is found.
 */
#include "app/samples/gallery_sample.h"

#include <algorithm>
#include <filesystem>

#include "engine/assets/resources.h"
#include "engine/assets/scene_manager.h"
#include "engine/core/log.h"
#include "engine/core/objects.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_info_impl.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"

namespace {

constexpr const char* kGallery = "Gallery";
constexpr const char* kBackName = "GalleryBack";

// Both anchors are set to the same point, so the size delta is the full size of the rectangle and
// not a margin against the parent.
engine::RectTransform* Rect(engine::SceneObject* o, engine::Vector2 anchor, engine::Vector2 pos, engine::Vector2 size) {
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->SetAnchorMin(anchor);
    rt->SetAnchorMax(anchor);
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    return rt;
}

engine::Button* LabelledButton(engine::Transform* parent, const std::string& name, const std::string& label,
                               engine::Vector2 anchor, engine::Vector2 pos, engine::Vector2 size,
                               engine::Color colour, int fontSize) {
    engine::SceneObject* b = engine::SceneObject::Create(name, parent);
    Rect(b, anchor, pos, size);
    b->AddComponent<engine::Image>()->color = colour;
    auto* button = b->AddComponent<engine::Button>();
    engine::SceneObject* t = engine::SceneObject::Create("Text", b->transform());
    auto* rt = t->AddComponent<engine::RectTransform>();
    // Anchors at opposite corners with a zero size delta stretch the label over the whole button,
    // whatever size the button was given.
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    rt->SetSizeDelta({0, 0});
    auto* text = t->AddComponent<engine::Text>();
    text->text = label;
    text->fontSize = fontSize;
    text->alignment = engine::TextAnchor::MiddleCenter;
    // The label covers the button's image, so it must not take the pointer in its place.
    text->raycastTarget = false;
    return button;
}

}  // namespace

std::vector<std::string> SampleGallery::SampleNames() {
    std::vector<std::string> names;
    for (const std::string& path : engine::Resources::List("scenes/samples")) {
        // Paths come without their extension; only scenes count.
        std::string stem = std::filesystem::path(path).filename().string();
        // The gallery leaves itself out, and a listed path that is no loadable scene is dropped,
        // so the menu offers only names that OpenSample will accept.
        if (stem != kGallery && engine::SceneManager::Exists("samples/" + stem)) names.push_back(std::move(stem));
    }
    // The sort must come first: unique removes only neighbouring duplicates. From b, a, b it gives
    // a, b, b and then a, b.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

void SampleGallery::OpenSample(const std::string& name) {
    // Checked before anything is created, so an unknown name leaves the current scene as it is,
    // without a stray back button.
    if (!engine::SceneManager::Exists("samples/" + name)) {
        engine::log::Warn("gallery: no sample scene \"samples/{}\"", name);
        return;
    }
    // A back button already present is reused; opening a second sample must not stack another
    // canvas on top.
    if (!engine::Find(kBackName)) {
        // A canvas of its own, kept across the switch and drawn over the sample's UI.
        engine::SceneObject* root = engine::SceneObject::Create(kBackName);
        auto* rt = root->AddComponent<engine::RectTransform>();
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({1, 1});
        rt->SetSizeDelta({0, 0});
        root->AddComponent<engine::Canvas>()->sortingOrder = 100;
        root->AddComponent<engine::CanvasScaler>();
        auto* back = root->AddComponent<SampleBackButton>();
        engine::Ref<SampleBackButton> self(back);
        LabelledButton(root->transform(), "Back", "< GALLERY", {0, 1}, {110, -50}, {200, 70},
                       engine::Color(0.2f, 0.25f, 0.35f, 0.9f), 28)
            ->onClick.AddListener([self] {
                if (SampleBackButton* b = self.get()) b->Back();
            });
        // Needed before the load below, which would otherwise take the button away with the old
        // scene.
        engine::DontDestroyOnLoad(root);
    }
    engine::SceneManager::LoadSceneAsync("samples/" + name);
}

void SampleGallery::Start() {
    // Back in the gallery: the kept back button has done its job.
    if (engine::SceneObject* back = engine::Find(kBackName)) engine::Destroy(back);
    // The list must be filled before the cells are shown: the handler below treats a cell's index
    // as an index into this same vector.
    names = SampleNames();
    engine::Ref<SampleGallery> self(this);
    OnSelectedRecall.push_back([self](int i) {
        SampleGallery* g = self.get();
        // An index outside the list, such as -1, is ignored instead of reading past the vector.
        if (g && i >= 0 && static_cast<size_t>(i) < g->names.size()) OpenSample(g->names[static_cast<size_t>(i)]);
    });
    ShowCellsData(names);
}

// Dresses one cell for its sample. The text is set only if the cell has a child named "label" with
// a Text on it; otherwise the cell keeps what it had.
void SampleGallery::SetNewCellData(const std::string& item, engine::Transform* cell) {
    cell->gameObject()->name = "Cell_" + item;
    // Parented keeping its world scale: under a canvas scaled for a wide window it would be too big.
    cell->SetLocalScale(engine::Vector3::one());
    if (engine::Transform* label = cell->Find("label"))
        if (auto* text = label->gameObject()->GetComponent<engine::Text>()) text->text = item;
}

void SampleGallery::Describe(engine::TypeInfo& info) { ScrollManageBase::Describe(info); }

// The button is not destroyed here. It stays until the gallery's Start finds it by name, so it
// remains usable while the load is under way.
void SampleBackButton::Back() {
    engine::SceneManager::LoadSceneAsync(std::string("samples/") + kGallery);
}
