/*
 * Loads an emote's settings from JSON and checks that a clip name resolves when the clip is
 * registered, gives null when it is not, and is written back unchanged in both cases.
 */
#include <gtest/gtest.h>

#include "engine/Modules.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Resources.h"
#include "engine/serialization/Json.h"
#include "game/Settings/MissionSettings.h"

TEST(Sounds, ClipsInAssetsAreNamedByTheAudioManifest)
{
    Engine::Modules::StartUp();
    // Clips and cached assets outlive a single test, so they are emptied before and after to keep
    // tests from affecting one another.
    Engine::AudioClips::Clear();
    Engine::AssetCache::Instance().Clear();
    Engine::AudioClip laugh;
    laugh.m_Name = "Sfx/Laugh";
    laugh.m_Length = 1.5f;
    Engine::AudioClips::Add(laugh);

    Game::Settings::EmoteSettings emote;
    ASSERT_TRUE(Engine::Json::Read(R"({"Sounds":{"Clips":["Sfx/Laugh","Sfx/Nowhere"]},"AnimParam":"Wave"})", emote));
    ASSERT_EQ(emote.Sounds.Clips.size(), 2u);
    ASSERT_NE(emote.Sounds.Clips[0].Get(), nullptr);
    EXPECT_FLOAT_EQ(emote.Sounds.Clips[0].Get()->m_Length, 1.5f);
    EXPECT_EQ(emote.Sounds.Clips[1].Get(), nullptr) << "a clip the manifest does not name";
    EXPECT_EQ(emote.AnimParam, "Wave");
    EXPECT_EQ(Engine::Json::Write(emote.Sounds), R"({"Clips":["Sfx/Laugh","Sfx/Nowhere"]})");
    Engine::AudioClips::Clear();
    Engine::AssetCache::Instance().Clear();
}
