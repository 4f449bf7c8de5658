/*
 * Plays the component's waypoints as one path tween on its own transform, in world or local space.
 * A single handle is kept, so a new play replaces the running one and destruction ends it. Start
 * only triggers it when autoPlay is set; otherwise DOPlay has to be called, directly or by
 * message.
 */
#include "engine/anim/tween_path.h"

#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"

namespace engine {

// The tween handle is left out on purpose of ownership: two components sharing it could kill each
// other's playback.
TweenPath::TweenPath(const TweenPath& other)
    : Behaviour(other),
      wps(other.wps),
      duration(other.duration),
      delay(other.delay),
      pathType(other.pathType),
      loops(other.loops),
      loopType(other.loopType),
      easeType(other.easeType),
      relative(other.relative),
      isLocal(other.isLocal),
      autoPlay(other.autoPlay) {}

Tween TweenPath::DOPlay() {
    tween_.Kill();
    tween_ = isLocal ? Tweens::DOLocalPath(transform(), wps, duration, pathType)
                     : Tweens::DOPath(transform(), wps, duration, pathType);
    // Targets this component rather than the transform's object, so removing the component alone
    // also ends the tween.
    tween_.SetTarget(Ref<Object>(this))
        .SetDelay(delay)
        .SetLoops(loops, loopType)
        .SetEase(easeType)
        .SetRelative(relative);
    return tween_;
}

void TweenPath::Start() {
    if (autoPlay) DOPlay();
}

void TweenPath::OnDestroy() {
    tween_.Kill();
}

void TweenPath::Describe(TypeInfo& info) {
    info.Field("wps", &TweenPath::wps);
    info.Field("duration", &TweenPath::duration);
    info.Field("delay", &TweenPath::delay);
    info.Field("pathType", &TweenPath::pathType);
    info.Field("loops", &TweenPath::loops);
    info.Field("loopType", &TweenPath::loopType);
    info.Field("easeType", &TweenPath::easeType);
    info.Field("relative", &TweenPath::relative);
    info.Field("isLocal", &TweenPath::isLocal);
    info.Field("autoPlay", &TweenPath::autoPlay);
    info.Method("DOPlay", &TweenPath::DOPlayMessage);
}

}  // namespace engine
