#pragma once
// AES-CBC (PKCS#7) of byte arrays and texts with the key and vector of the
// scene's AESEncryptCode, and the list of file names stored encrypted.
// Cipher calls throw CryptoError on a wrong key or vector length and on
// cipher text of a wrong length or padding.
#include <string>
#include <vector>

#include "data/crypto.h"
#include "engine/core/component.h"

class AESEncryptTool : public engine::Behaviour {
public:
    /// Names of files that are stored encrypted; compared in lower case.
    std::vector<std::string> AES_FileList;

    /// The tool on the scene object "KeyCode", found and initialised on first
    /// use; null (with a log line) when the scene has none.
    static AESEncryptTool* instance();

    /// Takes key and vector from the AESEncryptCode on the same scene object.
    void Init();
    /// True when some entry of AES_FileList, lower-cased, equals `fileName`.
    [[nodiscard]] bool IsNeedAES(const std::string& fileName) const;

    /// Replaces the bytes by their cipher text.
    void EncryptByte(ByteArray& contentBytes) const;
    /// Replaces the cipher text by its plain text.
    void DecipherByte(ByteArray& contentBytes) const;
    /// The cipher text as Base64 text.
    [[nodiscard]] std::string Encrypt(const ByteArray& contentBytes) const;
    /// The plain text of a cipher text, decoded as UTF-8.
    [[nodiscard]] std::string Decipher(const ByteArray& contentBytes) const;

    static void Describe(engine::TypeInfo& info);

private:
    static inline engine::Ref<AESEncryptTool> _instance;
    ByteArray _keyBytes;
    ByteArray _ivBytes;
};
