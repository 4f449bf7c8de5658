/*
 * Keeps one shared map from path to texture, so repeated requests avoid another load while the
 * texture is alive.
 */
#include "ui/texture2d_helper.h"

#include "engine/assets/resources.h"

Texture2DHelper* Texture2DHelper::_instance = nullptr;

Texture2DHelper& Texture2DHelper::GetInstance() {
    if (!_instance) _instance = new Texture2DHelper();
    return *_instance;
}

engine::Texture2D* Texture2DHelper::GetTextrue(const std::string& Path) {
    auto it = datas.find(Path);
    if (it != datas.end()) {
        if (engine::Texture2D* t = it->second.get()) return t;
        // Removes the dead entry first, so a failed reload leaves nothing cached.
        datas.erase(it);
    }
    engine::Texture2D* tex = engine::Resources::Load<engine::Texture2D>(Path);
    if (!tex) return nullptr;
    datas[Path] = engine::Ref<engine::Texture2D>(tex);
    return tex;
}
