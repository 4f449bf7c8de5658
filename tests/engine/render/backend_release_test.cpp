// A mesh or texture that goes away tells the render backend, which drops what
// it keeps for it (the GL backend its buffers and texture) at once.
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/mesh.h"
#include "engine/render/null_render_backend.h"
#include "engine/render/render_world.h"
#include "engine/render/texture.h"
#include "engine/testing/test_world.h"

namespace engine {

TEST(BackendRelease, MeshesAndTexturesThatGoAwayAreReleasedInTheBackend) {
    testing::TestWorld w;
    auto* nb = RenderWorld::Current()->nullBackend();
    ASSERT_NE(nb, nullptr);
    const long long meshes = nb->stats().meshReleases, textures = nb->stats().textureReleases;
    {
        auto mesh = std::make_unique<Mesh>(*Mesh::Primitive(PrimitiveType::Quad));
        auto texture = std::make_unique<Texture2D>(4, 4);
        auto target = std::make_unique<RenderTexture>(4, 4, 0);
    }
    EXPECT_EQ(nb->stats().meshReleases, meshes + 1);
    EXPECT_EQ(nb->stats().textureReleases, textures + 1) << "a render texture is released as a target";
}

}  // namespace engine
