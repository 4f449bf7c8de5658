/*
 * Tells the engine's registries about the animation module, so that enum values, component types
 * and animator controllers can be found by name. Enums are paired with the strings that stand for
 * them, and five types are entered under their own names. The last step installs a loader that
 * turns a JSON resource of kind "animator" into a controller asset, or logs the error and gives
 * null.
 */
#include "engine/anim/anim_system.h"
#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/anim/tween_path.h"
#include "engine/anim/virtual_camera.h"
#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/type_info_impl.h"

namespace engine {

void RegisterAnimTypes() {
    // Each string is written by hand beside its enumerator, here and in the tables below. Renaming
    // a string changes the name the value is registered under, even though the C++ code still
    // compiles.
    RegisterEnum<AnimatorUpdateMode>(
        {{"Normal", AnimatorUpdateMode::Normal}, {"UnscaledTime", AnimatorUpdateMode::UnscaledTime}});
    RegisterEnum<PathType>({{"Linear", PathType::Linear}, {"CatmullRom", PathType::CatmullRom}});
    RegisterEnum<LoopType>(
        {{"Restart", LoopType::Restart}, {"Yoyo", LoopType::Yoyo}, {"Incremental", LoopType::Incremental}});
    // Repeats the enumerators of Ease one for one. Nothing checks the two lists against each
    // other, so a curve added to the enum needs its own entry here.
    RegisterEnum<Ease>({{"Linear", Ease::Linear},
                        {"InSine", Ease::InSine},
                        {"OutSine", Ease::OutSine},
                        {"InOutSine", Ease::InOutSine},
                        {"InQuad", Ease::InQuad},
                        {"OutQuad", Ease::OutQuad},
                        {"InOutQuad", Ease::InOutQuad},
                        {"InCubic", Ease::InCubic},
                        {"OutCubic", Ease::OutCubic},
                        {"InOutCubic", Ease::InOutCubic},
                        {"InQuart", Ease::InQuart},
                        {"OutQuart", Ease::OutQuart},
                        {"InOutQuart", Ease::InOutQuart},
                        {"InQuint", Ease::InQuint},
                        {"OutQuint", Ease::OutQuint},
                        {"InOutQuint", Ease::InOutQuint},
                        {"InExpo", Ease::InExpo},
                        {"OutExpo", Ease::OutExpo},
                        {"InOutExpo", Ease::InOutExpo},
                        {"InCirc", Ease::InCirc},
                        {"OutCirc", Ease::OutCirc},
                        {"InOutCirc", Ease::InOutCirc},
                        {"InElastic", Ease::InElastic},
                        {"OutElastic", Ease::OutElastic},
                        {"InOutElastic", Ease::InOutElastic},
                        {"InBack", Ease::InBack},
                        {"OutBack", Ease::OutBack},
                        {"InOutBack", Ease::InOutBack},
                        {"InBounce", Ease::InBounce},
                        {"OutBounce", Ease::OutBounce},
                        {"InOutBounce", Ease::InOutBounce}});
    RegisterEnum<BindingMode>(
        {{"WorldSpace", BindingMode::WorldSpace}, {"LockToTarget", BindingMode::LockToTarget}});
    RegisterEnum<BlendStyle>({{"Cut", BlendStyle::Cut},
                              {"EaseInOut", BlendStyle::EaseInOut},
                              {"EaseIn", BlendStyle::EaseIn},
                              {"EaseOut", BlendStyle::EaseOut},
                              {"HardIn", BlendStyle::HardIn},
                              {"HardOut", BlendStyle::HardOut},
                              {"Linear", BlendStyle::Linear}});

    TypeRegistry::Register<Animator>("Animator");
    TypeRegistry::Register<Animation>("Animation");
    TypeRegistry::Register<TweenPath>("TweenPath");
    TypeRegistry::Register<VirtualCamera>("VirtualCamera");
    TypeRegistry::Register<CameraBrain>("CameraBrain");

    // The extension and the kind go together: "animator" is the value a controller document
    // carries in its "kind" field.
    Resources::RegisterLoader(".json", "animator", typeid(AnimatorController),
                              [](const ResourceFile& f, std::string& error) -> std::unique_ptr<Asset> {
                                  std::unique_ptr<AnimatorController> c;
                                  // The JSON pointer is tested before it is dereferenced. Without
                                  // a parsed document c stays null and takes the same way out as a
                                  // failed parse.
                                  if (f.json)
                                      c = AnimatorController::FromJson(*f.json, f.resourcePath, error);
                                  // FromJson reports a malformed document through error and a null
                                  // result, so the message is logged here before null is handed
                                  // back.
                                  if (!c) log::Error("resources: {}", error);
                                  return c;
                              });
}

}  // namespace engine
