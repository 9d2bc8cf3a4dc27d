/*
 * Tests two ways a weapon regains ammunition: the taser's cells, each refilled at a time of its
 * own, and the beam scepter's units, regained in steps while it is idle or put away. The fixture
 * supplies an owner, a stub that gives the aim, and beam records with round numbers. Tests then
 * move the weapon frame by frame through Hold, because cadence, recharge and recount depend on
 * both the weapon's update and the level clock. The last test follows the cells' charge on to the
 * battery row's progress bars.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/GUI/Controls/ProgressBarControl.h"
#include "game/GUI/HUD/HUDBatteryStatus.h"
#include "game/Gameplay/Weapons/Beam.h"
#include "game/Gameplay/Weapons/RechargableWeapon.h"
#include "game/Gameplay/Weapons/WeaponBeamFirearm.h"
#include "tests/game/Weapons/WeaponTestSupport.h"

using namespace Game::Gameplay;
using Game::Settings::BeamWeaponSettings;
using Game::Settings::EWeaponAnimType;
using TestSupport::StubEnemy;

namespace
{

class Rechargeable : public TestSupport::WeaponTest
{
protected:
    Rechargeable()
    {
        Director->CreateObjectPools();
        // The owner stands 30 m behind the aim point, out of the way of shots fired forward.
        Owner = MakeEnemy({0, 0, -30});
        Aim.Position = {0, 1, 0};
        Frames(1);
    }

    template <class T> T* Make(const std::string& path, const Game::Settings::WeaponSettings* record)
    {
        // Each weapon gets a new "Hand" object as its parent, so several can be made in one test.
        Engine::SceneObject* o = Instantiate(path, Scene->CreateObject("Hand"));
        T* weapon = o ? o->GetComponent<T>() : nullptr;
        EXPECT_NE(weapon, nullptr) << path;
        if (!weapon) return nullptr;
        // Record, aim and projectile manager go in first, then the owner. The record is handed
        // over as a pointer, so callers keep it alive for as long as the weapon is in use.
        weapon->Initialize(record, &Aim, Director->GetProjectileManager());
        weapon->Assing(Owner);
        return weapon;
    }
    /// A scepter record with the beam's numbers.
    BeamWeaponSettings* Beam(float cadence, bool rechargable = true)
    {
        // The settings record is shared and const, so the changed numbers go into a copy. Records
        // holds the copies by unique_ptr, which keeps the returned pointers valid when the vector
        // grows.
        const auto* base = dynamic_cast<const BeamWeaponSettings*>(WeaponRecord("Weapon.Scepter"));
        Records.push_back(std::make_unique<BeamWeaponSettings>(*base));
        BeamWeaponSettings* r = Records.back().get();
        r->Cadence = cadence;
        // 100 units over the 20 s below make 5 units a second, or one every 0.2 s, the step the
        // recharge test counts in frames.
        r->m_MaxAmmo = r->m_InitialAmmo = 100;
        r->m_FullRechargeTime = 20;
        r->m_IsRechargable = rechargable;
        return r;
    }
    /// Frames in which the weapon is updated as its carrier's current weapon, attacking or not.
    void Hold(Weapon* weapon, int frames, bool attack)
    {
        for (int i = 0; i < frames; ++i)
        {
            // The attack comes before the update, and the clock moves on last. A value the weapon
            // worked out in its update is thus up to one frame old when a test reads it.
            if (attack) weapon->Attack();
            weapon->UpdateWeapon(DT);
            Frames(1);
        }
    }
    static float Clock() { return Engine::Time::TimeSinceLevelLoad(); }

    TestSupport::StubAttackDirector Aim;
    StubEnemy* Owner = nullptr;
    std::vector<std::unique_ptr<BeamWeaponSettings>> Records;
};

} // namespace

TEST_F(Rechargeable, ShotsEmptyCellsThatRefillByTheClockAndTheCountFollows)
{
    auto* taser = Make<RechargableWeapon>("Templates/Weapons/Taser", WeaponRecord("Weapon.Taser"));
    ASSERT_NE(taser, nullptr);
    ASSERT_EQ(taser->EnergyCells().size(), 3u);
    EXPECT_EQ(taser->Ammo(), 3);
    const float start = Clock();
    // Three shots as fast as the cadence of 1 s allows.
    for (int shot = 0; shot < 3; ++shot)
    {
        while (!taser->CanAttack()) Hold(taser, 1, false);
        taser->Attack();
    }
    // All three cells are spent within a few seconds and each needs 60 s, so no cell can have
    // filled up again yet.
    EXPECT_EQ(taser->Ammo(), 0);
    while (Clock() < start + 30) Hold(taser, 1, false);
    struct Cell
    {
        // Thirty seconds after the first shot, cell 0 has 30 of its 60 s. Cells 1 and 2 were fired
        // about 1 and 2 s later: 29 / 60 = 0.48333 and 28 / 60 = 0.46667. Indices outside the
        // three cells read 0. The tolerance of 0.002 is 0.12 s of charging, which covers the
        // frames lost between shots.
        int index;
        float charge;
    } cells[] = {{0, 0.5f}, {1, 0.48333f}, {2, 0.46667f}, {3, 0}, {-1, 0}};
    for (const Cell& c : cells)
        EXPECT_NEAR(taser->GetEneryCellStatus(c.index), c.charge, 0.002f) << c.index;
    EXPECT_EQ(taser->Ammo(), 0);

    // Loaded rounds last until the next recount.
    taser->LoadAmmo(2);
    EXPECT_EQ(taser->Ammo(), 2);
    // Seven frames are about 0.117 s, just over the tenth of a second between recounts. The
    // recount replaces the loaded 2 with the number of full cells, still 0.
    Hold(taser, 7, false);
    EXPECT_EQ(taser->Ammo(), 0);

    const float refill = taser->EnergyCells()[0].FullyChargeTime;
    // Cell 0 was emptied by the first shot, at the start, and is full one whole duration later.
    EXPECT_NEAR(refill, start + 60, 0.02f);
    while (taser->Ammo() == 0 && Clock() < start + 70) Hold(taser, 1, false);
    EXPECT_EQ(taser->Ammo(), 1);
    EXPECT_LE(Clock() - refill, 0.1f + DT) << "counted within a recount of the refill";
    EXPECT_EQ(taser->GetEneryCellStatus(0), 1);
}

TEST_F(Rechargeable, ACellChargesLinearlyOverItsDurationAndOneOfNoDurationIsFullAtOnce)
{
    const float now = Clock();
    struct Case
    {
        // The charge is 1 minus the remaining time over the duration, held between 0 and 1: 1 - 30
        // / 60 = 0.5, while 1 - 90 / 60 is below zero and gives 0. A refill time in the past gives
        // 1. A duration of 0 has to be handled apart, as the division would have no result.
        float duration, fullAt, charge;
    } cases[] = {{60, now + 30, 0.5f}, {60, now + 90, 0}, {60, now - 1, 1}, {0, now, 1}, {10, now, 1}};
    for (const Case& c : cases)
    {
        RechargableWeapon::EnergyCell cell(c.duration);
        cell.FullyChargeTime = c.fullAt;
        EXPECT_NEAR(cell.GetProgress(), c.charge, 1e-4f) << c.duration << " " << c.fullAt - now;
    }
}

TEST_F(Rechargeable, AnUnlimitedRechargeableWeaponMakesNoCellsAndFiresAsAPlainFirearm)
{
    const auto* base = dynamic_cast<const Game::Settings::FirearmWeaponSetttings*>(WeaponRecord("Weapon.Taser"));
    Game::Settings::FirearmWeaponSetttings unlimited(*base);
    // A maximum of 0 stands for unlimited ammunition, and the cells are made from the maximum.
    unlimited.m_MaxAmmo = 0;
    auto* taser = Make<RechargableWeapon>("Templates/Weapons/Taser", &unlimited);
    EXPECT_TRUE(taser->EnergyCells().empty());
    EXPECT_EQ(taser->GetEneryCellStatus(0), 0);
    taser->Attack();
    // Half a second, time for several recounts. With no cells to count, a recount would set the
    // ammunition to 0 instead of leaving 2.
    Hold(taser, 30, false);
    EXPECT_EQ(taser->Ammo(), 2) << "no recount";
}

TEST_F(Rechargeable, ABeamCostsAUnitAtOnceAndOneMorePerCadence)
{
    // One frame pays the unit due at once. In 60 frames, 1 s, more fall due at 0.25, 0.5 and 0.75
    // s, and perhaps at 1 s, depending on how the frame times add up: 4 or 5 in all.
    struct Case
    {
        int frames;
        int minCost, maxCost;
    } cases[] = {{1, 1, 1}, {60, 4, 5}};
    for (const Case& c : cases)
    {
        auto* scepter = Make<WeaponBeamFirearm>("Templates/Weapons/Scepter", Beam(0.25f));
        ASSERT_NE(scepter, nullptr);
        ASSERT_NE(scepter->GetBeam(), nullptr);
        Hold(scepter, c.frames, true);
        const int cost = 100 - scepter->Ammo();
        EXPECT_GE(cost, c.minCost) << c.frames;
        EXPECT_LE(cost, c.maxCost) << c.frames;
        EXPECT_TRUE(scepter->GetBeam()->IsActive());
        // There is no call to stop a beam: one update without an attack before it ends it.
        Hold(scepter, 1, false);
        EXPECT_FALSE(scepter->GetBeam()->IsActive()) << "released";
        EXPECT_EQ(scepter->Audio()->ClipName(), "Audio/Weapons/BeamLoop");
        EXPECT_GE(scepter->Audio()->OneShotCount(), 1u) << "the end sound";
    }
}

TEST_F(Rechargeable, TheBeamHitsOncePerCadenceAndDrawsItsLineToWhatItMeets)
{
    // The beam starts at the scepter's tip, 0.1 m up and 0.4 m ahead.
    TestSupport::HitTarget* target = MakeTarget({0, 0.5f, 4.5f}, 0);
    auto* scepter = Make<WeaponBeamFirearm>("Templates/Weapons/Scepter", Beam(0.25f));
    Hold(scepter, 60, true);
    // The same count as the cost of a second's firing, so hits and paid units keep one rhythm.
    EXPECT_GE(target->Hits, 4);
    EXPECT_LE(target->Hits, 5);
    auto* beam = dynamic_cast<AnimatedBeam*>(scepter->GetBeam());
    ASSERT_NE(beam, nullptr);
    // From the tip at z 0.4, 3.6 m reach z 4.0, the near face of the target centred at 4.5. The
    // end point checked next lies 0.5 m before that face, so length and end point differ on
    // purpose.
    EXPECT_NEAR(beam->Length(), 3.6f, 0.06f) << "to the target's face";
    EXPECT_NEAR(beam->EndPoint().z, 3.5f, 0.06f) << "half a metre short of it";
    Engine::LineRenderer* line = beam->Line();
    ASSERT_NE(line, nullptr);
    // The line's points are in the beam's own space: z is the length here, not the world position
    // of the face.
    EXPECT_NEAR(line->GetPosition(1).z, beam->Length(), 1e-5f);
    ASSERT_NE(line->GetMaterial(), nullptr);
    EXPECT_NEAR(line->GetMaterial()->GetTextureScale("_BaseMap").x, beam->Length(), 1e-4f) << "scale 10: 1 per metre";

    // Into the open the line has the weapon's range.
    Aim.Direction = {0, 0, -1};
    Hold(scepter, 2, true);
    // With no hit to measure, the length is the range itself, hence the stricter comparison.
    EXPECT_FLOAT_EQ(beam->Length(), scepter->Range());
}

TEST_F(Rechargeable, AnIdleBeamRegainsAUnitPerStepAndForTheTimeItWasPutAway)
{
    auto* scepter = Make<WeaponBeamFirearm>("Templates/Weapons/Scepter", Beam(0.25f));
    Hold(scepter, 60, true);
    const int spent = scepter->Ammo();
    // One unit every 0.2 s: 12 frames, or 13 when the sum of frame times falls just short.
    for (int unit = 1; unit <= 2; ++unit)
    {
        int frames = 0;
        // The limit of 30 frames ends the loop if no unit comes back, and the range check below
        // then fails.
        while (scepter->Ammo() < spent + unit && frames < 30)
        {
            Hold(scepter, 1, false);
            ++frames;
        }
        EXPECT_GE(frames, 12) << unit;
        EXPECT_LE(frames, 13) << unit;
    }
    const int before = scepter->Ammo();
    scepter->OnDisarmAnimationFinished(EWeaponAnimType::None);
    // The time away is divided by 100 / 20 = 5, and 10.1 / 5 = 2.02 gives two whole units. The
    // spare tenth keeps rounding in the frame times from leaving just one.
    Seconds(10.1f);
    scepter->OnArmAnimationFinished(EWeaponAnimType::None);
    EXPECT_EQ(scepter->Ammo(), before + 2) << "10 / (100 / 20)";
    // The time away is used up by the credit, so a later arming cannot count it again.
    EXPECT_EQ(scepter->DisarmedTime(), 0);

    // Without the setting nothing comes back.
    auto* plain = Make<WeaponBeamFirearm>("Templates/Weapons/Scepter", Beam(0.25f, false));
    Hold(plain, 30, true);
    const int left = plain->Ammo();
    // Two seconds of idling, which would bring back about 10 units if the record were
    // rechargeable.
    Hold(plain, 120, false);
    plain->OnDisarmAnimationFinished(EWeaponAnimType::None);
    Seconds(10.1f);
    plain->OnArmAnimationFinished(EWeaponAnimType::None);
    EXPECT_EQ(plain->Ammo(), left);
}

// The battery row on the taser's template: one bar per cell, the charge at once on arming, a refresh every
// tenth of a second while armed and none while put away; a bar beyond the cells reads 0.
TEST_F(Rechargeable, TheBatteryRowShowsEachCellsChargeWhileArmed)
{
    Engine::SceneObject* o = Instantiate("Templates/Weapons/Taser", Scene->CreateObject("Hand"));
    ASSERT_NE(o, nullptr);
    auto* taser = o->GetComponent<RechargableWeapon>();
    auto* row = o->GetComponentInChildren<Game::GUI::HUDBatteryStatus>(true);
    ASSERT_TRUE(taser && row);
    // A fourth bar the weapon has no cell for.
    Engine::SceneObject* extra = row->GetSceneObject()->CreateChild("Cell4");
    auto* spare = extra->AddComponent<Game::GUI::ProgressBarControl>();
    taser->Initialize(WeaponRecord("Weapon.Taser"), &Aim, Director->GetProjectileManager());
    taser->Assing(Owner);
    const auto& bars = row->Indicators();
    ASSERT_EQ(bars.size(), taser->EnergyCells().size() + 1) << "the template has a bar per cell";
    const auto progress = [&](size_t i) { return bars[i].Get()->Progress(); };

    // Put away: a shot and ten seconds of charging are not shown.
    taser->Disarm();
    EXPECT_FALSE(row->GetSceneObject()->ActiveSelf());
    while (!taser->CanAttack()) Hold(taser, 1, false);
    taser->Attack();
    // Ten seconds of charging bring cell 0 to about 10 / 60 = 0.167, which is why the value shown
    // after arming is expected between 0.1 and 0.2.
    Hold(taser, 600, false);
    EXPECT_EQ(progress(0), 0);

    // Set to something other than 0 first, so that the 0 read later proves that arming wrote to
    // this bar too.
    spare->SetProgress(0.7f);
    taser->Arm();
    EXPECT_TRUE(row->GetSceneObject()->ActiveSelf());
    EXPECT_FLOAT_EQ(progress(0), taser->GetEneryCellStatus(0)) << "at once";
    EXPECT_GT(progress(0), 0.1f);
    EXPECT_LT(progress(0), 0.2f);
    EXPECT_EQ(progress(1), 1);
    EXPECT_EQ(progress(2), 1);
    EXPECT_EQ(progress(3), 0) << "no cell behind it";

    // Refreshed on every seventh frame of 1/60 s.
    for (int round = 0; round < 2; ++round)
    {
        const float shown = progress(0);
        int frames = 0;
        // The cell charges on every frame while the bar holds its value, so the first change marks
        // a refresh. The limit of 20 ends the loop if none comes.
        while (progress(0) == shown && frames < 20)
        {
            Hold(taser, 1, false);
            ++frames;
        }
        EXPECT_EQ(frames, 7) << "round " << round;
        // Read before the frame's clock moved on: within a frame's charge of the cell.
        EXPECT_NEAR(progress(0), taser->GetEneryCellStatus(0), 0.0005f);
    }

    taser->Disarm();
    const float last = progress(0);
    // Half a second is several refresh periods and about 0.008 of charge, so even a single refresh
    // would break the exact comparison.
    Hold(taser, 30, false);
    EXPECT_EQ(progress(0), last) << "no refresh while put away";
}
