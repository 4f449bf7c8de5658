#pragma once
// The scroll-list sample (samples/UiScrollList): 21 cells in staggered rows
// from ScrollManage; a tap on a cell selects it and names it.
#include "engine/core/component.h"
#include "engine/ui/graphic.h"
#include "ui/scroll_manage.h"

class UiScrollSampleList : public ScrollManage<int> {
public:
    engine::Ref<engine::Text> status;

    void SetNewCellData(const int& item, engine::Transform* cell) override;
    void Start() override;
    static void Describe(engine::TypeInfo& info);
};
