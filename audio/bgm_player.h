#pragma once
// Background music: one clip once or looped, or a playlist in order or in
// random order. One music source is shared by every music player, so a
// player in a newly loaded scene takes the music over on its first play.
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"

enum class AudioPlayType { SinglePlay_Once = 0, SinglePlay_Loop = 1, MultyPlay_Loop = 2, MultyPlay_Random = 3 };
enum class PlayingState { WaitPlaying = 0, Playing = 1 };

class BGMPlayer : public engine::Behaviour {
public:
    AudioPlayType PlayType = AudioPlayType::SinglePlay_Once;
    /// Seconds before the first play.
    float DelayTime = 0.0f;
    /// Clip of the two single types.
    engine::Ref<engine::AudioClip> SingleClip;
    /// Playlist of the two multi types.
    std::vector<engine::Ref<engine::AudioClip>> MultyClips;
    /// Playlist index of the next track.
    int multPlayingindex = 0;
    /// The music source shared by all music players. Weak: the object that
    /// carried it may have gone with its scene, and then the next play makes a new one.
    static inline engine::Ref<engine::AudioSource> playingAudio;
    PlayingState state = PlayingState::WaitPlaying;
    /// This player has not yet taken the shared source over.
    bool IsFirstPlay = true;
    /// Music switch.
    static inline bool IsMusicOn = true;

    void StartPlay();
    /// 0 for the single types; for the multi types `multPlayingindex`, put back to 0 when it has run past
    /// the playlist.
    int GetNextIndex();
    /// Loop: one on. Random: a random track other than the one just played.
    void MoveToNextIndex();
    /// Applies `IsMusicOn` to the shared source: plays it when on, stops it when off.
    static void FlushBGMPlaying();

    void Update() override;
    static void Describe(engine::TypeInfo& info);

private:
    [[nodiscard]] bool IsMulti() const {
        return PlayType == AudioPlayType::MultyPlay_Loop || PlayType == AudioPlayType::MultyPlay_Random;
    }
};
