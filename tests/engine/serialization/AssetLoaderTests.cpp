/*
 * Checks that starting the modules installs loaders that read assets under the content root, and
 * that audio manifest faults are logged by file and line. The fixture's tests use the source
 * tree's content folder; the audio test writes its own root and starts a whole Runtime. Content
 * root, caches and log sink are process-wide, so the caches are cleared before start-up and the
 * root is put back afterwards.
 */
#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Modules.h"
#include "engine/animation/AnimatorController.h"
#include "engine/render/Material.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"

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
        // An asset cached by an earlier test would hide a loader that does not work, so both
        // caches are emptied before StartUp.
        AnimatorControllers::Clear();
        Materials::Clear();
        Modules::StartUp();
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

TEST_F(ContentRoot, ALoaderSwappedByATestIsBackAtTheNextStart)
{
    // Empty loaders replace the ones StartUp installed in SetUp; the lookups below succeed only if
    // the second StartUp installs them again.
    Materials::SetLoader({});
    AnimatorControllers::SetLoader({});
    Modules::StartUp();
    EXPECT_NE(AnimatorControllers::Get("Animators/Door"), nullptr);
    EXPECT_NE(Materials::Find("Materials/Default"), nullptr);
}

TEST(AudioModule, TheManifestIsReadAtStartUpWithFaultsByFileAndLine)
{
    const std::filesystem::path root = std::filesystem::temp_directory_path() / ("nightjar_audio_start-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "Audio");
    std::ofstream(root / "Audio" / "clips.json") << "{\"m_Clips\": [\n"
                                                    "  {\"m_Name\": \"Door/Open\", \"m_Length\": 1.5},\n"
                                                    "  {\"m_Name\": \"Door/Shut\",\n"
                                                    "   \"m_Length\": -1}\n"
                                                    "]}\n";
    const std::string oldRoot = Resources::ContentRoot();
    Resources::SetContentRoot(root.string());
    AudioClips::Clear();
    std::vector<std::string> lines;
    // Set before Runtime is built, to catch start-up faults; it refers to `lines`, so it is
    // removed while that vector still lives.
    Log::SetSink([&](ELogLevel, std::string_view line) { lines.emplace_back(line); });
    {
        Runtime runtime;
        EXPECT_NE(AudioClips::Find("Door/Open"), nullptr);
        EXPECT_EQ(AudioClips::Find("Door/Shut"), nullptr);
    }
    Log::SetSink({});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("clips.json:3: clip 1 'Door/Shut': has a negative length"), std::string::npos)
        << lines[0];
    AudioClips::Clear();
    Resources::SetContentRoot(oldRoot);
    std::filesystem::remove_all(root);
}
