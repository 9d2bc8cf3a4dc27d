/*
 * Checks that the game's weapon, tool and agent settings agree with the templates and the hands
 * animator they rely on. The tests pull records from SettingsManager, instantiate the templates
 * named there and compare the components found with the record's settings class. ASSERT guards
 * pointers that are used next, while EXPECT lets a loop carry on, so one run can report several
 * bad records by their ID. The closing minimum counts show that the loops met enough real records
 * to mean something.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/Animations/AnimBehaviour.h"
#include "game/Gameplay/Tools/Tool.h"
#include "game/Gameplay/Weapons/RechargableWeapon.h"
#include "game/Gameplay/Weapons/WeaponBeamFirearm.h"
#include "game/Gameplay/Weapons/WeaponFirearm.h"
#include "game/Gameplay/Weapons/WeaponHolder.h"
#include "game/Gameplay/Weapons/WeaponMelee.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/MissionSettings.h"
#include "tests/game/Weapons/WeaponTestSupport.h"

using namespace Game::Gameplay;

namespace
{

// Adds only access to the hands' animator. The tests here never call SpawnPlayer, so templates are
// inspected as they come out of Instantiate, without a running player.
class WeaponContent : public TestSupport::WeaponTest
{
protected:
    /// The hands' animator as the player's template makes it.
    Engine::Animator* Arms()
    {
        Engine::SceneObject* player = Instantiate("Templates/Player", Scene->CreateObject("Agents"));
        Engine::SceneObject* arms = player ? player->FindChild("Arms") : nullptr;
        // A missing player or missing arms also ends up as null here, so the failure is recorded
        // before the caller's own ASSERT_NE on the returned animator stops the test.
        EXPECT_NE(arms ? arms->FindChild("Weapon") : nullptr, nullptr) << "the arms hold a Weapon child";
        return arms ? arms->GetComponent<Engine::Animator>() : nullptr;
    }
};

} // namespace

TEST_F(WeaponContent, TheHandsHaveArmAndDisarmStatesForEveryWeaponTypeAndAStateForEveryTool)
{
    Engine::Animator* arms = Arms();
    ASSERT_NE(arms, nullptr);
    for (const char* p : {"Weapon", "Move", "Attack", "Tool"})
        EXPECT_TRUE(arms->HasParameter(p)) << p;
    const std::vector<WeaponSMBehaviour*> states = arms->GetBehaviours<WeaponSMBehaviour>();
    // Both values must match on the same behaviour. An Arm state for one kind of weapon and a
    // Disarm state for another therefore don't add up to a match.
    auto has = [&](WeaponSMBehaviour::EType type, Game::Settings::EWeaponAnimType anim)
    {
        for (WeaponSMBehaviour* b : states)
            if (b->Type() == type && b->AnimType() == anim) return true;
        return false;
    };
    std::vector<Game::Settings::WeaponSettings*> weapons;
    Game::Settings::SettingsManager::GetCategory("Weapon", weapons);
    // An empty category would otherwise let the loop below pass without checking a single weapon.
    ASSERT_FALSE(weapons.empty());
    for (const Game::Settings::WeaponSettings* w : weapons)
    {
        // A weapon without an animation kind asks nothing of the hands, so it needs none of the
        // three states.
        if (w->AnimType == Game::Settings::EWeaponAnimType::None) continue;
        EXPECT_TRUE(has(WeaponSMBehaviour::EType::Arm, w->AnimType)) << w->ID();
        EXPECT_TRUE(has(WeaponSMBehaviour::EType::Disarm, w->AnimType)) << w->ID();
        EXPECT_TRUE(has(WeaponSMBehaviour::EType::Attack, w->AnimType)) << w->ID();
    }

    const Game::Settings::GameSettings* game = Game::Settings::SettingsManager::GameSettings();
    ASSERT_NE(game, nullptr);
    ASSERT_FALSE(game->PlayerTools.empty());
    for (const Game::Settings::TemplateRef& path : game->PlayerTools)
    {
        Engine::SceneObject* o = Instantiate(path.Path());
        Tool* tool = o ? o->GetComponent<Tool>() : nullptr;
        // Fatal, because the type of this tool is read below; the remaining paths are then not
        // visited.
        ASSERT_NE(tool, nullptr) << path.Path();
        EXPECT_NE(o->GetComponent<Engine::AudioSource>(), nullptr) << path.Path();
        // The match is on the tool's type, not on its template path, so two tools of one type can
        // share a hands state.
        bool found = false;
        for (ToolSMBehaviour* b : arms->GetBehaviours<ToolSMBehaviour>())
            found = found || b->ToolType() == tool->Type();
        EXPECT_TRUE(found) << path.Path();
    }
}

TEST_F(WeaponContent, EveryWeaponTemplateHoldsItsKindWithASourceAndEveryArmedAgentFindsItsWeapon)
{
    std::vector<Game::Settings::WeaponSettings*> weapons;
    Game::Settings::SettingsManager::GetCategory("Weapon", weapons);
    int made = 0;
    for (const Game::Settings::WeaponSettings* w : weapons)
    {
        if (w->TemplatePath.IsEmpty()) continue;
        Engine::SceneObject* o = Instantiate(w->TemplatePath.Path());
        ASSERT_NE(o, nullptr) << w->ID();
        Weapon* weapon = o->GetComponent<Weapon>();
        ASSERT_NE(weapon, nullptr) << w->ID();
        EXPECT_NE(o->GetComponent<Engine::AudioSource>(), nullptr) << w->ID();
        // The class of the settings record decides which weapon class the template must hold.
        // Comparing two booleans checks both directions: a melee record needs a WeaponMelee, and
        // any other record must not have one. A record that is neither melee nor firearm must give
        // a weapon that is neither.
        const bool melee = dynamic_cast<const Game::Settings::MeleeWeaponSeettings*>(w) != nullptr;
        const bool firearm = dynamic_cast<const Game::Settings::FirearmWeaponSetttings*>(w) != nullptr;
        EXPECT_EQ(dynamic_cast<WeaponMelee*>(weapon) != nullptr, melee) << w->ID();
        EXPECT_EQ(dynamic_cast<WeaponFirearm*>(weapon) != nullptr, firearm) << w->ID();
        ++made;
    }
    // Records without a template are skipped above, so this minimum stops the test from passing
    // when hardly any weapon was instantiated.
    EXPECT_GE(made, 3);

    std::vector<Game::Settings::EnemyAgentSettings*> agents;
    Game::Settings::SettingsManager::GetCategory("Agent", agents);
    for (const Game::Settings::EnemyAgentSettings* a : agents)
    {
        if (a->WeaponID.empty()) continue;
        // An agent names its weapon by ID, so the record has to exist and also have a template.
        // The loop above skips records without one, which makes this the check that catches an
        // agent carrying such a weapon.
        const auto* w =
            Game::Settings::SettingsManager::GetSettings<Game::Settings::WeaponSettings>(a->WeaponID);
        ASSERT_NE(w, nullptr) << a->ID();
        EXPECT_FALSE(w->TemplatePath.IsEmpty()) << a->ID() << " carries " << a->WeaponID;
    }
    Engine::SceneObject* guard = Instantiate("Templates/Agents/Guard");
    ASSERT_NE(guard, nullptr);
    bool fallback = false;
    // One matching holder anywhere under the guard is enough; the left side of the or keeps an
    // earlier match when later holders don't have it.
    for (WeaponHolder* h : guard->GetComponentsInChildren<WeaponHolder>(true))
        fallback = fallback || h->Contains("");
    EXPECT_TRUE(fallback) << "the guard's model has a holder for any weapon";
}

TEST_F(WeaponContent, FirearmTemplatesCarryTheirPartsAndRechargeableOnesALimitedCount)
{
    std::vector<Game::Settings::WeaponSettings*> weapons;
    Game::Settings::SettingsManager::GetCategory("Weapon", weapons);
    int rechargeable = 0;
    for (const Game::Settings::WeaponSettings* w : weapons)
    {
        const auto* firearm = dynamic_cast<const Game::Settings::FirearmWeaponSetttings*>(w);
        // The cast gives null for any record that is not a firearm, so melee weapons leave here
        // together with firearms that have no template.
        if (!firearm || w->TemplatePath.IsEmpty()) continue;
        Engine::SceneObject* o = Instantiate(w->TemplatePath.Path());
        ASSERT_NE(o, nullptr) << w->ID();
        // A rechargeable weapon makes one cell per round: an unlimited count would be the largest int.
        if (o->GetComponent<RechargableWeapon>())
        {
            ++rechargeable;
            EXPECT_GT(firearm->m_MaxAmmo, 0) << w->ID();
        }
        // The beam check comes first and shuts out the projectile branch, so a projectile ID on a
        // beam weapon is not looked at. A firearm with neither a beam nor a projectile ID passes
        // without further checks.
        if (auto* beam = o->GetComponent<WeaponBeamFirearm>())
        {
            EXPECT_NE(dynamic_cast<const Game::Settings::BeamWeaponSettings*>(w), nullptr) << w->ID();
            Engine::SceneObject* line = o->FindChild("Beam");
            ASSERT_NE(line, nullptr) << w->ID();
            auto* renderer = line->GetComponent<Engine::LineRenderer>();
            ASSERT_NE(renderer, nullptr) << w->ID();
            ASSERT_FALSE(renderer->MaterialPaths().empty()) << w->ID();
            // Only the first material is examined; the fatal check for an empty list is what makes
            // index 0 valid.
            const Engine::Material* material = Engine::AssetRef<Engine::Material>(renderer->MaterialPaths()[0]).Get();
            ASSERT_NE(material, nullptr) << renderer->MaterialPaths()[0];
            EXPECT_TRUE(material->HasProperty("_BaseMap")) << w->ID();
            (void)beam;
        }
        else if (!firearm->m_ProjectileID.empty())
        {
            // The projectile is a separate record found by ID, and it needs a template of its own
            // besides the weapon's.
            const auto* projectile =
                Game::Settings::SettingsManager::GetSettings<Game::Settings::ProjectileSettings>(firearm->m_ProjectileID);
            ASSERT_NE(projectile, nullptr) << w->ID();
            EXPECT_FALSE(projectile->TemplatePath.IsEmpty()) << firearm->m_ProjectileID;
        }
    }
    // Without at least one rechargeable template the ammunition check above would never have run.
    EXPECT_GE(rechargeable, 1);
}
