/*
 * Holds a plain function pointer and asks it afresh on every call.
 */
#include "components/level_play_state.h"

void LevelPlayState::SetQuery(StoppedQuery query) {
    query_ = query;
}

bool LevelPlayState::IsStopped() {
    return query_ && query_();
}
