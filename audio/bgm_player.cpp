/*
 * Counts down a start delay, then drives one shared audio source from Update. A single clip is
 * started once and left to the source's loop flag, while a playlist is polled each frame so that a
 * silent or vanished source brings on the next track. StartPlay gets the clip through GetNextIndex
 * and then moves the index on, so multPlayingindex already names the following track while one
 * sounds.
 */
#include "audio/bgm_player.h"

#include "core/compment_helper.h"
#include "engine/core/objects.h"
#include "engine/core/time.h"
#include "engine/core/type_info_impl.h"
#include "util/random_helper.h"

void BGMPlayer::Update() {
    // While the music is off the countdown stands still too, and a playlist does not take the
    // stopped source for an ended track.
    if (!IsMusicOn) return;
    if (state == PlayingState::WaitPlaying) {
        if (DelayTime > 0.0f) {
            DelayTime -= engine::Time::deltaTime();
            if (DelayTime > 0.0f) return;
        }
        StartPlay();
        state = PlayingState::Playing;
        return;
    }
    // The track has ended (or its source went with a scene): the next one.
    if (IsMulti()) {
        engine::AudioSource* shared = playingAudio.get();
        if (!shared || !shared->isPlaying()) StartPlay();
    }
}

void BGMPlayer::StartPlay() {
    if (!IsMusicOn) return;
    // The takeover happens once per player. The old source is stopped, and destroyed if it sits on
    // another object, before this player's own source goes into playingAudio; otherwise two tracks
    // could sound together.
    if (IsFirstPlay) {
        if (engine::AudioSource* previous = playingAudio.get()) {
            previous->Stop();
            // A source on this very object is the one this player is about to use.
            if (previous->gameObject() != gameObject()) engine::Destroy(previous);
            playingAudio.reset();
        }
        IsFirstPlay = false;
    }
    engine::AudioSource* source = gameObject()->GetComponent<engine::AudioSource>();
    if (!source) {
        source = gameObject()->AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
    }
    playingAudio = source;
    switch (PlayType) {
        case AudioPlayType::SinglePlay_Once:
        case AudioPlayType::SinglePlay_Loop:
            source->clip = SingleClip;
            source->loop = PlayType == AudioPlayType::SinglePlay_Loop;
            source->Play();
            break;
        case AudioPlayType::MultyPlay_Loop:
        case AudioPlayType::MultyPlay_Random: {
            const int index = GetNextIndex();
            // An empty playlist gives index 0, which fails this test, so nothing plays.
            if (index >= 0 && index < static_cast<int>(MultyClips.size())) {
                source->clip = MultyClips[static_cast<size_t>(index)];
                // A playlist of one track loops in the source itself, without a restart from
                // Update.
                source->loop = MultyClips.size() == 1;
                source->Play();
            }
            MoveToNextIndex();
            break;
        }
    }
}

int BGMPlayer::GetNextIndex() {
    if (!IsMulti()) return 0;
    // With three tracks, the index 3 left after the last one fails this check and goes back to 0.
    if (multPlayingindex >= 0 && multPlayingindex < static_cast<int>(MultyClips.size())) return multPlayingindex;
    multPlayingindex = 0;
    return 0;
}

void BGMPlayer::MoveToNextIndex() {
    if (PlayType == AudioPlayType::MultyPlay_Loop) {
        ++multPlayingindex;
    } else if (PlayType == AudioPlayType::MultyPlay_Random) {
        int next = RandomHelper::RandIndex(static_cast<int>(MultyClips.size()));
        // May run past the end, and so wrap to 0 at the next GetNextIndex.
        if (next == multPlayingindex) ++next;
        multPlayingindex = next;
    }
}

void BGMPlayer::FlushBGMPlaying() {
    engine::AudioSource* shared = playingAudio.get();
    if (!shared) return;
    if (IsMusicOn) {
        shared->Play();
    } else {
        shared->Stop();
    }
}

void BGMPlayer::Describe(engine::TypeInfo& info) {
    info.Field("PlayType", &BGMPlayer::PlayType);
    info.Field("DelayTime", &BGMPlayer::DelayTime);
    info.Field("SingleClip", &BGMPlayer::SingleClip);
    info.Field("MultyClips", &BGMPlayer::MultyClips);
    info.Field("multPlayingindex", &BGMPlayer::multPlayingindex);
    info.Field("state", &BGMPlayer::state);
    info.Field("IsFirstPlay", &BGMPlayer::IsFirstPlay);
    info.Method("StartPlay", &BGMPlayer::StartPlay);
}
