/*
 * Connects the AES-CBC functions of Crypto to key texts held by a scene component. The first
 * successful call of instance() finds the tool and runs Init, which copies key and vector into the
 * byte arrays that the four cipher methods read. A CryptoError thrown by Crypto passes through
 * these methods to the caller.
 */
#include "data/aes_encrypt_tool.h"

#include <algorithm>
#include <cctype>

#include "data/aes_encrypt_code.h"
#include "data/utf8_text.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/type_info_impl.h"

AESEncryptTool* AESEncryptTool::instance() {
    if (_instance) return _instance.get();
    engine::Engine* e = engine::Engine::Current();
    engine::SceneObject* holder = e ? e->FindActive("KeyCode") : nullptr;
    AESEncryptTool* tool = holder ? holder->GetComponent<AESEncryptTool>() : nullptr;
    if (!tool) {
        engine::log::Error("AESEncryptTool: no AESEncryptTool on a scene object named KeyCode");
        return nullptr;
    }
    // Stored only after a successful search, so a call that found no tool is followed by a new
    // search on the next call.
    _instance = tool;
    tool->Init();
    return tool;
}

void AESEncryptTool::Init() {
    const AESEncryptCode* code = GetComponent<AESEncryptCode>();
    if (!code) {
        // Left empty: every cipher call then fails with a key-length error.
        engine::log::Error("AESEncryptTool: no AESEncryptCode beside the tool on {}", GetName());
        _keyBytes.clear();
        _ivBytes.clear();
        return;
    }
    // These are copies: a later change to CryptKey or CryptIV has no effect until Init runs again.
    _keyBytes.assign(code->CryptKey.begin(), code->CryptKey.end());
    _ivBytes.assign(code->CryptIV.begin(), code->CryptIV.end());
}

bool AESEncryptTool::IsNeedAES(const std::string& fileName) const {
    for (const std::string& entry : AES_FileList) {
        // Only the entry is lower-cased, so callers pass a lower-case name: the entry "Level.TXT"
        // matches the argument "level.txt".
        std::string lower = entry;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (lower == fileName) return true;
    }
    return false;
}

void AESEncryptTool::EncryptByte(ByteArray& contentBytes) const {
    // The result is complete before it is assigned, so contentBytes keeps its old bytes when
    // Crypto throws.
    contentBytes = Crypto::AesCbcEncrypt(_keyBytes, _ivBytes, contentBytes);
}

void AESEncryptTool::DecipherByte(ByteArray& contentBytes) const {
    contentBytes = Crypto::AesCbcDecrypt(_keyBytes, _ivBytes, contentBytes);
}

std::string AESEncryptTool::Encrypt(const ByteArray& contentBytes) const {
    return Crypto::Base64Encode(Crypto::AesCbcEncrypt(_keyBytes, _ivBytes, contentBytes));
}

std::string AESEncryptTool::Decipher(const ByteArray& contentBytes) const {
    ByteArray plain = Crypto::AesCbcDecrypt(_keyBytes, _ivBytes, contentBytes);
    return Utf8Text::Sanitize({reinterpret_cast<const char*>(plain.data()), plain.size()});
}

void AESEncryptTool::Describe(engine::TypeInfo& info) {
    info.Field("AES_FileList", &AESEncryptTool::AES_FileList);
}

void AESEncryptCode::Describe(engine::TypeInfo& info) {
    info.Field("CryptIV", &AESEncryptCode::CryptIV);
    info.Field("CryptKey", &AESEncryptCode::CryptKey);
}
