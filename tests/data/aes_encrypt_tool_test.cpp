/*
 * Checks AESEncryptTool against Crypto::AesCbcEncrypt called directly with the same key and
 * vector. The key material sits in an AESEncryptCode component on the same object as the tool, and
 * instance() looks for an object named "KeyCode". The tool takes the key over in instance() or
 * Init(), so tests that encrypt call one of them first.
 */
#include "data/aes_encrypt_tool.h"

#include <gtest/gtest.h>

#include "data/aes_encrypt_code.h"
#include "data/register_types.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/testing/test_world.h"

using engine::testing::TestWorld;

namespace {

ByteArray Bytes(const std::string& s) {
    return ByteArray(s.begin(), s.end());
}

class AesTool : public ::testing::Test {
protected:
    // The returned tool has not taken its key yet: the caller must still go through instance() or
    // Init(). The object belongs to the world.
    AESEncryptTool* MakeKeyCode(const std::string& key, const std::string& iv) {
        engine::SceneObject* o = world.Create("KeyCode");
        auto* code = o->AddComponent<AESEncryptCode>();
        code->CryptKey = key;
        code->CryptIV = iv;
        return o->AddComponent<AESEncryptTool>();
    }
    TestWorld world;
    // Test material only: deployments set their own values in scene data.
    const std::string key32 = "0123456789abcdef0123456789abcdef";
    // CBC needs a vector of exactly one AES block, 16 bytes.
    const std::string iv16 = "fedcba9876543210";
};

}  // namespace

TEST_F(AesTool, InstanceFindsKeyCodeAndTakesItsKeyMaterial) {
    AESEncryptTool* tool = MakeKeyCode(key32, iv16);
    // No Init() call is needed here, because instance() initialises the tool it finds.
    ASSERT_EQ(AESEncryptTool::instance(), tool);
    ByteArray plain = Bytes("level 3 data");
    ByteArray expected = Crypto::AesCbcEncrypt(Bytes(key32), Bytes(iv16), plain);
    ByteArray c = plain;
    // Works in place and changes the length: the 12 bytes of plain text are padded to one block of
    // 16.
    tool->EncryptByte(c);
    EXPECT_EQ(c, expected);
    tool->DecipherByte(c);
    EXPECT_EQ(c, plain);
}

TEST_F(AesTool, WithoutKeyCodeThereIsNoInstanceAndALogLine) {
    engine::log::Capture cap;
    EXPECT_EQ(AESEncryptTool::instance(), nullptr);
    EXPECT_TRUE(cap.Contains("KeyCode"));
}

TEST_F(AesTool, EncryptOfNothingIsOnePaddingBlockInBase64AndRepeats) {
    AESEncryptTool* tool = MakeKeyCode(key32, iv16);
    tool->Init();
    std::string text = tool->Encrypt({});
    // One block of 16 bytes makes six Base64 groups of four characters, the last one padded.
    EXPECT_EQ(text.size(), 24u);
    // The empty input's cipher text is the padding block (16 bytes of 16) encrypted alone,
    // which is also the first block of the cipher text of those 16 bytes.
    ByteArray padBlock = Crypto::AesCbcEncrypt(Bytes(key32), Bytes(iv16), ByteArray(16, 16));
    // Sixteen bytes of input gain a whole padding block and encrypt to 32 bytes, so only the first
    // half is compared.
    EXPECT_EQ(text, Crypto::Base64Encode(std::span(padBlock).first(16)));
    EXPECT_EQ(Crypto::Base64Decode(text).size(), 16u);
    // Every call starts from the same vector: equal plain texts give equal cipher texts.
    ByteArray x = Bytes("repeat me, please");
    EXPECT_EQ(tool->Encrypt(x), tool->Encrypt(x));
    // Decipher takes raw cipher bytes, not the Base64 text that Encrypt returns, so its input is
    // made with EncryptByte.
    ByteArray c = x;
    tool->EncryptByte(c);
    EXPECT_EQ(tool->Decipher(c), "repeat me, please");
}

TEST_F(AesTool, DecipherGivesUtf8TextAndReplacesMalformedBytes) {
    AESEncryptTool* tool = MakeKeyCode(key32, iv16);
    tool->Init();
    ByteArray c = Bytes("h\xC3\xA9llo");  // héllo
    tool->EncryptByte(c);
    EXPECT_EQ(tool->Decipher(c), "h\xC3\xA9llo");
    ByteArray bad = {'a', 0xFF, 'b'};
    tool->EncryptByte(bad);
    // Byte 0xFF never occurs in UTF-8 and comes back as U+FFFD, the bytes EF BF BD. The literal is
    // split because "b" is a hex digit and would otherwise be read as part of the last escape.
    EXPECT_EQ(tool->Decipher(bad),
              "a\xEF\xBF\xBD"
              "b");
}

TEST_F(AesTool, KeyLengthsOfAllThreeVariantsWorkAndOthersThrow) {
    for (const std::string& key : {std::string(16, 'k'), std::string(24, 'k'), std::string(32, 'k')}) {
        // The name does not matter here, since Init() is called on the tool directly and nothing
        // looks the object up.
        engine::SceneObject* o = world.Create("Holder" + std::to_string(key.size()));
        auto* code = o->AddComponent<AESEncryptCode>();
        code->CryptKey = key;
        code->CryptIV = iv16;
        auto* tool = o->AddComponent<AESEncryptTool>();
        tool->Init();
        ByteArray c = Bytes("x");
        EXPECT_NO_THROW(tool->EncryptByte(c)) << key.size();
    }
    AESEncryptTool* tool = MakeKeyCode("short key", iv16);
    // Init() accepts a key of nine bytes; the wrong length shows only when the key is used.
    tool->Init();
    ByteArray c = Bytes("x");
    EXPECT_THROW(tool->EncryptByte(c), CryptoError);
    EXPECT_EQ(c, Bytes("x"));  // a failed call leaves the caller's bytes alone
    EXPECT_THROW((void)tool->Encrypt(c), CryptoError);
}

TEST_F(AesTool, MissingCodeComponentLeavesNoKeyAndCallsFail) {
    engine::SceneObject* o = world.Create("KeyCode");
    auto* tool = o->AddComponent<AESEncryptTool>();
    engine::log::Capture cap;
    // The tool is still returned without its key component; the log line names what is absent.
    ASSERT_EQ(AESEncryptTool::instance(), tool);
    EXPECT_TRUE(cap.Contains("AESEncryptCode"));
    ByteArray c = Bytes("x");
    EXPECT_THROW(tool->EncryptByte(c), CryptoError);
}

TEST_F(AesTool, BadCipherTextReachesTheCaller) {
    AESEncryptTool* tool = MakeKeyCode(key32, iv16);
    tool->Init();
    // Fifteen bytes are not a whole number of blocks.
    ByteArray odd(15, 1);
    EXPECT_THROW(tool->DecipherByte(odd), CryptoError);
    EXPECT_THROW((void)tool->Decipher(ByteArray(32, 0)), CryptoError);  // padding almost surely wrong
}

TEST_F(AesTool, IsNeedAesLowerCasesListEntriesOnly) {
    AESEncryptTool* tool = MakeKeyCode(key32, iv16);
    // Entries are lower-cased before the comparison but the asked name is not, so "Config.TXT" in
    // the list matches "config.txt" and not itself. The extension is part of the name.
    tool->AES_FileList = {"Other.txt", "Config.TXT"};
    EXPECT_TRUE(tool->IsNeedAES("config.txt"));
    EXPECT_FALSE(tool->IsNeedAES("Config.TXT"));
    EXPECT_FALSE(tool->IsNeedAES("config"));
    EXPECT_TRUE(tool->IsNeedAES("other.txt"));
}

TEST_F(AesTool, SceneDataCarriesTheKeyMaterialOnKeyCode) {
    // Must come before the template is built, so that the builder knows the component types named
    // in the text.
    RegisterDataTypes();
    auto built = engine::BuildTemplateFromText("keycode.json", R"({
      "kind": "template",
      "root": {"name": "KeyCode", "components": [
        {"type": "AESEncryptCode", "CryptKey": "0123456789abcdef", "CryptIV": "abcdef9876543210"},
        {"type": "AESEncryptTool", "AES_FileList": ["LevelData.txt"]}]}
    })");
    ASSERT_TRUE(built.errors.empty()) << built.errors.front();
    engine::Template tpl;
    tpl.SetRoot(std::move(built.root));
    engine::SceneObject* obj = engine::Instantiate(&tpl);
    obj->name = "KeyCode";  // instances carry "(Clone)"; the scene's object is named exactly
    AESEncryptTool* tool = AESEncryptTool::instance();
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(tool->IsNeedAES("leveldata.txt"));
    ByteArray c = Bytes("abc");
    tool->EncryptByte(c);
    EXPECT_EQ(c, Crypto::AesCbcEncrypt(Bytes("0123456789abcdef"), Bytes("abcdef9876543210"), Bytes("abc")));
}
