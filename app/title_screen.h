#pragma once
// The title screen between the splash and the game: a tap anywhere (mouse or
// touch) switches to the game scene through the toolkit's scene change, which
// holds the load for its minimum time and hides this screen as it lets the
// game in. Later taps do nothing.
#include <string>

#include "engine/core/component.h"

class TitleScreen : public engine::Behaviour {
public:
    std::string GameScene = "Game";
    bool IsStarted = false;

    /// Starts the switch once; later calls do nothing.
    void StartGame();
    void Update() override;
    static void Describe(engine::TypeInfo& info);
};
