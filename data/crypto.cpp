/*
 * Carries out AES-CBC, MD5 and Base64 work through OpenSSL EVP and writes bytes as hexadecimal
 * text. Both AES entry points share RunCipher, which checks the lengths, picks the cipher by key
 * length and runs init, update and final in that order. Md5 is the one-call form of Md5Stream.
 * Failed OpenSSL calls become a CryptoError whose text OpenSslReason builds from the library's
 * error queue.
 */
#include "data/crypto.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <array>
#include <memory>

namespace {

std::string OpenSslReason(const char* what) {
    unsigned long code = ERR_get_error();
    // ERR_get_error took the oldest entry; the rest are dropped so that they cannot turn up in the
    // message of a later failure.
    ERR_clear_error();
    if (code == 0) return what;
    char buf[256];
    ERR_error_string_n(code, buf, sizeof buf);
    return std::string(what) + ": " + buf;
}

// Lets the unique_ptr free the context on every way out of RunCipher, throws included.
struct CtxDeleter {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter>;

// Fetched once: an explicit fetch avoids the implicit provider lookup that
// EVP_aes_*_cbc() would otherwise repeat inside every init.
const EVP_CIPHER* CipherForKey(size_t keyLen) {
    // Kept for the whole program run. A fetch that gave null stays null, and RunCipher then throws
    // on each use of that key length.
    static EVP_CIPHER* aes128 = EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr);
    static EVP_CIPHER* aes192 = EVP_CIPHER_fetch(nullptr, "AES-192-CBC", nullptr);
    static EVP_CIPHER* aes256 = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
    switch (keyLen) {
        case 16:
            return aes128;
        case 24:
            return aes192;
        case 32:
            return aes256;
        default:
            return nullptr;
    }
}

// EVP init receives bare pointers without lengths, so a short key or vector must be stopped here
// before it is read past its end.
void CheckKeyAndIv(std::span<const uint8_t> key, std::span<const uint8_t> iv) {
    if (key.size() != 16 && key.size() != 24 && key.size() != 32)
        throw CryptoError("AES key must be 16, 24 or 32 bytes, got " + std::to_string(key.size()));
    if (iv.size() != 16) throw CryptoError("AES vector must be 16 bytes, got " + std::to_string(iv.size()));
}

ByteArray RunCipher(bool encrypt, std::span<const uint8_t> key, std::span<const uint8_t> iv,
                    std::span<const uint8_t> in) {
    CheckKeyAndIv(key, iv);
    if (!encrypt && (in.empty() || in.size() % 16 != 0))
        throw CryptoError("AES cipher text length must be a non-zero multiple of 16, got " +
                          std::to_string(in.size()));
    // EVP takes lengths as int. The margin of 32 also keeps the output size, at most one block
    // more than the input, within that range.
    if (in.size() > static_cast<size_t>(INT32_MAX) - 32) throw CryptoError("AES input too large");
    const EVP_CIPHER* cipher = CipherForKey(key.size());
    if (!cipher) throw CryptoError(OpenSslReason("AES cipher unavailable"));
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx) throw CryptoError(OpenSslReason("EVP_CIPHER_CTX_new failed"));
    if (EVP_CipherInit_ex2(ctx.get(), cipher, key.data(), iv.data(), encrypt ? 1 : 0, nullptr) != 1)
        throw CryptoError(OpenSslReason("AES init failed"));
    // PKCS#7 adds 1 to 16 bytes, so one extra block is enough. Encrypting 20 bytes reserves 36:
    // update writes 16, final writes 16, and the result is cut to 32.
    ByteArray out(in.size() + 16);
    int n1 = 0, n2 = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &n1, in.data(), static_cast<int>(in.size())) != 1)
        throw CryptoError(OpenSslReason("AES update failed"));
    // Final writes directly behind the n1 bytes of update. When decrypting, the padding is checked
    // here, after update has already succeeded.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + n1, &n2) != 1)
        throw CryptoError(OpenSslReason(encrypt ? "AES final block failed" : "AES bad padding"));
    out.resize(static_cast<size_t>(n1) + static_cast<size_t>(n2));
    return out;
}

}  // namespace

ByteArray Crypto::AesCbcEncrypt(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                std::span<const uint8_t> plain) {
    return RunCipher(true, key, iv, plain);
}

ByteArray Crypto::AesCbcDecrypt(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                std::span<const uint8_t> cipher) {
    return RunCipher(false, key, iv, cipher);
}

std::array<uint8_t, 16> Crypto::Md5(std::span<const uint8_t> data) {
    Md5Stream s;
    s.Update(data);
    return s.Final();
}

std::string Crypto::ToHex(std::span<const uint8_t> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        // High half first: 0xAF gives digits[10] and digits[15], "af".
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

std::string Crypto::Base64Encode(std::span<const uint8_t> data) {
    // Keeps the encoded length, four characters per started group of three bytes, within the int
    // that EVP_EncodeBlock returns.
    if (data.size() > static_cast<size_t>(INT32_MAX) / 4 * 3) throw CryptoError("Base64 input too large");
    std::string out(4 * ((data.size() + 2) / 3), '\0');
    if (data.empty()) return out;
    // EVP_EncodeBlock also writes a closing zero byte, which falls on the string's own terminator;
    // the returned length does not count it.
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data.data(),
                            static_cast<int>(data.size()));
    if (n < 0) throw CryptoError(OpenSslReason("Base64 encode failed"));
    out.resize(static_cast<size_t>(n));
    return out;
}

ByteArray Crypto::Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) throw CryptoError("Base64 text length must be a multiple of 4");
    if (text.size() > static_cast<size_t>(INT32_MAX)) throw CryptoError("Base64 input too large");
    size_t pad = 0;
    // The length is a non-zero multiple of 4 here, so the second character from the end exists.
    if (!text.empty() && text.back() == '=') pad = (text[text.size() - 2] == '=') ? 2 : 1;
    // EVP_DecodeBlock itself skips white space at the ends, so strictness depends on this loop. It
    // also refuses "=" anywhere but in the counted padding.
    for (size_t i = 0; i < text.size() - pad; ++i) {
        char c = text[i];
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                  c == '/';
        if (!ok) throw CryptoError("Base64 text holds a character outside the alphabet");
    }
    if (text.empty()) return {};
    ByteArray out(text.size() / 4 * 3);
    int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                            static_cast<int>(text.size()));
    if (n < 0) throw CryptoError(OpenSslReason("Base64 decode failed"));
    // EVP_DecodeBlock also writes the zero bytes that the "=" padding stands for.
    out.resize(static_cast<size_t>(n) - pad);
    // For "TQ==" the buffer has 3 bytes, pad is 2, and one byte remains.
    return out;
}

Md5Stream::Md5Stream() : ctx_(EVP_MD_CTX_new()) {
    static EVP_MD* md5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
    if (!ctx_ || !md5 || EVP_DigestInit_ex2(ctx_, md5, nullptr) != 1) {
        // The destructor does not run when a constructor throws, so the context is freed here;
        // EVP_MD_CTX_free accepts null.
        EVP_MD_CTX_free(ctx_);
        throw CryptoError(OpenSslReason("MD5 init failed"));
    }
}

Md5Stream::~Md5Stream() {
    EVP_MD_CTX_free(ctx_);
}

void Md5Stream::Update(std::span<const uint8_t> data) {
    if (!data.empty() && EVP_DigestUpdate(ctx_, data.data(), data.size()) != 1)
        throw CryptoError(OpenSslReason("MD5 update failed"));
}

// Ends the digest: the context is not initialised again, so each Md5Stream serves one digest and
// takes no Update afterwards.
std::array<uint8_t, 16> Md5Stream::Final() {
    std::array<uint8_t, 16> out{};
    unsigned int n = 0;
    if (EVP_DigestFinal_ex(ctx_, out.data(), &n) != 1 || n != 16)
        throw CryptoError(OpenSslReason("MD5 final failed"));
    return out;
}
