#pragma once
// Lays the road of a life ahead of the runner: per year twelve month markers
// "Jan" to "Dec", a year marker with the year's number, decorations chosen by
// age and rings at the years where the character grows up. Keeps at least 60
// units of road ahead of the runner and drops whole years more than 50 units
// behind it, one year each way per frame at most. In year mode it lays all
// years at once as single markers and never recycles.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math/math.h"

namespace engine {
class Template;
}

class LevelRoadCreator : public engine::Behaviour {
public:
    static engine::Ref<LevelRoadCreator> instance;

    /// Road kept ahead of the runner, and the distance behind it after which a year goes.
    static constexpr float kAhead = 60.0f;
    static constexpr float kBehind = 50.0f;
    /// Years laid on the first frame in month mode.
    static constexpr int kFirstYears = 3;

    /// Number of the last year built.
    int CreatYear = 0;
    float distanceY = 3.0f;
    float distanceM = 1.5f;
    /// Where the next piece goes; only ever moves along +z.
    engine::Vector3 creatPos;
    bool IsYearVer = false;
    int MaxYearNum = 100;
    /// The road surface, kept level with the runner.
    engine::Ref<engine::SceneObject> roadOBJ;
    /// Year mode: the next year that gets a decoration.
    int yearDeco = 0;
    /// One root per year built, oldest first.
    std::vector<engine::Ref<engine::SceneObject>> createRootList;

    void CreateNextYear();
    void CheckCreateAndRemove();
    /// Stops building and hides every year.
    void HideAll();
    void AddToNextPos(float distance) { creatPos.z += distance; }
    /// "Jan" to "Dec" for 1 to 12; "Jan" for anything else.
    [[nodiscard]] static std::string GetMonthString(int month);
    void CreateOneYearGroup();
    void CreateOneYear();
    void CreateMonthDec(const engine::Template* prefab, engine::SceneObject* root);
    void CreateRound(engine::SceneObject* root);

    void Start() override;
    void Update() override;

    static void Describe(engine::TypeInfo& info);

private:
    engine::SceneObject* CreateYearRoot();
    engine::SceneObject* CreateYearMarker(engine::SceneObject* root, int yearNumber);
};
