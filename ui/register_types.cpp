/*
 * Makes the kit's components known to the engine's type registry and then hooks the sprite button
 * into the shared button helper. Each registration pairs a class with a string, and the includes
 * supply the class definitions. It has to run before anything relies on these registrations or on
 * `SetButtonCall` finding a sprite button.
 */
#include "ui/register_types.h"

#include "engine/core/type_info_impl.h"
#include "ui/fades.h"
#include "ui/font_fly.h"
#include "ui/font_fly_to_target.h"
#include "ui/get_obj_path.h"
#include "ui/object_button.h"
#include "ui/progress_bar_ui.h"
#include "ui/scroll_manage.h"
#include "ui/scroll_rate.h"
#include "ui/screen_shot.h"
#include "ui/ui_commen.h"
#include "ui/ui_placement.h"
#include "ui/world_touch.h"

// The image helpers are plain classes and hold no component.
void RegisterUiKitTypes() {
    // The string is a separate literal, equal to the class name here: renaming a class does not
    // change it, and a new component needs its own line.
    engine::TypeRegistry::Register<UIImageFade>("UIImageFade");
    engine::TypeRegistry::Register<UITextFade>("UITextFade");
    engine::TypeRegistry::Register<SpriteFade>("SpriteFade");
    engine::TypeRegistry::Register<UITextBlink>("UITextBlink");
    engine::TypeRegistry::Register<TextColorSetting>("TextColorSetting");
    engine::TypeRegistry::Register<WorldTouchAble>("WorldTouchAble");
    engine::TypeRegistry::Register<WorldTouchEvent>("WorldTouchEvent");
    // Registering the class does not connect it to `SetButtonCall`; the binder installed at the
    // end does that.
    engine::TypeRegistry::Register<ObjectButton>("ObjectButton");
    engine::TypeRegistry::Register<UIScale>("UIScale");
    engine::TypeRegistry::Register<UICommen>("UICommen");
    engine::TypeRegistry::Register<ScrollCellClick>("ScrollCellClick");
    engine::TypeRegistry::Register<ScrollRectSlowChange>("ScrollRectSlowChange");
    engine::TypeRegistry::Register<ScrollViewRateShow>("ScrollViewRateShow");
    engine::TypeRegistry::Register<LockUIToTarget>("LockUIToTarget");
    engine::TypeRegistry::Register<ToggleSetTowImage>("ToggleSetTowImage");
    engine::TypeRegistry::Register<ProgressBarUI>("ProgressBarUI");
    engine::TypeRegistry::Register<FontFly>("FontFly");
    engine::TypeRegistry::Register<FontFlyToTarget>("FontFlyToTarget");
    engine::TypeRegistry::Register<ScreenShot>("ScreenShot");
    engine::TypeRegistry::Register<GetObjPath>("GetObjPath");
    // SetButtonCall reaches the sprite button between the standard and the animated one.
    ObjectButton::InstallButtonBinder();
}
