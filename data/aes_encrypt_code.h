#pragma once
// The key material of the scene's file protection. Both texts are set by the
// scene data on the "KeyCode" object; nothing in the code base carries a key.
#include <string>

#include "engine/core/component.h"

class AESEncryptCode : public engine::Behaviour {
public:
    /// Initialisation vector: its UTF-8 bytes must be 16 bytes long.
    std::string CryptIV;
    /// Key: its UTF-8 bytes must be 16, 24 or 32 bytes long (AES-128/192/256).
    std::string CryptKey;

    static void Describe(engine::TypeInfo& info);
};
