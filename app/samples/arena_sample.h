#pragma once
// The AI arena sample (samples/Arena): the player is dragged over the floor,
// D turns the gizmos on and off, R (or the button) sends the restart event,
// and a status line follows the fight.
#include <string>

#include "engine/core/component.h"

class kkRangeMonsterBrain;
namespace engine {
class Text;
}

class ArenaSample : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> player;
    engine::Ref<kkRangeMonsterBrain> monster;
    engine::Ref<engine::Text> status;
    /// The gizmo overlay at start (D toggles it).
    bool showGizmos = false;

    /// Spears that reached the player, and the frame the monster fell (0: still fighting).
    int playerHits = 0;
    int monsterDiedAtFrame = 0;

    /// "GE_ReStartGame" on the game event bus (the wheel mark blinks).
    void SendRestart();
    /// One line: what the monster does, its hit points, the player's hits.
    [[nodiscard]] std::string StatusLine() const;

    void Start() override;
    void Update() override;
    /// Leaving the arena turns its gizmos off again.
    void OnDestroy() override;
    static void Describe(engine::TypeInfo& info);

private:
    void DragPlayer();
    bool dragging_ = false;
};
