/*
 * Checks the state that materials, renderers, particle systems, lights and post-processing
 * components keep while a small scene runs. Each test builds its objects in a fresh scene, and
 * time passes only when it ticks the runtime, in steps of a sixtieth of a second, so ages and
 * durations can be counted in frames. Registered materials and the material loader are reached
 * through static calls and not through the runtime, which is why the fixture clears them after
 * each test.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "tests/engine/animation/AnimTestUtil.h"

using namespace Engine;

namespace
{
constexpr float FRAME = 1.0f / 60.0f;

class RenderFixture : public ::testing::Test
{
protected:
    void SetUp() override { m_Scene = m_Runtime.Scenes().CreateScene("Render"); }
    void TearDown() override
    {
        // The next test would otherwise still find this one's materials and loader, since a new
        // Runtime does not replace them.
        Materials::Clear();
        Materials::SetLoader({});
    }
    void Seconds(float s)
    {
        // Rounds to whole frames, so 1.2 seconds is 72 ticks; plain truncation could lose one when
        // the division lands just under a whole number.
        for (int i = 0, n = static_cast<int>(std::lround(s / FRAME)); i < n; ++i) m_Runtime.Tick(FRAME);
    }
    Runtime m_Runtime;
    Scene* m_Scene = nullptr;
};
} // namespace

TEST_F(RenderFixture, MaterialInstancesLeaveTheSharedMaterialAlone)
{
    Material glow("Glow");
    glow.SetFloat("_Alpha", 1.0f);
    auto shared = Materials::Register("Materials/Glow", glow);
    auto* a = m_Scene->CreateObject("A")->AddComponent<MeshRenderer>();
    auto* b = m_Scene->CreateObject("B")->AddComponent<MeshRenderer>();
    // The same path twice, to show that instances belong to a slot and not to a path.
    a->SetMaterialPaths({"Materials/Glow", "Materials/Glow"});
    b->SetMaterialPaths({"Materials/Glow"});

    // GetMaterials gives the renderer its own copies, and MaterialAt then returns those. Writing
    // 0.25 to slot 0 therefore leaves b and the registered material at 1.
    std::vector<Material*> mats = a->GetMaterials();
    ASSERT_EQ(mats.size(), 2u);
    EXPECT_NE(mats[0], mats[1]) << "each slot gets its own instance";
    mats[0]->SetFloat("_Alpha", 0.25f);
    EXPECT_FLOAT_EQ(a->MaterialAt(0)->GetFloat("_Alpha"), 0.25f);
    EXPECT_FLOAT_EQ(b->MaterialAt(0)->GetFloat("_Alpha"), 1.0f);
    EXPECT_FLOAT_EQ(shared->GetFloat("_Alpha"), 1.0f);
    EXPECT_TRUE(mats[0]->HasProperty("_Alpha"));
    EXPECT_FALSE(mats[0]->HasProperty("_Progress"));
    EXPECT_EQ(a->GetMaterial(), mats[0]) << "the instance is made once";

    auto hologram = std::make_shared<Material>("Hologram");
    // Fills both existing slots with the one object, so the pointers match it exactly and the slot
    // count stays 2.
    a->ReplaceAllMaterials(hologram);
    ASSERT_EQ(a->MaterialCount(), 2u);
    EXPECT_EQ(a->MaterialAt(0), hologram.get());
    EXPECT_EQ(a->MaterialAt(1), hologram.get());

    // Has to exist before the paths are set, because the missing material is reported during that
    // call.
    AnimTest::LogCapture log;
    auto* c = m_Scene->CreateObject("C")->AddComponent<MeshRenderer>();
    c->SetMaterialPaths({"Materials/Missing"});
    EXPECT_TRUE(log.Contains("Materials/Missing"));
    EXPECT_EQ(c->MaterialCount(), 1u) << "the slot stays";

    // Paths not registered in code come from the content loader.
    Materials::SetLoader([](std::string_view path) {
        auto m = std::make_shared<Material>(std::string(path));
        m->SetFloat("_Progress", 0.5f);
        // Null for other paths tells the registry that there is no such material. The type is
        // spelled out so that both branches agree on a pointer to const.
        return path == "Materials/Bar" ? std::shared_ptr<const Material>(m) : nullptr;
    });
    c->SetMaterialPaths({"Materials/Bar"});
    EXPECT_TRUE(c->MaterialAt(0)->HasFloat("_Progress"));
}

TEST_F(RenderFixture, TextureTilingAndLineEndPoint)
{
    auto* line = m_Scene->CreateObject("Beam")->AddComponent<LineRenderer>();
    line->SetSharedMaterials({std::make_shared<const Material>("Beam")});
    line->SetPositionCount(2);
    line->SetPosition(0, {0, 0, 0});
    line->SetEndPoint({0, 0, 4});
    line->SetPosition(7, {1, 1, 1}); // outside: ignored
    EXPECT_FLOAT_EQ(line->Length(), 4.0f);
    // GetMaterial gives an instance that can be changed, and MaterialAt below reads the values
    // back from it.
    line->GetMaterial()->SetTextureScale(Material::MAIN_TEXTURE, {4, 1});
    line->GetMaterial()->SetTextureOffset(Material::MAIN_TEXTURE, {-0.5f, 0});
    EXPECT_EQ(line->MaterialAt(0)->GetTextureScale(), Vector2(4, 1));
    EXPECT_EQ(line->MaterialAt(0)->GetTextureOffset(), Vector2(-0.5f, 0));
    EXPECT_EQ(Material().GetTextureScale(), Vector2(1, 1));
}

TEST_F(RenderFixture, TrailKeepsPointsForItsTime)
{
    auto* obj = m_Scene->CreateObject("Guide");
    auto* trail = obj->AddComponent<TrailRenderer>();
    trail->SetTrailTime(0.5f);
    trail->SetMinVertexDistance(0.5f);
    // X runs from 0 to 0.9 in steps of 0.1. The first point is at 0 and the second about 0.5
    // further on; a third would need about 1.0. Ten frames last a sixth of a second, so no point
    // reaches its half second yet.
    for (int i = 0; i < 10; ++i)
    {
        obj->GetTransform().SetPosition({0.1f * static_cast<float>(i), 0, 0});
        m_Runtime.Tick(FRAME);
    }
    EXPECT_EQ(trail->PositionCount(), 2u) << "points at least 0.5 apart";
    trail->SetEmitting(false);
    // Twice the trail time, so both points have aged out, and with emitting off no new one takes
    // their place.
    Seconds(1.0f);
    EXPECT_EQ(trail->PositionCount(), 0u);
}

TEST_F(RenderFixture, TrailStartsAfreshWhenItsObjectIsSwitchedOffAndOn)
{
    auto* guide = m_Scene->CreateObject("Guide");
    auto* trail = guide->CreateChild("Trail")->AddComponent<TrailRenderer>();
    trail->SetMinVertexDistance(0.5f);
    // Steps of 1 exceed the minimum distance of 0.5, so each of the four ticks adds a point.
    auto run = [&](float fromX) {
        for (int i = 0; i < 4; ++i)
        {
            guide->GetTransform().SetPosition({fromX + static_cast<float>(i), 0, 0});
            m_Runtime.Tick(FRAME);
        }
    };
    run(0);
    ASSERT_EQ(trail->PositionCount(), 4u);

    // Activating an object that is already on, or moving it far, keeps the trail.
    guide->SetActive(true);
    // The jump from x = 3 to x = 100 adds only its own point: 4 + 4 = 8.
    run(100);
    EXPECT_EQ(trail->PositionCount(), 8u);

    // Off and on within the frame, placed elsewhere: the next point is the first.
    guide->SetActive(false);
    guide->SetActive(true);
    // Checked before the next tick: the switch itself clears the points, not a later update. The
    // trail sits on a child, so switching its parent is enough.
    EXPECT_EQ(trail->PositionCount(), 0u);
    guide->GetTransform().SetPosition({-50, 0, 0});
    m_Runtime.Tick(FRAME);
    ASSERT_EQ(trail->PositionCount(), 1u);
    EXPECT_EQ(trail->GetPosition(0), Vector3(-50, 0, 0));

    // The renderer itself switched off and on clears it the same way.
    run(0);
    trail->SetEnabled(false);
    trail->SetEnabled(true);
    EXPECT_EQ(trail->PositionCount(), 0u);
}

TEST_F(RenderFixture, ParticleSystemsPlayStopAndLinger)
{
    auto* root = m_Scene->CreateObject("Smoke");
    auto* ps = root->AddComponent<ParticleSystem>();
    ps->SetPlayOnAwake(false);
    ps->SetLoop(false);
    ps->SetDuration(1.0f);
    ps->SetStartLifetime(0.5f);
    auto* child = root->CreateChild("Sparks")->AddComponent<ParticleSystem>();
    ps->Stop(true, EParticleStopBehavior::StopEmittingAndClear); // both played on awake
    m_Runtime.Tick(FRAME);
    ASSERT_FALSE(ps->IsPlaying());

    ps->Play();
    EXPECT_TRUE(child->IsPlaying()) << "children play with it";
    // Past the duration of 1 second, but a particle born near its end lives for another half
    // second, until about 1.5.
    Seconds(1.2f);
    EXPECT_FALSE(ps->IsEmitting());
    EXPECT_TRUE(ps->IsAlive()) << "the last particles still live";
    // Now 1.6 seconds in all, beyond the last possible particle.
    Seconds(0.4f);
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_TRUE(ps->IsStopped());
    EXPECT_TRUE(child->IsPlaying()) << "a looping child keeps going";

    child->SetLoop(false); // the looping switch ends a looping system after its duration
    // Without the clearing behavior a stop only ends the emission: the system no longer plays but
    // is alive until its particles are gone. The clearing stop below removes them at once.
    child->Stop(false);
    EXPECT_FALSE(child->IsPlaying());
    EXPECT_TRUE(child->IsAlive());
    child->Stop(false, EParticleStopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(child->IsAlive());

    ps->SetPlayOnAwake(true);
    // The flag alone starts nothing here; switching the object off and on makes the system read
    // it.
    root->SetActive(false);
    root->SetActive(true);
    EXPECT_TRUE(ps->IsPlaying()) << "play on awake on every activation";
}

TEST_F(RenderFixture, LightsVolumesAndPortalsHoldTheirState)
{
    auto* cam = m_Scene->CreateObject("Camera");
    auto* layer = cam->AddComponent<PostProcessLayer>();
    EXPECT_TRUE(PostProcessLayer::IsOn(cam));
    layer->SetEnabled(false);
    EXPECT_FALSE(PostProcessLayer::IsOn(cam));
    // A null object counts as having no layer that is on.
    EXPECT_FALSE(PostProcessLayer::IsOn(nullptr));

    auto* volObj = m_Scene->CreateObject("SnakeCamVolume");
    auto* vol = volObj->AddComponent<PostProcessVolume>();
    vol->SetKind(1);
    volObj->SetActive(false);
    // The volume was not disabled itself; its object being off is enough.
    EXPECT_FALSE(vol->IsActive());

    auto* light = m_Scene->CreateObject("Lamp")->AddComponent<Light>();
    // Negative intensities are held at 0.
    light->SetIntensity(-2);
    EXPECT_FLOAT_EQ(light->Intensity(), 0.0f);
    light->SetEnabled(false);
    EXPECT_FALSE(light->IsLit());

    auto* r = m_Scene->CreateObject("Prop")->AddComponent<MeshRenderer>();
    // Hides the renderer while both it and its object remain enabled.
    r->SetForceRenderingOff(true);
    EXPECT_FALSE(r->IsVisible());
}
