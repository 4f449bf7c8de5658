#pragma once
// A speaker button bound to the stored mute switch of the sound-effect
// service: a click flips it, and it governs the music and the sound players
// too, so one switch silences everything. Each screen carries its own; they
// all show the one stored value, which outlives a restart.
#include "engine/core/component.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"

class SoundMuteToggle : public engine::Behaviour {
public:
    /// The speaker picture; this object's Image when none.
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Sprite> soundOnSprite;
    engine::Ref<engine::Sprite> soundOffSprite;

    /// The switch: the service's when there is one, else the stored value.
    [[nodiscard]] static bool IsMuted();
    /// Sets and stores the switch and applies it to the music and the sound players.
    static void SetMuted(bool muted);
    /// Flips the switch (the click action).
    void Toggle();

    void Awake() override;
    void Update() override;
    static void Describe(engine::TypeInfo& info);

private:
    /// The music and sound-player switches follow the mute switch.
    static void Apply(bool muted);
    void ShowIcon(bool muted);
    int shown_ = -1;  ///< the state the icon shows (-1: none yet)
};
