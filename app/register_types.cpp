/*
 * Makes the application's component classes known to the engine's type registry by name, and
 * connects the core helper's scene switch to the SceneChange component. RegisterAppTypes does both
 * in one pass, the registrations first. The switch is handed over as a callback taking an object
 * and a scene name, so the helper need not know the SceneChange class.
 */
#include "app/register_types.h"

#include "app/camera_adjust.h"
#include "app/camera_controller.h"
#include "app/camera_ctro.h"
#include "app/logo_splash.h"
#include "app/samples/arena_sample.h"
#include "app/samples/audio_sample.h"
#include "app/samples/camera_effects_sample.h"
#include "app/samples/gallery_sample.h"
#include "app/samples/ui_bars_sample.h"
#include "app/samples/ui_buttons_sample.h"
#include "app/samples/ui_fades_sample.h"
#include "app/samples/ui_scroll_sample.h"
#include "app/samples/net_console_sample.h"
#include "app/samples/toolkit_base_sample.h"
#include "app/samples/movement_sample.h"
#include "app/samples/tiles_sample.h"
#include "app/scene_change.h"
#include "app/scene_view_camera_proxy.h"
#include "app/title_screen.h"
#include "core/compment_helper.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_info_impl.h"

void RegisterAppTypes() {
    // Each class is registered under its own spelling. The string is separate from the template
    // argument, so renaming a class leaves the registered name as it was until it is changed here
    // too.
    engine::TypeRegistry::Register<LogoSplash>("LogoSplash");
    engine::TypeRegistry::Register<SceneChange>("SceneChange");
    engine::TypeRegistry::Register<TitleScreen>("TitleScreen");
    engine::TypeRegistry::Register<ToolkitBaseCoin>("ToolkitBaseCoin");
    engine::TypeRegistry::Register<ToolkitBaseCoins>("ToolkitBaseCoins");
    engine::TypeRegistry::Register<ToolkitBaseArrow>("ToolkitBaseArrow");
    engine::TypeRegistry::Register<ToolkitBaseBlink>("ToolkitBaseBlink");
    engine::TypeRegistry::Register<ToolkitBaseTimeKeys>("ToolkitBaseTimeKeys");
    engine::TypeRegistry::Register<AudioSamplePoolView>("AudioSamplePoolView");
    engine::TypeRegistry::Register<AudioSampleEffectButton>("AudioSampleEffectButton");
    engine::TypeRegistry::Register<AudioSampleTrackLabel>("AudioSampleTrackLabel");
    engine::TypeRegistry::Register<AudioSamplePlaylistView>("AudioSamplePlaylistView");
    engine::TypeRegistry::Register<NetConsole>("NetConsole");
    engine::TypeRegistry::Register<SampleGallery>("SampleGallery");
    engine::TypeRegistry::Register<SampleBackButton>("SampleBackButton");
    engine::TypeRegistry::Register<UiFadesSampleLoop>("UiFadesSampleLoop");
    engine::TypeRegistry::Register<UiButtonsSampleCounter>("UiButtonsSampleCounter");
    engine::TypeRegistry::Register<UiButtonsSampleGreyer>("UiButtonsSampleGreyer");
    engine::TypeRegistry::Register<UiButtonsSampleSwing>("UiButtonsSampleSwing");
    engine::TypeRegistry::Register<UiScrollSampleList>("UiScrollSampleList");
    engine::TypeRegistry::Register<UiBarsSample>("UiBarsSample");
    engine::TypeRegistry::Register<UiBarsSampleCounter>("UiBarsSampleCounter");
    engine::TypeRegistry::Register<SampleHitOnClick>("SampleHitOnClick");
    engine::TypeRegistry::Register<SampleScatterCoins>("SampleScatterCoins");
    engine::TypeRegistry::Register<SampleRowTools>("SampleRowTools");
    engine::TypeRegistry::Register<SampleReloadScene>("SampleReloadScene");
    engine::TypeRegistry::Register<SampleMakeShadow>("SampleMakeShadow");
    engine::TypeRegistry::Register<SamplePointerMarker>("SamplePointerMarker");
    engine::TypeRegistry::Register<TileSampleBoard>("TileSampleBoard");
    engine::TypeRegistry::Register<LayoutSampleReplay>("LayoutSampleReplay");
    engine::TypeRegistry::Register<LevelPropsSample>("LevelPropsSample");
    engine::TypeRegistry::Register<CameraController>("CameraController");
    engine::TypeRegistry::Register<CameraAdjust>("CameraAdjust");
    engine::TypeRegistry::Register<CameraCtro>("CameraCtro");
    engine::TypeRegistry::Register<SceneViewCameraProxy>("SceneViewCameraProxy");
    engine::TypeRegistry::Register<CameraEffectsSampleWalker>("CameraEffectsSampleWalker");
    engine::TypeRegistry::Register<CameraEffectsSampleReadout>("CameraEffectsSampleReadout");
    engine::TypeRegistry::Register<ArenaSample>("ArenaSample");
    // The lambda captures nothing, so it stays usable after this function has returned. Its check
    // goes by the presence of a SceneChange on the object, not by how far the load has got: a call
    // for "A" followed by one for "B" leaves "A" in place while that component exists. Other
    // objects are not looked at, so each can get a SceneChange of its own.
    CompmentHelper::SetSceneChangeStarter([](engine::SceneObject& obj, const std::string& sceneName) {
        // A switch already under way on this object keeps its own scene name.
        if (obj.GetComponent<SceneChange>()) return;
        auto* change = obj.AddComponent<SceneChange>();
        // StartLoadScene takes no argument, so the name has to be in the field before the call.
        change->SceneName = sceneName;
        change->StartLoadScene();
    });
}
