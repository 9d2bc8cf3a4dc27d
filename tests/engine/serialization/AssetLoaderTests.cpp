#include <gtest/gtest.h>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Material.h"
#include "engine/core/Resources.h"

using namespace Engine;

namespace
{
class ContentRoot : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Old = Resources::ContentRoot();
        Resources::SetContentRoot(std::string(NIGHTJAR_SOURCE_DIR) + "/content");
        AnimatorControllers::Clear();
        Materials::Clear();
    }
    void TearDown() override { Resources::SetContentRoot(m_Old); }
    std::string m_Old;
};
} // namespace

TEST_F(ContentRoot, ModulesReadTheirAssetsThroughTheJsonLayer)
{
    auto door = AnimatorControllers::Get("Animators/Door");
    ASSERT_NE(door, nullptr);
    EXPECT_FALSE(door->m_Layers.empty());
    EXPECT_EQ(AnimatorControllers::Get("Animators/Door"), door) << "loaded once";
    EXPECT_NE(Materials::Find("Materials/Default"), nullptr);
    EXPECT_EQ(Materials::Find("Materials/Nowhere"), nullptr);
}
