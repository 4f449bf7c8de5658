#pragma once
// The base of list screens: cells made from one template under a scroll
// panel, laid out on groups (rows of a vertical list, columns of a
// horizontal one) measured from three sample cells in the scene. The panel
// grows to fit; each cell gets a click relay reporting its index; the main
// button selects. Filling a cell with data belongs to the derived screen.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {
class Button;
}

/// On every cell: relays its buttons' clicks with the cell's index.
class ScrollCellClick : public engine::Behaviour {
public:
    std::function<void(int)> OnClicked;
    std::function<void(int)> OnClicked2;
    int CellIndex = 0;

    /// Listens to `btn`'s click (null: the button on this object).
    void SetClick(engine::Button* btn);
    void SetClick2(engine::Button* btn);
    void Clicked();
    void Clicked2();
    static void Describe(engine::TypeInfo& info);
};

/// Everything that does not depend on the item type.
class ScrollManageBase : public engine::Behaviour {
public:
    std::vector<std::function<void(int)>> OnSelectedRecall;
    std::vector<std::function<void(int)>> OnSelectedRecall2;
    int DefaultNum = 21;
    int NumOneGroup = 1;
    std::string scrollpanelName = "scrollpanel";
    std::string CellPrefabPath = "Prefab/SLGUI/itembutton";
    std::string SelectImagePath = "select";
    std::string ButtonPath = "button";
    std::string ButtonPath2 = "button2";
    bool IsVertical = true;
    engine::Ref<engine::SceneObject> CellFirstGroup1;
    engine::Ref<engine::SceneObject> CellFirstGroup2;
    engine::Ref<engine::SceneObject> CellSecondGroup1;
    float PanelHeightMinValue = 600.0f;
    engine::Ref<engine::Transform> scrollPanel;
    std::vector<engine::Ref<engine::SceneObject>> ItemSlotList;
    engine::Vector2 StartPos;
    engine::Vector2 SecondLinePos;
    float PluseCellDistance = 0.0f;
    float PluseGroupDistance = 0.0f;
    bool IsInited = false;

    void InitScrollData();
    void CheckStartPosAndPosPluse();
    [[nodiscard]] engine::Vector2 GetItemSlotPos(int index) const;
    [[nodiscard]] float GetItemSlotHeight(int count) const;
    void ResetPanelHeight(int Count);
    void ResetCellClickIndex();
    std::vector<engine::Ref<engine::SceneObject>> SetItemCount(int Count);
    void ClearSelect();
    void SetSlotSelect(engine::SceneObject* slot, bool isSelect);

    virtual void OnClick(int ClickedCellIndex);
    virtual void OnClick2(int ClickedCellIndex);
    virtual void AddCompmentToNewCell(engine::Transform* celltransform);

    static void Describe(engine::TypeInfo& info);

protected:
    /// Cells per group; 0 or less is no layout, so at least 1.
    [[nodiscard]] int GroupSize() const;
};

/// A list of items of type T: `ShowCellsData` makes one cell per item and
/// hands each to `SetNewCellData`.
template <class T>
class ScrollManage : public ScrollManageBase {
public:
    virtual void SetNewCellData(const T& /*item*/, engine::Transform* /*cell*/) {}
    virtual void ShowCellsData(const std::vector<T>& datalist) {
        InitScrollData();
        if (!scrollPanel) return;
        SetItemCount(static_cast<int>(datalist.size()));
        for (size_t i = 0; i < datalist.size() && i < ItemSlotList.size(); ++i)
            if (engine::SceneObject* cell = ItemSlotList[i].get()) SetNewCellData(datalist[i], cell->transform());
    }
};
