/*
 * Checks the AES-CBC, MD5 and Base64 functions of Crypto against published vectors, malformed
 * input and the openssl and md5sum programs. Hex and Bytes turn literals into ByteArray values,
 * which the tests pass through Crypto and compare whole; bad input has to surface as CryptoError.
 * The fixture near the end writes one random file per length into a folder of its own. Its tests
 * let a shell command process those files and compare the results with inputs_, where the index is
 * also the length.
 */
#include "data/crypto.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace {

// Two digits make one byte, so "0a10" gives 10 and 16. Writing the bound as i + 1 < size keeps an
// empty string from wrapping below zero, and it drops an odd last digit. A pair such as "zz" makes
// std::stoi throw.
ByteArray Hex(const std::string& h) {
    ByteArray out;
    for (size_t i = 0; i + 1 < h.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(h.substr(i, 2), nullptr, 16)));
    return out;
}

// Copies the characters without a terminator, so "hello" gives 5 bytes and "" gives an empty
// array.
ByteArray Bytes(const std::string& s) {
    return ByteArray(s.begin(), s.end());
}

struct NistCase {
    const char* name;
    const char* key;
    const char* cipher;
};

// NIST SP 800-38A, F.2.1 / F.2.3 / F.2.5 (CBC encrypt, four blocks).
const char* kNistIv = "000102030405060708090a0b0c0d0e0f";
// 128 hex digits make 64 bytes, which is four AES blocks of 16.
const char* kNistPlain =
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
// The key length alone selects the variant: 32, 48 and 64 digits give keys of 16, 24 and 32 bytes,
// and the calls below pass no other hint.
const NistCase kNist[] = {
    {"AES-128", "2b7e151628aed2a6abf7158809cf4f3c",
     "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
     "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
    {"AES-192", "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
     "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a"
     "571b242012fb7ae07fa9baac3df102e008b0e27988598881d920a9e64f5615cd"},
    {"AES-256", "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
     "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
     "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"},
};

}  // namespace

TEST(AesCbc, MatchesNistVectorsAndAddsOneFullPaddingBlock) {
    for (const NistCase& c : kNist) {
        SCOPED_TRACE(c.name);
        ByteArray key = Hex(c.key), iv = Hex(kNistIv), plain = Hex(kNistPlain);
        ByteArray out = Crypto::AesCbcEncrypt(key, iv, plain);
        ASSERT_EQ(out.size(), 80u);  // 64 bytes are whole blocks: PKCS#7 adds a block of 16 x 0x10
        // The published cipher text has no padding block, so only the first 64 of the 80 bytes can
        // be compared with it.
        EXPECT_EQ(ByteArray(out.begin(), out.begin() + 64), Hex(c.cipher));
        // Decrypting the full output also covers the fifth block, which the comparison above
        // leaves out: wrong padding would throw or change the length.
        EXPECT_EQ(Crypto::AesCbcDecrypt(key, iv, out), plain);
    }
}

TEST(AesCbc, WrongKeyOrVectorLengthIsAnError) {
    ByteArray iv(16, 1), data = Bytes("hello");
    // AES takes keys of 16, 24 or 32 bytes only. The list holds near misses around these sizes,
    // plus empty and far too long keys.
    for (size_t len : {0u, 1u, 15u, 17u, 23u, 31u, 33u, 64u}) {
        SCOPED_TRACE(len);
        ByteArray key(len, 7);
        EXPECT_THROW((void)Crypto::AesCbcEncrypt(key, iv, data), CryptoError);
        // The cipher text is one whole block, so its length cannot be the reason for the error.
        EXPECT_THROW((void)Crypto::AesCbcDecrypt(key, iv, ByteArray(16)), CryptoError);
    }
    ByteArray key(32, 7);
    // The vector must be 16 bytes whatever the key size. 32 is in the list because it is a valid
    // key length but not a valid vector length.
    for (size_t len : {0u, 8u, 15u, 17u, 32u}) {
        SCOPED_TRACE(len);
        EXPECT_THROW((void)Crypto::AesCbcEncrypt(key, ByteArray(len), data), CryptoError);
    }
}

TEST(AesCbc, BadCipherTextIsAnErrorNotACrash) {
    ByteArray key(16, 3), iv(16, 4);
    // The text has 15 bytes, so one padding byte of 0x01 fills it up to a single block of 16.
    ByteArray good = Crypto::AesCbcEncrypt(key, iv, Bytes("some plain text"));
    // Padding adds at least one byte, so even an empty plain text encrypts to 16 bytes and an
    // empty cipher text cannot be genuine.
    EXPECT_THROW((void)Crypto::AesCbcDecrypt(key, iv, {}), CryptoError);
    // Leaves 15 bytes, which is not a multiple of the block size. The 17 bytes below miss it from
    // the other side.
    EXPECT_THROW((void)Crypto::AesCbcDecrypt(key, iv, ByteArray(good.begin(), good.end() - 1)), CryptoError);
    EXPECT_THROW((void)Crypto::AesCbcDecrypt(key, iv, ByteArray(17)), CryptoError);
    // Plain text whose last byte is 0: never valid PKCS#7 padding. Made by
    // encrypting it and cutting off the padding block.
    ByteArray zeros(16, 0);
    // 16 zero bytes encrypt to 32. In CBC a block decrypts without the ones after it, so the first
    // 16 bytes alone still give back the zeros.
    ByteArray c = Crypto::AesCbcEncrypt(key, iv, zeros);
    EXPECT_THROW((void)Crypto::AesCbcDecrypt(key, iv, ByteArray(c.begin(), c.begin() + 16)), CryptoError);
    // Wrong key: the padding check fails (or, rarely, gives other bytes); never the plain text.
    ByteArray other(16, 9);
    // Both outcomes pass. A random last byte is 0x01, which is valid padding, in about 1 of 256
    // cases, so demanding an exception would tie the test to the chosen keys.
    try {
        EXPECT_NE(Crypto::AesCbcDecrypt(other, iv, good), Bytes("some plain text"));
    } catch (const CryptoError&) {
    }
}

TEST(Md5, Rfc1321Suite) {
    const std::pair<const char*, const char*> suite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (auto [text, digest] : suite) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Crypto::ToHex(Crypto::Md5(Bytes(text))), digest);
        // The same digest fed in pieces.
        Md5Stream s;
        std::string t = text;
        // Pieces of 7 bytes do not line up with MD5's 64-byte blocks. In the 80-byte text the
        // tenth piece covers bytes 63 to 69 and so crosses a block border, and the last piece has
        // 3 bytes. For "" the loop does not run, which tests Final without an Update.
        for (size_t i = 0; i < t.size(); i += 7)
            s.Update(
                std::span(reinterpret_cast<const uint8_t*>(t.data()) + i, std::min<size_t>(7, t.size() - i)));
        EXPECT_EQ(Crypto::ToHex(s.Final()), digest);
    }
}

TEST(Base64, Rfc4648VectorsAndRoundTrip) {
    // The rows run through every remainder modulo 3: one byte left over gives "==", two give "=",
    // none gives no padding.
    const std::pair<const char*, const char*> v[] = {{"", ""},
                                                     {"f", "Zg=="},
                                                     {"fo", "Zm8="},
                                                     {"foo", "Zm9v"},
                                                     {"foob", "Zm9vYg=="},
                                                     {"fooba", "Zm9vYmE="},
                                                     {"foobar", "Zm9vYmFy"}};
    for (auto [plain, enc] : v) {
        SCOPED_TRACE(plain);
        EXPECT_EQ(Crypto::Base64Encode(Bytes(plain)), enc);
        EXPECT_EQ(Crypto::Base64Decode(enc), Bytes(plain));
    }
    // The fixed seed produces the same bytes on each run, so a failure can be repeated.
    std::mt19937 rng(5);
    for (size_t n = 0; n < 200; ++n) {
        ByteArray data(n);
        for (auto& b : data)
            b = static_cast<uint8_t>(rng());
        std::string text = Crypto::Base64Encode(data);
        // Some encoders wrap long output. 199 bytes give 268 characters, long enough to show a
        // break at 64 or 76.
        EXPECT_EQ(text.find('\n'), std::string::npos);
        EXPECT_EQ(Crypto::Base64Decode(text), data);
    }
}

TEST(Base64, MalformedTextIsAnError) {
    // In order: padding too short, padding missing, too much padding, a character outside the
    // alphabet, padding at the front, padding before data, and a line break between two valid
    // groups.
    for (const char* bad : {"Zg=", "Zg", "Z===", "Zm9v!A==", "=Zm9", "Zm=v", "Zm9v\nYmFy"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW((void)Crypto::Base64Decode(bad), CryptoError);
    }
}

// Cross-check against the command-line tools on random inputs of every length
// 0..4096. Inputs go to files and one shell loop runs the tool per file.
class CommandLineCrossCheck : public ::testing::Test {
protected:
    void SetUp() override {
        // The random part of the name keeps test runs at the same time out of each other's
        // folders.
        dir_ = std::filesystem::temp_directory_path() /
               ("lifespan-crypto-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir_);
        std::mt19937 rng(1234);
        for (size_t n = 0; n <= kMaxLen; ++n) {
            ByteArray data(n);
            for (auto& b : data)
                b = static_cast<uint8_t>(rng());
            // Must come before the move below, which gives the bytes away to inputs_.
            Write(Name(n), data);
            inputs_.push_back(std::move(data));
        }
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // The shell's exit status is 0 when it finds the tool. The name goes into the command
    // unquoted, so pass a plain word.
    static bool Have(const char* tool) {
        return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
    }
    std::string Name(size_t n) const { return (dir_ / ("in" + std::to_string(n))).string(); }
    // The temporary stream closes at the end of the statement, so the bytes are on disk before a
    // shell command reads them.
    static void Write(const std::string& path, const ByteArray& data) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    }
    // A file that cannot be opened gives an empty array. The AES test sees that as a mismatch,
    // because cipher text has at least 16 bytes.
    static ByteArray Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        std::string s = ss.str();
        return ByteArray(s.begin(), s.end());
    }

    static constexpr size_t kMaxLen = 4096;
    std::filesystem::path dir_;
    std::vector<ByteArray> inputs_;
};

TEST_F(CommandLineCrossCheck, AesMatchesOpensslEncForEveryLength) {
    if (!Have("openssl")) GTEST_SKIP() << "openssl command-line tool not installed: cross-check skipped";
    // The key size cycles with the length so that all three variants meet every padding case.
    const std::string keys[3] = {"000102030405060708090a0b0c0d0e0f",
                                 "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
                                 "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4"};
    const char* modes[3] = {"aes-128-cbc", "aes-192-cbc", "aes-256-cbc"};
    const std::string iv = "f0e1d2c3b4a5968778695a4b3c2d1e0f";
    // The script picks the key by n % 3, and the check below must use the same rule. set -e ends
    // it at the first failing openssl call, so the exit status reports it, and -nosalt keeps a
    // salt header out of the output.
    std::string script = "set -e; cd '" + dir_.string() + "'; n=0; while [ $n -le " +
                         std::to_string(kMaxLen) + " ]; do k=$((n % 3)); case $k in 0) K=" + keys[0] +
                         "; M=" + modes[0] + ";; 1) K=" + keys[1] + "; M=" + modes[1] + ";; 2) K=" + keys[2] +
                         "; M=" + modes[2] + ";; esac; openssl enc -$M -K $K -iv " + iv +
                         " -nosalt -in in$n -out enc$n; n=$((n+1)); done";
    std::string scriptFile = (dir_ / "run.sh").string();
    std::ofstream(scriptFile) << script << "\n";
    ASSERT_EQ(std::system(("sh '" + scriptFile + "'").c_str()), 0) << "openssl enc failed";
    size_t mismatches = 0;
    for (size_t n = 0; n <= kMaxLen; ++n) {
        // 3 and 16 have no common factor, so 48 lengths in a row pair each key size with each
        // remainder modulo 16.
        ByteArray key = Hex(keys[n % 3]);
        ByteArray ours = Crypto::AesCbcEncrypt(key, Hex(iv), inputs_[n]);
        ByteArray theirs = Read((dir_ / ("enc" + std::to_string(n))).string());
        // The decryption runs only when both cipher texts agree, so a missing or damaged tool
        // output is counted and does not throw here.
        if (ours != theirs || Crypto::AesCbcDecrypt(key, Hex(iv), theirs) != inputs_[n]) {
            // Reports the first four lengths only; the total is checked after the loop.
            if (++mismatches < 5) ADD_FAILURE() << "length " << n << " differs from openssl enc";
        }
    }
    EXPECT_EQ(mismatches, 0u);
}

TEST_F(CommandLineCrossCheck, Md5MatchesMd5sumForEveryLength) {
    if (!Have("md5sum")) GTEST_SKIP() << "md5sum not installed: cross-check skipped";
    std::string out = (dir_ / "sums").string();
    // Changing into the folder first keeps directories out of the printed names. The output file
    // is called sums, so the pattern in* does not pick it up.
    ASSERT_EQ(std::system(("cd '" + dir_.string() + "' && md5sum in* > '" + out + "'").c_str()), 0);
    std::ifstream in(out);
    std::string digest, name;
    size_t seen = 0;
    while (in >> digest >> name) {
        // The shell sorts names as text, in10 before in2, so the length comes from the name and
        // not from the line's position: "in10" gives 10.
        size_t n = std::stoul(name.substr(2));
        EXPECT_EQ(Crypto::ToHex(Crypto::Md5(inputs_[n])), digest) << "length " << n;
        ++seen;
    }
    // Without this count, empty or shortened md5sum output would pass.
    EXPECT_EQ(seen, kMaxLen + 1);
}
