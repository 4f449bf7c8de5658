/*
 * Waits for the first tap that is not on a UI control, then hands the scene switch to
 * CompmentHelper. IsStarted is set before the switch and stops both further polling and repeated
 * calls.
 */
#include "app/title_screen.h"

#include "core/compment_helper.h"
#include "engine/core/log.h"
#include "engine/core/type_info_impl.h"
#include "engine/input/input.h"
#include "ui/ui_press.h"

void TitleScreen::StartGame() {
    if (IsStarted) return;
    IsStarted = true;
    engine::log::Info("title screen: tapped, switching to '{}'", GameScene);
    CompmentHelper::ScenceChange(gameObject(), GameScene);
}

void TitleScreen::Update() {
    if (IsStarted) return;
    // A tap on a control (the speaker button) does not start the game.
    if (IsPressOnUiControl()) return;
    bool tapped = engine::Input::GetMouseButtonDown(0);
    // Touches are looked at only when the mouse gave no press, and only a touch that has just
    // begun counts, not a held one.
    for (int i = 0; !tapped && i < engine::Input::touchCount(); ++i)
        tapped = engine::Input::GetTouch(i).phase == engine::TouchPhase::Began;
    if (tapped) StartGame();
}

void TitleScreen::Describe(engine::TypeInfo& info) {
    info.Field("GameScene", &TitleScreen::GameScene);
    info.Field("IsStarted", &TitleScreen::IsStarted);
    info.Method("StartGame", &TitleScreen::StartGame);
}
