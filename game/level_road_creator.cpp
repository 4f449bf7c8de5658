/*
 * Builds the road year by year along +z and removes the oldest years again. creatPos is the shared
 * cursor: the builders place pieces at it and then advance it, so the order of placing and
 * advancing fixes the layout. CreateNextYear raises CreatYear first and then builds in month or
 * year mode. Each year hangs under its own root in createRootList, whose front is the oldest, and
 * Update uses that root's position to decide when the year goes.
 */
#include "game/level_road_creator.h"

#include <array>
#include <deque>

#include "components/lock_pos_z.h"
#include "core/compment_helper.h"
#include "core/object_manager_helper.h"
#include "core/resource_helper.h"
#include "engine/assets/template.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"
#include "engine/render/renderer.h"
#include "game/level_info_config.h"
#include "game/life_player.h"
#include "game/year.h"
#include "util/random_helper.h"

using engine::Vector3;

engine::Ref<LevelRoadCreator> LevelRoadCreator::instance;

namespace {

constexpr const char* kMonthMarker = "Level/prefab/month";
constexpr const char* kYearMarker = "Level/prefab/year";
constexpr const char* kRingPrefix = "prefabs/huan/huan0";
constexpr const char* kChangeRing = "prefabs/bianhuan";
const Vector3 kDecorationOffset(-2.6f, 0.1f, 0.0f);
const Vector3 kRingOffset(0.0f, 5.6f, -1.5f);
const Vector3 kChangeRingOffset(0.0f, 2.33f, -1.5f);

/// An instance of the template at `path` under `root` at a world position.
engine::SceneObject* Place(const std::string& path, engine::SceneObject* root, Vector3 at) {
    engine::SceneObject* obj = ResourceHelper::LoadRes(path);
    if (!obj) return nullptr;
    // The parent is set first, so the world position written afterwards stands wherever the root
    // is.
    obj->transform()->SetParent(root->transform(), true);
    obj->transform()->SetPosition(at);
    return obj;
}

// A marker whose template did not load arrives here as null and is skipped, so the road goes on
// without it.
void SetMarkerText(engine::SceneObject* marker, const std::string& text) {
    if (!marker) return;
    if (auto* t = marker->GetComponentInChildren<engine::TextMesh>(true)) t->text = text;
}

// Without a level flow or catalogue this is null; ModelTypeOf then gives -1 and Decorations an
// empty list, so the road is laid with markers only.
LevelPrefabConfig* Catalogue() {
    LevelInfoConfig* flow = LevelInfoConfig::instance.get();
    return flow ? flow->levelPrefabs.get() : nullptr;
}

int ModelTypeOf(int yearNumber) {
    LevelPrefabConfig* cat = Catalogue();
    return cat ? cat->GetModelType(yearNumber) : -1;
}

std::vector<engine::Template*> Decorations(int yearNumber, int count) {
    LevelPrefabConfig* cat = Catalogue();
    if (!cat) return {};
    return cat->GetMonthPrefabList(yearNumber, count);
}

}  // namespace

std::string LevelRoadCreator::GetMonthString(int month) {
    static const std::array<const char*, 12> kNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (month < 1 || month > 12) return kNames[0];
    return kNames[static_cast<size_t>(month - 1)];
}

void LevelRoadCreator::Start() {
    instance = engine::Ref<LevelRoadCreator>(this);
    // The road begins at this object's own position, which replaces any creatPos set before.
    creatPos = transform()->position();
    const int years = IsYearVer ? MaxYearNum : kFirstYears;
    for (int i = 0; i < years; ++i)
        CreateNextYear();
}

void LevelRoadCreator::Update() {
    CheckCreateAndRemove();
}

void LevelRoadCreator::CreateNextYear() {
    LifePlayer* runner = LifePlayer::instance.get();
    if (runner && roadOBJ) {
        // Repeated for every year because the runner may not exist yet when the first years are
        // laid. A LockPosZ that is already there is reused.
        auto* lock = CompmentHelper::GetOrAddCompment<LockPosZ>(roadOBJ.get());
        lock->target = engine::Ref<engine::SceneObject>(runner->gameObject());
    }
    CreatYear += 1;
    if (IsYearVer) {
        CreateOneYear();
    } else {
        CreateOneYearGroup();
    }
}

void LevelRoadCreator::CheckCreateAndRemove() {
    if (IsYearVer) return;
    LifePlayer* runner = LifePlayer::instance.get();
    if (!runner) return;
    const float z = runner->transform()->position().z;
    // With creatPos.z at 100, the next year is laid once the runner is beyond z 40.
    if (z > creatPos.z - kAhead) CreateNextYear();
    // Roots destroyed by someone else are simply forgotten.
    while (!createRootList.empty() && !createRootList.front())
        createRootList.erase(createRootList.begin());
    // The loop above leaves a live root at the front, so it can be dereferenced. The root marks
    // the start of its year: a year starting at z 0 goes once the runner passes z 50.
    if (!createRootList.empty() && z > createRootList.front()->transform()->position().z + kBehind) {
        engine::Engine::Get().Destroy(createRootList.front().get());
        createRootList.erase(createRootList.begin());
    }
}

void LevelRoadCreator::HideAll() {
    SetEnabled(false);
    for (auto& root : createRootList)
        if (engine::SceneObject* r = root.get()) r->SetActive(false);
}

engine::SceneObject* LevelRoadCreator::CreateYearRoot() {
    engine::SceneObject* root = engine::SceneObject::Create("year" + std::to_string(CreatYear), transform());
    // The root must be placed before the cursor moves, since CheckCreateAndRemove takes its
    // position as the start of the year.
    root->transform()->SetPosition(creatPos);
    createRootList.emplace_back(root);
    return root;
}

engine::SceneObject* LevelRoadCreator::CreateYearMarker(engine::SceneObject* root, int yearNumber) {
    engine::SceneObject* marker = Place(kYearMarker, root, creatPos);
    // The year component carries the number that LifePlayer's downward probe reads to choose the
    // model.
    if (marker) CompmentHelper::GetOrAddCompment<year>(marker)->yearNum = yearNumber;
    return marker;
}

void LevelRoadCreator::CreateOneYearGroup() {
    const int Y = CreatYear;
    engine::SceneObject* root = CreateYearRoot();

    // Decorated months: a first draw, then steps of 3 to 5 while within the year.
    std::deque<int> months;
    // A draw of 0 matches no month in the loops below, so such a year gets no decoration.
    months.push_back(RandomHelper::RangeInt(Y == 0 ? 2 : 0, 4));
    // The list grows while i advances: from 2, a step of 4 adds 6 and another adds 10; 14 would be
    // past December and is dropped, which ends the chain.
    for (int i = 1; i <= 12; ++i) {
        if (i == months.back()) {
            const int next = months.back() + RandomHelper::RangeInt(3, 5);
            if (next <= 12) months.push_back(next);
        }
    }
    std::vector<engine::Template*> decos = Decorations(Y, static_cast<int>(months.size()));
    size_t nextDeco = 0;

    for (int m = 1; m <= 12; ++m) {
        engine::SceneObject* marker = Place(kMonthMarker, root, creatPos);
        // The months are in rising order, so only the front needs comparing. It is popped even
        // when the decorations have run out, so that later months can still match.
        if (!months.empty() && months.front() == m) {
            if (nextDeco < decos.size()) CreateMonthDec(decos[nextDeco++], root);
            months.pop_front();
        }
        AddToNextPos(distanceM);
        SetMarkerText(marker, GetMonthString(m));
    }
    // The cursor is already one distanceM past December. With the default distances this adds 1.5
    // + 0.75 - 1.5 = 0.75, which puts the year marker 2.25 after December. Together with the step
    // below, a year takes 18 + 0.75 + 1.5 = 20.25 units.
    AddToNextPos(0.5f * distanceY + 0.5f * distanceM - distanceM);
    engine::SceneObject* marker = CreateYearMarker(root, Y);
    if (ModelTypeOf(Y) != -1) CreateRound(root);
    AddToNextPos(distanceM);
    SetMarkerText(marker, std::to_string(Y));
}

void LevelRoadCreator::CreateOneYear() {
    const int Y = CreatYear;
    engine::SceneObject* root = CreateYearRoot();
    // Zero or less means that no year has been drawn yet; a positive authored value is kept.
    if (yearDeco <= 0) yearDeco = RandomHelper::RangeInt(3, 5);
    engine::SceneObject* marker = CreateYearMarker(root, Y);
    if (yearDeco == Y) {
        std::vector<engine::Template*> decos = Decorations(Y, 1);
        if (!decos.empty()) {
            CreateMonthDec(decos.front(), root);
        } else {
            engine::log::Warn("LevelRoadCreator: no decoration allowed at year {}", Y);
        }
        // Moves on even when no decoration was allowed. Otherwise yearDeco would stay behind
        // CreatYear and no later year would match.
        yearDeco += RandomHelper::RangeInt(3, 5);
    }
    if (ModelTypeOf(Y) != -1) CreateRound(root);
    AddToNextPos(distanceY);
    SetMarkerText(marker, std::to_string(Y));
}

void LevelRoadCreator::CreateMonthDec(const engine::Template* prefab, engine::SceneObject* root) {
    if (!prefab || !root) return;
    engine::SceneObject* deco = ObjectManagerHelper::CreateSceneObject(prefab);
    if (!deco) return;
    deco->transform()->SetParent(root->transform(), true);
    deco->transform()->SetPosition(creatPos + kDecorationOffset);
}

void LevelRoadCreator::CreateRound(engine::SceneObject* root) {
    // The drawn number completes the path, so 2 gives "prefabs/huan/huan02". Year mode skips this
    // ring and gets the change ring alone.
    if (!IsYearVer)
        Place(kRingPrefix + std::to_string(RandomHelper::RangeInt(1, 4)), root, creatPos + kRingOffset);
    Place(kChangeRing, root, creatPos + kChangeRingOffset);
}

void LevelRoadCreator::Describe(engine::TypeInfo& info) {
    info.Field("CreatYear", &LevelRoadCreator::CreatYear);
    info.Field("distanceY", &LevelRoadCreator::distanceY);
    info.Field("distanceM", &LevelRoadCreator::distanceM);
    info.Field("creatPos", &LevelRoadCreator::creatPos);
    info.Field("IsYearVer", &LevelRoadCreator::IsYearVer);
    info.Field("MaxYearNum", &LevelRoadCreator::MaxYearNum);
    info.Field("roadOBJ", &LevelRoadCreator::roadOBJ);
    info.Field("yearDeco", &LevelRoadCreator::yearDeco);
    info.Field("createRootList", &LevelRoadCreator::createRootList);
}
