#pragma once
// Thin wrappers over OpenSSL EVP for the toolkit's file protection: AES-CBC
// with PKCS#7 padding, MD5 and Base64. No cryptography is written here; every
// byte goes through EVP. Failures are thrown as CryptoError so that a wrong
// key, vector or padding reaches the caller instead of yielding garbage.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

struct evp_md_ctx_st;

using ByteArray = std::vector<uint8_t>;

/// A cipher, digest or encoding operation that could not be carried out.
class CryptoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Crypto {
    /// AES in CBC mode with PKCS#7 padding. The key length picks AES-128/192/256
    /// (16, 24 or 32 bytes); the vector must be 16 bytes. Throws CryptoError.
    static ByteArray AesCbcEncrypt(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                   std::span<const uint8_t> plain);
    /// Inverse of AesCbcEncrypt. The input must be a non-empty multiple of 16
    /// bytes with valid padding. Throws CryptoError.
    static ByteArray AesCbcDecrypt(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                   std::span<const uint8_t> cipher);

    /// The 16-byte MD5 digest of the data.
    static std::array<uint8_t, 16> Md5(std::span<const uint8_t> data);
    /// Lower-case hexadecimal text of bytes, two digits per byte.
    static std::string ToHex(std::span<const uint8_t> bytes);

    /// Standard-alphabet Base64 with "=" padding and no line breaks.
    static std::string Base64Encode(std::span<const uint8_t> data);
    /// Inverse of Base64Encode; throws CryptoError on text that is not such Base64.
    static ByteArray Base64Decode(std::string_view text);
};

/// An incremental MD5 over EVP, for data read in pieces (files).
class Md5Stream {
public:
    Md5Stream();
    ~Md5Stream();
    Md5Stream(const Md5Stream&) = delete;
    Md5Stream& operator=(const Md5Stream&) = delete;

    void Update(std::span<const uint8_t> data);
    std::array<uint8_t, 16> Final();

private:
    evp_md_ctx_st* ctx_;
};
