/*
 * Enters the component types in the engine's type registry, each under a name string equal to its
 * class name.
 */
#include "fx/register_types.h"

#include "engine/core/type_info_impl.h"
#include "fx/active_list.h"
#include "fx/bloom_effect.h"
#include "fx/debug_object.h"
#include "fx/delay_active.h"
#include "fx/delay_play_effect.h"
#include "fx/full_screen_wave_effect.h"
#include "fx/game_effect.h"
#include "fx/random_play.h"
#include "fx/render_textrue_update.h"
#include "fx/run_with_delay_with_index.h"
#include "fx/thread_helper.h"

// A new component needs its header above and a line here, because Register takes the class itself
// as template argument. WaterWaveEffect has no header of its own in the list and comes in through
// one of the others. PostEffectBase gets no entry here.
void RegisterFxTypes() {
    engine::TypeRegistry::Register<ThreadHelper>("ThreadHelper");
    engine::TypeRegistry::Register<DebugObject>("DebugObject");
    engine::TypeRegistry::Register<DelayActive>("DelayActive");
    engine::TypeRegistry::Register<DelayPlayEffect>("DelayPlayEffect");
    engine::TypeRegistry::Register<RunWithDelayWithIndex>("RunWithDelayWithIndex");
    engine::TypeRegistry::Register<ActiveList>("ActiveList");
    engine::TypeRegistry::Register<GameEffect>("GameEffect");
    engine::TypeRegistry::Register<RandomPlay>("RandomPlay");
    engine::TypeRegistry::Register<BloomEffect>("BloomEffect");
    engine::TypeRegistry::Register<FullScreenWaveEffect>("FullScreenWaveEffect");
    engine::TypeRegistry::Register<WaterWaveEffect>("WaterWaveEffect");
    engine::TypeRegistry::Register<RenderTextrueUpdate>("RenderTextrueUpdate");
}
