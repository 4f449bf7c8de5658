#include "app/samples/ui_scroll_sample.h"

#include <fmt/format.h>

#include "engine/core/scene_object.h"
#include "engine/core/type_info_impl.h"

void UiScrollSampleList::SetNewCellData(const int& item, engine::Transform* cell) {
    // New cells are parented keeping their world scale; under a canvas scaled for a window other than
    // 720 x 1280 that would blow them up, so a cell takes the panel's scale.
    cell->SetLocalScale(engine::Vector3::one());
    if (engine::Transform* label = cell->Find("label"))
        if (auto* text = label->gameObject()->GetComponent<engine::Text>()) text->text = fmt::format("cell {}", item);
}

void UiScrollSampleList::Start() {
    engine::Ref<UiScrollSampleList> self(this);
    OnSelectedRecall.push_back([self](int i) {
        if (UiScrollSampleList* l = self.get())
            if (engine::Text* t = l->status.get()) t->text = fmt::format("selected: cell {}", i);
    });
    std::vector<int> items;
    for (int i = 0; i < DefaultNum; ++i) items.push_back(i);
    ShowCellsData(items);
}

void UiScrollSampleList::Describe(engine::TypeInfo& info) {
    ScrollManageBase::Describe(info);
    info.Field("status", &UiScrollSampleList::status);
}
