/*
 * Plays short sounds through a platform sound pool, if the engine offers that service. InitAndroid
 * builds the pool and loads the files listed by SoundClipManager, filling a table from bare sound
 * name to pool id. Playing looks up that table, and a false result tells the caller that the pool
 * did not take the sound.
 */
#include "audio/android_sound_center.h"

#include "audio/sound_clip_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/type_info_impl.h"

namespace {
// Streams the plug-in may sound at once.
constexpr int kPoolStreams = 5;
}  // namespace

void AndroidSoundCenter::Start() {
    InitAndroid();
}

void AndroidSoundCenter::InitAndroid() {
    engine::Engine* e = engine::Engine::Current();
    SoundPoolPlatform* platform = e ? e->GetService<SoundPoolPlatform>() : nullptr;
    if (!platform) {
        engine::log::Info("AndroidSoundCenter: no sound-pool plug-in on this platform; effects play "
                          "through the engine's audio");
        return;
    }
    currentActivity = platform->currentActivity();
    soundPool = platform->NewSoundPool(kPoolStreams, currentActivity);
    // Ids belong to the pool that issued them, so old entries must not outlive a newly built pool.
    _SoundIDDic.clear();
    if (!soundPool) {
        engine::log::Warn("AndroidSoundCenter: the sound-pool plug-in could not be built; effects play "
                          "through the engine's audio");
        return;
    }
    // Reached only with a working pool; while this is false, play and IsCanPlay refuse every name.
    isAndroid = true;
    if (SoundClipManager* mgr = SoundClipManager::instance.get()) {
        for (const std::string& file : mgr->andriodAudioArray)
            if (!file.empty()) loadSound(file);
    }
}

bool AndroidSoundCenter::IsCanPlay(const std::string& soundname) const {
    return isAndroid && _SoundIDDic.contains(soundname);
}

bool AndroidSoundCenter::play(const std::string& soundname) {
    if (!isAndroid) return false;
    return playSound(soundname, 1.0f);
}

void AndroidSoundCenter::loadSound(const std::string& soundFileName) {
    if (!soundPool) return;
    const std::string name = GetName(soundFileName);
    // The key has no extension, so "hit.wav" and "hit.ogg" share one entry and the first one
    // loaded stays.
    if (_SoundIDDic.contains(name)) return;
    const int id = soundPool->loadSound(soundFileName);
    // A negative id means failure. The name stays out of the table, so IsCanPlay and playSound
    // return false for it.
    if (id < 0) {
        // Left to the engine's audio path.
        engine::log::Warn("AndroidSoundCenter: the sound pool could not load '{}' (id {})", soundFileName,
                          id);
        return;
    }
    _SoundIDDic[name] = id;
}

bool AndroidSoundCenter::playSound(const std::string& soundname, float volume) {
    auto it = _SoundIDDic.find(soundname);
    if (it == _SoundIDDic.end() || !soundPool) return false;
    soundPool->playSound(it->second, volume);
    return true;
}

void AndroidSoundCenter::unloadSound(int soundId) {
    if (soundPool) soundPool->unloadSound(soundId);
}

std::string AndroidSoundCenter::GetName(const std::string& fileName) {
    // Cuts at the first dot: "hit.wav" gives "hit" and "a.b.ogg" gives "a". A name without a dot
    // comes back whole.
    return fileName.substr(0, fileName.find('.'));
}

std::string AndroidSoundCenter::GetFileTypeName(const std::string& fileName) {
    const size_t dot = fileName.find('.');
    // Takes everything after the first dot, so "a.b.ogg" gives "b.ogg"; without a dot the result
    // is empty.
    return dot == std::string::npos ? std::string() : fileName.substr(dot + 1);
}

// Drops the pool together with its ids, so that later lookups find nothing until InitAndroid runs
// again.
void AndroidSoundCenter::ResetStatics() {
    soundPool.reset();
    currentActivity = nullptr;
    _SoundIDDic.clear();
}

void AndroidSoundCenter::Describe(engine::TypeInfo& info) {
    info.Field("isAndroid", &AndroidSoundCenter::isAndroid);
}
