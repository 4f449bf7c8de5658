/*
 * Builds a list of cells under a scroll panel and passes their button clicks on to subscribers.
 * InitScrollData finds the panel, measures the spacing from the sample cells and makes the default
 * cells; it comes first because SetItemCount makes nothing without a panel. SetItemCount resizes
 * ItemSlotList, wires the new cells, then numbers and places the whole list and fits the panel to
 * it. A click runs from the button through ScrollCellClick, which adds the cell's index, to
 * OnClick or OnClick2 of the list and on to the stored callbacks.
 */
#include "ui/scroll_manage.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_info_impl.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "util/scene_node_fast_set_helper.h"

// ---- ScrollCellClick

void ScrollCellClick::SetClick(engine::Button* btn) {
    if (!btn) btn = GetComponent<engine::Button>();
    if (!btn) return;
    // The listener holds a Ref instead of a raw pointer, so a click that comes after this
    // component is gone finds null and does nothing. Each call adds another listener: hooking up
    // the same button twice would relay each click twice.
    engine::Ref<ScrollCellClick> self(this);
    btn->onClick.AddListener([self] {
        if (ScrollCellClick* c = self.get()) c->Clicked();
    });
}

void ScrollCellClick::SetClick2(engine::Button* btn) {
    if (!btn) btn = GetComponent<engine::Button>();
    if (!btn) return;
    engine::Ref<ScrollCellClick> self(this);
    btn->onClick.AddListener([self] {
        if (ScrollCellClick* c = self.get()) c->Clicked2();
    });
}

// CellIndex is read at click time, so a cell renumbered by ResetCellClickIndex reports its new
// index without being wired again.
void ScrollCellClick::Clicked() {
    if (OnClicked) OnClicked(CellIndex);
}

void ScrollCellClick::Clicked2() {
    if (OnClicked2) OnClicked2(CellIndex);
}

void ScrollCellClick::Describe(engine::TypeInfo& info) { info.Field("CellIndex", &ScrollCellClick::CellIndex); }

// ---- ScrollManageBase

int ScrollManageBase::GroupSize() const {
    // -1 is kept for its meaning (every cell in its own, backwards group).
    if (NumOneGroup == -1) return -1;
    // Zero and values below -1 become 1, because GetItemSlotPos divides by the result.
    return NumOneGroup < 1 ? 1 : NumOneGroup;
}

void ScrollManageBase::InitScrollData() {
    if (IsInited) return;
    // Set before the search, so a missing panel is logged once and later calls do not look for it
    // again.
    IsInited = true;
    engine::Transform* panel = nullptr;
    for (int i = 0; i < transform()->childCount(); ++i)
        if (transform()->GetChild(i)->gameObject()->name == scrollpanelName) {
            panel = transform()->GetChild(i);
            break;
        }
    if (!panel) {
        engine::log::Warn("ScrollManage on \"{}\": no child \"{}\"; the list stays empty", gameObject()->name,
                          scrollpanelName);
        return;
    }
    scrollPanel = panel;
    ItemSlotList.clear();
    // Has to precede SetItemCount, which places the default cells with the values measured here.
    CheckStartPosAndPosPluse();
    SetItemCount(DefaultNum);
}

// In a vertical list the first two samples give the x step inside a row, and the first and third
// give the y step between rows; a horizontal list swaps the axes. StartPos is read first because
// both steps are differences from it. A missing sample leaves its fields at their current values.
void ScrollManageBase::CheckStartPosAndPosPluse() {
    auto local = [](engine::SceneObject* o) {
        const engine::Vector3 p = o->transform()->localPosition();
        return engine::Vector2(p.x, p.y);
    };
    if (engine::SceneObject* a = CellFirstGroup1.get()) StartPos = local(a);
    if (engine::SceneObject* b = CellFirstGroup2.get()) {
        const engine::Vector2 p = local(b);
        PluseCellDistance = IsVertical ? p.x - StartPos.x : p.y - StartPos.y;
    }
    if (engine::SceneObject* c = CellSecondGroup1.get()) {
        SecondLinePos = local(c);
        PluseGroupDistance = IsVertical ? SecondLinePos.y - StartPos.y : SecondLinePos.x - StartPos.x;
    }
}

// Splits the index into a place inside the group (a) and a group number (b). With IsVertical and
// groups of 3, index 7 gives a = 1 and b = 2; as 7 is odd, x starts from SecondLinePos.x and adds
// one cell step, while y is StartPos.y plus two group steps. A group size of -1 makes a zero and b
// the negated index, so cells run against the group step.
engine::Vector2 ScrollManageBase::GetItemSlotPos(int index) const {
    const int g = GroupSize();
    const int a = index % g;
    const int b = index / g;
    const bool odd = index % 2 != 0;
    if (IsVertical)
        return {(odd ? SecondLinePos.x : StartPos.x) + PluseCellDistance * static_cast<float>(a),
                StartPos.y + PluseGroupDistance * static_cast<float>(b)};
    return {StartPos.x + PluseGroupDistance * static_cast<float>(b),
            (odd ? SecondLinePos.y : StartPos.y) + PluseCellDistance * static_cast<float>(a)};
}

// Takes the distance from the first to the last cell and adds the start offset twice, as a margin
// at both ends. With a start of -50, a step of -100 and one cell per group, 10 cells give 100 +
// 900 = 1000; 3 cells give 300, which is raised to the default minimum of 600.
float ScrollManageBase::GetItemSlotHeight(int count) const {
    const engine::Vector2 p = GetItemSlotPos(count - 1);
    const float s = IsVertical ? StartPos.y : StartPos.x;
    const float d = (IsVertical ? p.y : p.x) - s;
    const float length = 2.0f * std::fabs(s) + std::fabs(d);
    return length < PanelHeightMinValue ? PanelHeightMinValue : length;
}

// Changes the size along the scroll direction only: height for a vertical list, width for a
// horizontal one.
void ScrollManageBase::ResetPanelHeight(int Count) {
    engine::Transform* panel = scrollPanel.get();
    if (!panel) return;
    auto* rt = panel->gameObject()->GetComponent<engine::RectTransform>();
    if (!rt) return;
    engine::Vector2 size = rt->sizeDelta();
    if (IsVertical)
        size.y = GetItemSlotHeight(Count);
    else
        size.x = GetItemSlotHeight(Count);
    rt->SetSizeDelta(size);
}

// The position in ItemSlotList decides both a cell's place and its reported index, so this must
// run after the list changes. A null entry is skipped but still takes up its slot.
void ScrollManageBase::ResetCellClickIndex() {
    for (size_t i = 0; i < ItemSlotList.size(); ++i) {
        engine::SceneObject* cell = ItemSlotList[i].get();
        if (!cell) continue;
        const engine::Vector2 p = GetItemSlotPos(static_cast<int>(i));
        cell->transform()->SetLocalPosition({p.x, p.y, 0.0f});
        if (auto* click = cell->GetComponent<ScrollCellClick>()) click->CellIndex = static_cast<int>(i);
    }
}

std::vector<engine::Ref<engine::SceneObject>> ScrollManageBase::SetItemCount(int Count) {
    engine::Transform* panel = scrollPanel.get();
    if (!panel) {
        engine::log::Warn("ScrollManage on \"{}\": no panel, no cells", gameObject()->name);
        return {};
    }
    auto created = ListFastSetHelper::SetToCount(ItemSlotList, Count, CellPrefabPath, panel);
    // Only new cells are wired, so older ones do not get a second click relay. This comes before
    // ResetCellClickIndex, which can number only cells that already carry a ScrollCellClick.
    for (auto& cell : created)
        if (engine::SceneObject* c = cell.get()) AddCompmentToNewCell(c->transform());
    ResetCellClickIndex();
    ResetPanelHeight(Count);
    return created;
}

// Both buttons are optional: when a path finds no node or no Button, that click is simply not
// relayed. The callbacks hold a Ref to the list, so a cell that outlives it does nothing when
// clicked.
void ScrollManageBase::AddCompmentToNewCell(engine::Transform* celltransform) {
    if (!celltransform) return;
    auto* click = celltransform->gameObject()->AddComponent<ScrollCellClick>();
    engine::Ref<ScrollManageBase> self(this);
    engine::SceneObject* cell = celltransform->gameObject();
    if (engine::SceneObject* b = SceneNodeFastSetHelper::FindSceneNode(cell, ButtonPath))
        if (auto* btn = b->GetComponent<engine::Button>()) {
            click->SetClick(btn);
            click->OnClicked = [self](int i) {
                if (ScrollManageBase* m = self.get()) m->OnClick(i);
            };
        }
    if (engine::SceneObject* b = SceneNodeFastSetHelper::FindSceneNode(cell, ButtonPath2))
        if (auto* btn = b->GetComponent<engine::Button>()) {
            click->SetClick2(btn);
            click->OnClicked2 = [self](int i) {
                if (ScrollManageBase* m = self.get()) m->OnClick2(i);
            };
        }
}

// Updates the selection marks before calling the subscribers, so they see the new state. The
// comparison switches the mark on for the clicked cell and off for the others.
void ScrollManageBase::OnClick(int ClickedCellIndex) {
    if (!SelectImagePath.empty())
        for (size_t i = 0; i < ItemSlotList.size(); ++i)
            SetSlotSelect(ItemSlotList[i].get(), static_cast<int>(i) == ClickedCellIndex);
    const auto calls = OnSelectedRecall;  // a subscriber may change the list
    for (const auto& f : calls)
        if (f) f(ClickedCellIndex);
}

void ScrollManageBase::OnClick2(int ClickedCellIndex) {
    // Copied for the same reason as in OnClick; the second button leaves the selection marks
    // alone.
    const auto calls = OnSelectedRecall2;
    for (const auto& f : calls)
        if (f) f(ClickedCellIndex);
}

// Switches the marks off without telling the subscribers.
void ScrollManageBase::ClearSelect() {
    if (SelectImagePath.empty()) return;
    for (auto& cell : ItemSlotList) SetSlotSelect(cell.get(), false);
}

void ScrollManageBase::SetSlotSelect(engine::SceneObject* slot, bool isSelect) {
    if (!slot || SelectImagePath.empty()) return;
    if (engine::SceneObject* sel = SceneNodeFastSetHelper::FindSceneNode(slot, SelectImagePath))
        sel->SetActive(isSelect);
}

void ScrollManageBase::Describe(engine::TypeInfo& info) {
    info.Field("DefaultNum", &ScrollManageBase::DefaultNum);
    info.Field("NumOneGroup", &ScrollManageBase::NumOneGroup);
    info.Field("scrollpanelName", &ScrollManageBase::scrollpanelName);
    info.Field("CellPrefabPath", &ScrollManageBase::CellPrefabPath);
    info.Field("SelectImagePath", &ScrollManageBase::SelectImagePath);
    info.Field("ButtonPath", &ScrollManageBase::ButtonPath);
    info.Field("ButtonPath2", &ScrollManageBase::ButtonPath2);
    info.Field("IsVertical", &ScrollManageBase::IsVertical);
    info.Field("CellFirstGroup1", &ScrollManageBase::CellFirstGroup1);
    info.Field("CellFirstGroup2", &ScrollManageBase::CellFirstGroup2);
    info.Field("CellSecondGroup1", &ScrollManageBase::CellSecondGroup1);
    info.Field("PanelHeightMinValue", &ScrollManageBase::PanelHeightMinValue);
    info.Field("scrollPanel", &ScrollManageBase::scrollPanel);
    info.Field("ItemSlotList", &ScrollManageBase::ItemSlotList);
    info.Field("StartPos", &ScrollManageBase::StartPos);
    info.Field("SecondLinePos", &ScrollManageBase::SecondLinePos);
    info.Field("PluseCellDistance", &ScrollManageBase::PluseCellDistance);
    info.Field("PluseGroupDistance", &ScrollManageBase::PluseGroupDistance);
    info.Field("IsInited", &ScrollManageBase::IsInited);
}
