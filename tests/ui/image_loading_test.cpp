/*
 * Checks loading textures by path, and building sprites from textures and atlases, against real
 * files in a temporary directory. For each test the fixture writes two PNGs, an atlas description
 * and a text file, then opens a test world rooted there. The texture cache is a singleton and the
 * atlas dictionary is static, so both outlive a test and are emptied before and after it;
 * otherwise one test could get entries left by another.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/render/texture.h"
#include "engine/testing/test_world.h"
#include "ui/sprite_helper.h"
#include "ui/texture2d_helper.h"

namespace {

namespace fs = std::filesystem;

class ImageLoadingTest : public ::testing::Test {
protected:
    // The process id and the test name together keep directories apart when several test processes
    // run at once. A leftover directory of the same name is deleted first, so a test sees only the
    // files written here.
    ImageLoadingTest()
        : root_(fs::temp_directory_path() /
                ("lifespan-ui-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        fs::remove_all(root_);
        fs::create_directories(root_);
        WritePng("pics/red", 4, 2, engine::Color(1, 0, 0, 1));
        WritePng("Atlas/icons_tex", 8, 8, engine::Color(0, 1, 0, 1));
        Write("Atlas/icons.json", R"({"kind": "atlas", "texture": "Atlas/icons_tex", "sprites": [
            {"name": "coin_0", "rect": [0, 0, 4, 4]},
            {"name": "star_on", "rect": [4, 4, 4, 4]}]})");
        Write("pics/notes.txt", "not a picture");
        // The third option is the directory in which the world finds its resources.
        world_ = std::make_unique<engine::testing::TestWorld>(
            engine::testing::TestWorldOptions{0.02f, 0.02f, root_.string()});
        Texture2DHelper::GetInstance().ClearData();
        SpriteHelper::atlasDic.clear();
    }
    // The caches are emptied while the world still exists, and the files go last. The error_code
    // overload reports failure without throwing; an exception leaving a destructor would end the
    // whole test process.
    ~ImageLoadingTest() override {
        Texture2DHelper::GetInstance().ClearData();
        SpriteHelper::atlasDic.clear();
        world_.reset();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    void Write(const std::string& rel, const std::string& text) {
        fs::create_directories((root_ / rel).parent_path());
        // The temporary stream is closed at the end of the statement, so the file is complete when
        // the function returns.
        std::ofstream(root_ / rel) << text;
    }
    // The path is given without an extension, just as the tests later ask for it; ".png" is
    // appended only for the file on disk.
    void WritePng(const std::string& rel, int w, int h, engine::Color c) {
        engine::Texture2D tex(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                tex.SetPixel(x, y, c);
        auto bytes = tex.EncodeToPNG();
        fs::create_directories((root_ / rel).parent_path());
        std::ofstream(root_ / (rel + ".png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    fs::path root_;
    std::unique_ptr<engine::testing::TestWorld> world_;
};

TEST_F(ImageLoadingTest, TexturesAreCachedByPathAndNonTexturesAreNot) {
    auto& cache = Texture2DHelper::GetInstance();
    engine::Texture2D* a = cache.GetTextrue("pics/red");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->width(), 4);
    // The same pointer comes back, so the second request was served from the cache.
    EXPECT_EQ(cache.GetTextrue("pics/red"), a);
    EXPECT_EQ(cache.datas.size(), 1u);

    // One file exists but holds text, the other does not exist. Both give null and leave no entry
    // behind.
    EXPECT_EQ(cache.GetTextrue("pics/notes"), nullptr);
    EXPECT_EQ(cache.GetTextrue("pics/missing"), nullptr);
    EXPECT_EQ(cache.datas.count("pics/notes"), 0u);
    EXPECT_EQ(cache.datas.size(), 1u);

    cache.ClearData();
    EXPECT_TRUE(cache.datas.empty());
    // After clearing, the texture is loaded from disk again.
    EXPECT_NE(cache.GetTextrue("pics/red"), nullptr);
}

TEST_F(ImageLoadingTest, ChangeTextruePutsAWholeTextureSpriteOrLeavesTheOldOne) {
    auto* obj = world_->Create("icon");
    auto* img = obj->AddComponent<engine::Image>();
    SpriteHelper::ChangeTextrue("pics/red", img);
    ASSERT_TRUE(img->sprite);
    // The sprite covers the whole 4 x 2 texture, with its pivot in the centre unless another is
    // passed.
    EXPECT_EQ(img->sprite->rect().width, 4.0f);
    EXPECT_EQ(img->sprite->rect().height, 2.0f);
    EXPECT_EQ(img->sprite->pivotNormalized(), engine::Vector2(0.5f, 0.5f));
    engine::Sprite* before = img->sprite.get();

    engine::log::Capture cap;
    SpriteHelper::ChangeTextrue("pics/notes", img);
    EXPECT_TRUE(cap.Contains("ChangeTextrueErro()=pics/notes"));
    // A failed load is logged and keeps the previous sprite, so the image does not go blank.
    EXPECT_EQ(img->sprite.get(), before);

    auto* sr = world_->Create("sr")->AddComponent<engine::SpriteRenderer>();
    SpriteHelper::ChangeTextrue("pics/red", sr, {0.0f, 1.0f});
    ASSERT_TRUE(sr->sprite);
    EXPECT_EQ(sr->sprite->pivotNormalized(), engine::Vector2(0.0f, 1.0f));

    // A texture built without a size is refused in the same way, also leaving the sprite alone.
    engine::Texture2D empty;
    SpriteHelper::ChangeTextrue(&empty, img);
    EXPECT_EQ(img->sprite.get(), before);
}

TEST_F(ImageLoadingTest, AtlasSpritesFallBackToTheZeroSuffixAndMissingAtlasesLoadOnce) {
    EXPECT_EQ(SpriteHelper::GetAtlasSprite("", "coin", ""), nullptr);
    // The sprite name is the base name plus the suffix, here "star_on".
    engine::Sprite* star = SpriteHelper::GetAtlasSprite("icons", "star", "_on");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->rect().x, 4.0f);
    // "coin_on" is not in the atlas, so "coin_0" is used. The x offsets, 4 for the star and 0 for
    // the coin, tell the two sprites apart.
    engine::Sprite* coin = SpriteHelper::GetAtlasSprite("icons", "coin", "_on");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->rect().x, 0.0f);
    EXPECT_EQ(SpriteHelper::GetAtlasSprite("icons", "none", ""), nullptr);

    auto* img = world_->Create("icon")->AddComponent<engine::Image>();
    SpriteHelper::SetByAtlas("icons", "star", img, "_on");
    EXPECT_EQ(img->sprite.get(), star);

    engine::log::Capture cap;
    EXPECT_EQ(SpriteHelper::GetAtlasSprite("nothing", "coin", ""), nullptr);
    // The file appears later, but a failed atlas is never loaded again.
    Write("Atlas/nothing.json", R"({"kind": "atlas", "texture": "Atlas/icons_tex", "sprites": [
        {"name": "coin", "rect": [0, 0, 4, 4]}]})");
    EXPECT_EQ(SpriteHelper::GetAtlasSprite("nothing", "coin", ""), nullptr);
    // The failure is logged on each of the two lookups, even though the second one no longer loads
    // anything.
    EXPECT_EQ(cap.Count("atlasName Erreo=nothing"), 2u);
    // Unlike ChangeTextrue, this assigns the missing result too, so the star set earlier is
    // cleared.
    SpriteHelper::SetByAtlas("nothing", "coin", img, "");
    EXPECT_FALSE(img->sprite);
}

}  // namespace
