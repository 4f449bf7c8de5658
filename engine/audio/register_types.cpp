/*
 * Registers the audio component types under their names and one shared loader for .wav and .ogg
 * files. The loader names the clip after the last part of its path and decodes the file's bytes.
 */
#include "engine/assets/resources.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/type_info_impl.h"

namespace engine {

void RegisterAudioTypes() {
    TypeRegistry::Register<AudioSource>("AudioSource");
    TypeRegistry::Register<AudioListener>("AudioListener");
    // Sound files: "sound/eat" is sound/eat.wav or sound/eat.ogg; the clip is named "eat".
    auto decode = [](const ResourceFile& f, std::string& error) -> std::unique_ptr<Asset> {
        // Without a slash, npos + 1 wraps to 0 and the whole path becomes the name.
        std::string name = f.resourcePath.substr(f.resourcePath.find_last_of('/') + 1);
        auto clip = AudioClip::Decode(name, *f.bytes, error);
        if (!clip) {
            error = f.filePath + ": " + error;
            log::Error("resources: {}", error);
        }
        return clip;
    };
    Resources::RegisterLoader(".wav", "", typeid(AudioClip), decode);
    Resources::RegisterLoader(".ogg", "", typeid(AudioClip), decode);
}

}  // namespace engine
