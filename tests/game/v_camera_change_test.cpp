/*
 * Checks that of the cameras in a list at most one is active, the one at the chosen index. Make
 * builds the list on an inactive holder and then activates it; each test switches cameras and
 * compares the active flags of the whole list, so a camera left on by mistake shows up as well.
 * Empty, destroyed and out-of-range entries must not disturb the others.
 */
#include "game/v_camera_change.h"

#include <gtest/gtest.h>

#include <vector>

#include "game_fixture.h"

namespace {

class VCameraChangeTest : public gametest::GameWorld {
protected:
    std::vector<engine::SceneObject*> cams;
    engine::SceneObject* holder = nullptr;

    // Fills cams in step with the component's list, with a null for the hole at index 1, so that
    // an index means the same camera in both.
    VCameraChange* Make(int cameras, int index, bool withHole = false) {
        holder = world().Create("Player");
        holder->SetActive(false);  // fields first, creation call on activation
        auto* v = holder->AddComponent<VCameraChange>();
        for (int i = 0; i < cameras; ++i) {
            if (withHole && i == 1) {
                v->vCameraList.emplace_back();
                cams.push_back(nullptr);
                continue;
            }
            auto* c = world().Create("cam" + std::to_string(i));
            cams.push_back(c);
            v->vCameraList.emplace_back(c);
        }
        v->usingCamIndex = index;
        holder->SetActive(true);
        return v;
    }
    // Reads a null entry as off, which lets holes and destroyed cameras stay in the comparison.
    std::vector<bool> Active() const {
        std::vector<bool> a;
        for (auto* c : cams)
            a.push_back(c && c->activeSelf());
        return a;
    }
};

TEST_F(VCameraChangeTest, CreationShowsOnlyTheAuthoredView) {
    Make(3, 1);
    EXPECT_EQ(Active(), (std::vector<bool>{false, true, false}));
}

TEST_F(VCameraChangeTest, ChangeCameraSwitchesExactlyOne) {
    VCameraChange* v = Make(3, 1);
    v->ChangeCamera(2);
    EXPECT_EQ(v->usingCamIndex, 2);
    EXPECT_EQ(Active(), (std::vector<bool>{false, false, true}));
    v->ChangeCamera(0);
    EXPECT_EQ(Active(), (std::vector<bool>{true, false, false}));
}

TEST_F(VCameraChangeTest, AnIndexOutsideTheListLeavesEveryCameraOff) {
    VCameraChange* v = Make(3, 0);
    for (int index : {5, 3, -1}) {
        // Turns camera 0 on first, so that each bad index has an active camera to switch off.
        // Index 3 is the first one past the end of three cameras.
        v->ChangeCamera(0);
        v->ChangeCamera(index);
        EXPECT_EQ(Active(), (std::vector<bool>{false, false, false})) << index;
    }
}

TEST_F(VCameraChangeTest, EmptyEntriesAreSkippedWithoutShiftingIndices) {
    VCameraChange* v = Make(3, 2, /*withHole=*/true);
    EXPECT_EQ(Active(), (std::vector<bool>{false, false, true}));
    v->ChangeCamera(1);  // the empty slot: nothing to show
    EXPECT_EQ(Active(), (std::vector<bool>{false, false, false}));
    v->ChangeCamera(0);
    EXPECT_EQ(Active(), (std::vector<bool>{true, false, false}));
}

TEST_F(VCameraChangeTest, ADestroyedCameraIsSkipped) {
    VCameraChange* v = Make(3, 0);
    world().engine().DestroyImmediate(cams[0]);
    // The pointer is dangling after the destruction and Active would read through it; the
    // component's own list keeps its entry, and that is what the test is about.
    cams[0] = nullptr;
    v->ChangeCamera(1);
    EXPECT_EQ(Active(), (std::vector<bool>{false, true, false}));
}

}  // namespace
