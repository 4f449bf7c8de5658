/*
 * Shows what the sound-effect service and the shared music source are doing, by reading their
 * state on each update instead of being told of changes. The pool view colours a cell per source
 * and works out which source was used last from the service's moving index. The playlist view
 * compares clip and playback time with the previous update to notice a new track. The effect
 * button is the one piece here that starts a sound; the others only display.
 */
#include "app/samples/audio_sample.h"

#include <fmt/format.h>

#include "audio/bgm_player.h"
#include "audio/sound_clip_manager.h"
#include "core/compment_helper.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_info_impl.h"

void AudioSamplePoolView::Update() {
    SoundClipManager* mgr = SoundClipManager::instance.get();
    if (!mgr) return;
    for (size_t i = 0; i < cells.size(); ++i) {
        engine::Image* cell = cells[i].get();
        if (!cell) continue;
        // There may be more cells than pooled sources; a cell past the end gets no source and
        // stays in the idle colour.
        engine::AudioSource* s = i < mgr->playerList.size() ? mgr->playerList[i].get() : nullptr;
        cell->color = s && s->isPlaying() ? playingColor : idleColor;
    }
    // The index moves on by one per effect handed out: the last one is just behind it.
    if (mgr->FreePlayerIndex != seenIndex_) {
        // With 4 sources, an index that has come round to 0 gives (0 + 4 - 1) % 4 = 3, the last
        // source; adding n keeps the sum from going negative.
        const int n = static_cast<int>(mgr->playerList.size());
        // A seenIndex_ of -1 means the view has not read the index yet. The first reading is only
        // stored, since no effect was seen being handed out.
        if (seenIndex_ >= 0 && n > 0) {
            if (engine::Text* t = lastSource.get())
                t->text = fmt::format("source {}", (mgr->FreePlayerIndex + n - 1) % n);
        }
        seenIndex_ = mgr->FreePlayerIndex;
    }
}

void AudioSamplePoolView::Describe(engine::TypeInfo& info) {
    info.Field("cells", &AudioSamplePoolView::cells);
    info.Field("idleColor", &AudioSamplePoolView::idleColor);
    info.Field("playingColor", &AudioSamplePoolView::playingColor);
    info.Field("lastSource", &AudioSamplePoolView::lastSource);
}

void AudioSampleEffectButton::Awake() {
    engine::Ref<AudioSampleEffectButton> self(this);
    CompmentHelper::SetButtonCall(transform(), [self] {
        if (AudioSampleEffectButton* b = self.get()) b->Play();
    });
}

// The three settings are read at the click, so a change made while the scene runs applies to the
// next sound. With no service the click does nothing.
void AudioSampleEffectButton::Play() {
    if (SoundClipManager* mgr = SoundClipManager::instance.get())
        mgr->playGameSoundEffect(soundName, pitch, checkAndroidPlay);
}

void AudioSampleEffectButton::Describe(engine::TypeInfo& info) {
    info.Field("soundName", &AudioSampleEffectButton::soundName);
    info.Field("pitch", &AudioSampleEffectButton::pitch);
    info.Field("checkAndroidPlay", &AudioSampleEffectButton::checkAndroidPlay);
}

void AudioSamplePlaylistView::Update() {
    engine::AudioSource* s = BGMPlayer::playingAudio.get();
    // A stopped source counts as no clip, even if it still holds one, so that every row goes idle
    // below.
    engine::AudioClip* clip = s && s->isPlaying() ? s->clip.get() : nullptr;
    for (size_t i = 0; i < rows.size(); ++i) {
        engine::Image* row = rows[i].get();
        if (!row) continue;
        // Rows are matched by clip name, so two tracks sharing a name light up together. A row
        // without an entry in trackNames stays idle.
        const bool now = clip && i < trackNames.size() && trackNames[i] == clip->name;
        row->color = now ? playingColor : idleColor;
    }
    // Returning here leaves lastClip_ and lastTime_ as they were, so music that pauses and resumes
    // at the same place is not listed a second time.
    if (!clip) return;
    // A new track: another clip, or the same one started again from the top.
    const float t = s->time();
    // If the same clip was at 30.0 s and now reads 0.02 s, it has begun again and is listed once
    // more. Any jump backwards in time counts the same way.
    if (clip->id() != lastClip_ || t < lastTime_) {
        played_.push_back(clip->name);
        // At most one name is added per update, so dropping one is enough to hold the limit: with
        // a length of 8, the ninth track pushes out the first.
        if (static_cast<int>(played_.size()) > historyLength) played_.erase(played_.begin());
        if (engine::Text* h = history.get()) {
            std::string line = "played:";
            for (const std::string& n : played_) line += " " + n;
            h->text = line;
        }
    }
    lastClip_ = clip->id();
    lastTime_ = t;
}

void AudioSamplePlaylistView::Describe(engine::TypeInfo& info) {
    info.Field("rows", &AudioSamplePlaylistView::rows);
    info.Field("trackNames", &AudioSamplePlaylistView::trackNames);
    info.Field("idleColor", &AudioSamplePlaylistView::idleColor);
    info.Field("playingColor", &AudioSamplePlaylistView::playingColor);
    info.Field("history", &AudioSamplePlaylistView::history);
    info.Field("historyLength", &AudioSamplePlaylistView::historyLength);
}

void AudioSampleTrackLabel::Update() {
    engine::Text* t = label.get();
    if (!t) return;
    engine::AudioSource* s = BGMPlayer::playingAudio.get();
    std::string now = "music: none";
    // The music switch is tested first, so "off" wins even if a source is still playing; "none"
    // remains when music is on but nothing sounds.
    if (!BGMPlayer::IsMusicOn) {
        now = "music: off";
    } else if (s && s->clip && s->isPlaying()) {
        now = "music: " + s->clip->name;
    }
    t->text = now;
}

void AudioSampleTrackLabel::Describe(engine::TypeInfo& info) {
    info.Field("label", &AudioSampleTrackLabel::label);
}
