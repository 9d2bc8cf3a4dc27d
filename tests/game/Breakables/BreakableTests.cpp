/*
 * Follows breakable objects from the hit or push that breaks them to the fragments they leave and
 * the return of those fragments to a pool. A breakable takes its fragment set from the pool named
 * by the director, so the fixture registers the pool and the noise manager before it initialises
 * any object. Tests then hit or break an object and advance frames to watch pieces come loose,
 * sink, shrink or despawn. Others cover groups that break together, noises that call guards,
 * colliders built for pieces, and the fragment templates named in the content files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/serialization/Json.h"
#include "game/Gameplay/Damage/DamageData.h"
#include "game/Gameplay/Managers/AttractiveObjectManager.h"
#include "game/Gameplay/Managers/FragmentableObjectManager.h"
#include "game/Gameplay/Noise/AttractiveObject.h"
#include "game/Gameplay/Objects/BreakableGroup.h"
#include "game/Gameplay/Objects/BreakableObject.h"
#include "game/Gameplay/Objects/FragmentableObject.h"
#include "tests/game/Weapons/WeaponTestSupport.h"

using namespace Game::Gameplay;
using Engine::Vector3;

namespace
{

constexpr const char* VASE = R"({"m_FragmentableTemplate": "Templates/Fragments/VaseFragments"})";

class Breakables : public TestSupport::WeaponTest
{
protected:
    Breakables()
    {
        // Sets that go back to the pool are parented to this object, which the later tests use to
        // recognise a returned set.
        Pool = DirectorObject->CreateChild("Fragments")->AddComponent<FragmentableObjectManager>();
        Director->SetFragmentableObjects(Pool);
        Pool->Initialize(Director);
        Noise = DirectorObject->CreateChild("Noise")->AddComponent<AttractiveObjectManager>();
        Director->SetAttractiveObjectManager(Noise);
        Noise->Initialize(Director);
    }

    /// A 0.6 m box with a hit zone and the fields given, initialised as the director does.
    BreakableObject* MakeBreakable(Vector3 at, const std::string& fields, Engine::SceneObject* parent = nullptr)
    {
        Engine::SceneObject* o = parent ? parent->CreateChild("Breakable") : Scene->CreateObject("Breakable");
        o->GetTransform().SetPosition(at);
        o->AddComponent<Engine::BoxCollider>()->SetSize({0.6f, 0.6f, 0.6f});
        o->AddComponent<HitZone>();
        auto* b = o->AddComponent<BreakableObject>();
        // The fields must be in place before Initialize, which already registers the fragment
        // template they name with the pool.
        EXPECT_TRUE(Engine::Json::Read(fields, *b)) << fields;
        // A breakable under a parent is left uninitialised, so the caller can build every member
        // first and then initialise the members and their group in order.
        if (!parent) b->Initialize(Director);
        return b;
    }
    // Counts the pieces that have been let go. A piece is loose once it is no longer kinematic and
    // gravity acts on it, so one still held in place is not counted.
    static int Loose(const FragmentableObject* set)
    {
        int n = 0;
        for (const FragmentableObject::Fragment& f : set->Fragments())
            if (!f.Rigidbody->IsKinematic() && f.Rigidbody->UseGravity()) ++n;
        return n;
    }
    // Breaks the object the way a weapon does, through its hit zone and with a default damage
    // record. ASSERT_TRUE needs a function that returns void, and a failure leaves this helper but
    // not the calling test.
    static void Hit(BreakableObject* b)
    {
        DamageData record;
        ASSERT_TRUE(b->GetHitZone()->RegisterHit(record));
    }
    /// A camera object of the test's own at the point, looking along the direction.
    Engine::SceneObject* Eye(Vector3 at, Vector3 forward)
    {
        // One object serves all calls in a test, so a table of cases can move the same camera
        // instead of adding more.
        if (!m_Eye) m_Eye = Scene->CreateObject("Eye");
        m_Eye->GetTransform().SetPosition(at);
        m_Eye->GetTransform().SetForward(forward);
        Director->SetPlayerCameraObject(m_Eye);
        return m_Eye;
    }
    // Looks below the noise manager's own object, where the noises of a test are expected to be
    // created.
    std::vector<AttractiveObject*> Noises() const
    {
        return DirectorObject->FindChild("Noise")->GetComponentsInChildren<AttractiveObject>(false);
    }

    FragmentableObjectManager* Pool = nullptr;
    AttractiveObjectManager* Noise = nullptr;

private:
    Engine::SceneObject* m_Eye = nullptr;
};

} // namespace

TEST_F(Breakables, AHitACrowbarForceAndABurstEachTakeTheirWayOfFallingApart)
{
    Eye({0, 1.6f, -3}, {0, 0, 1});
    // A hit: a zero force, so the ten shards come loose one a frame (each wait is under a frame).
    BreakableObject* vase = MakeBreakable({0, 5, 0}, VASE);
    Hit(vase);
    ASSERT_TRUE(vase->IsBroken());
    FragmentableObject* shards = vase->Fragments();
    ASSERT_NE(shards, nullptr);
    ASSERT_EQ(shards->Fragments().size(), 10u);
    EXPECT_TRUE(shards->IsFalling());
    // The first count is taken right after the break, before any frame has passed, so the
    // differences below cover the first frame as well.
    std::vector<int> loose{Loose(shards)};
    for (int i = 0; i < 12; ++i)
    {
        Frames(1);
        loose.push_back(Loose(shards));
    }
    EXPECT_LE(loose.front(), 1);
    for (size_t i = 1; i < loose.size(); ++i)
        EXPECT_LE(loose[i] - loose[i - 1], 1) << "one shard a frame, frame " << i;
    EXPECT_EQ(Loose(shards), 10) << "all loose within 0.1 s";
    EXPECT_FALSE(shards->IsFalling());
    // Of the twelve frames only two have been taken off the timer. The countdown thus starts when
    // the last shard is loose, not at the break, which would have cost twelve.
    EXPECT_FLOAT_EQ(shards->DespawnTimer(), FragmentableObject::DESPAWN_TIME - 2 * DT);

    // The crowbar's push: every shard at once, by force / total mass as an impulse.
    BreakableObject* struck = MakeBreakable({5, 5, 0}, VASE);
    struck->Break({0, -200, 40});
    FragmentableObject* pushed = struck->Fragments();
    ASSERT_NE(pushed, nullptr);
    EXPECT_EQ(Loose(pushed), 10);
    EXPECT_FALSE(pushed->IsFalling());
    Frames(1);
    // Every shard holds an equal tenth of the mass. With a total of 70, for example, the impulse
    // is 40 / 70 = 0.571 and a shard weighs 7, which gives a speed of 0.082. Only z is compared
    // because gravity also acts on y.
    const float mass = pushed->TotalMass() / 10;
    for (const FragmentableObject::Fragment& f : pushed->Fragments())
        EXPECT_NEAR(f.Rigidbody->Velocity().z, 40 / pushed->TotalMass() / mass, 1e-3f);

    // A burst from a point below: every pane flies up and away.
    Engine::SceneObject* point = Scene->CreateObject("BurstPoint");
    // The point lies 0.5 below the pane's centre and 0.5 before it on z, so moving away from it
    // means positive y and positive z.
    point->GetTransform().SetPosition({-5, 4.5f, -0.5f});
    BreakableObject* pane = MakeBreakable({-5, 5, 0}, R"({"m_FragmentableTemplate": "Templates/Fragments/GlassFragments",
        "m_Explode": true, "m_ExplosionForce": 30, "m_ExplosionRadius": 3})");
    pane->SetExplosionPosition(point);
    // The force is zero as in a plain hit, yet all eight panes are loose at once, because the
    // explode flag replaces the slow release.
    pane->Break(Vector3::Zero());
    FragmentableObject* glass = pane->Fragments();
    ASSERT_NE(glass, nullptr);
    EXPECT_EQ(Loose(glass), 8);
    Frames(1);
    for (const FragmentableObject::Fragment& f : glass->Fragments())
    {
        EXPECT_GT(f.Rigidbody->Velocity().z, 0) << "away from the point";
        EXPECT_GT(f.Rigidbody->Velocity().y, 0) << "lifted by the set's upward modifier";
    }
}

TEST_F(Breakables, ABreakSwitchesTheListsPlaysAtTheObjectPushesItsBodyAndCallsGuardsToThePlayer)
{
    SpawnPlayer({0, 0, 0}, {0, 0, 1});
    Engine::SceneObject* on = Scene->CreateObject("On");
    // Both objects start in the opposite of the state the break should give them, so each check
    // below sees a real change.
    on->SetActive(false);
    Engine::SceneObject* off = Scene->CreateObject("Off");
    Engine::SceneObject* o = Scene->CreateObject("Crate");
    o->GetTransform().SetPosition({3, 4, 6});
    o->AddComponent<Engine::BoxCollider>();
    auto* body = o->AddComponent<Engine::Rigidbody>();
    auto* crate = o->AddComponent<BreakableObject>();
    ASSERT_TRUE(Engine::Json::Read(R"({"m_ApplyGravity": true, "m_BreakSounds": ["Audio/Breakables/WoodBreak1"],
                                       "m_AttractEnemies": true, "m_AttractionDistance": 0})",
                                   *crate));
    // The empty entry checks that a gap in the authored list does not stop the break.
    crate->SetObjectsToActivate({on, nullptr});
    crate->SetObjectsToDeactivate({off});
    crate->Initialize(Director);
    // The body is held still from initialisation on, so the crate cannot fall or be pushed before
    // it breaks.
    EXPECT_TRUE(body->IsKinematic());
    // The crate has no hit zone but can still be attacked, so breaking it directly does not depend
    // on one.
    EXPECT_EQ(crate->GetHitZone(), nullptr);
    EXPECT_TRUE(crate->CanBeAttacked());

    int broken = 0;
    crate->AddBrokenListener([&broken](BreakableObject*) { ++broken; });
    crate->Break({0, 0, 500});
    EXPECT_TRUE(on->ActiveSelf());
    EXPECT_FALSE(off->ActiveSelf());
    EXPECT_FALSE(body->IsKinematic());
    EXPECT_TRUE(body->UseGravity());
    EXPECT_FALSE(crate->CanBeAttacked());
    EXPECT_EQ(broken, 1);

    // Counts active one-shot sources that play this clip within a millimetre of the crate. The
    // position check matters because a sound at the player would have the right clip in the wrong
    // place.
    int atCrate = 0;
    const Game::AudioCache& audio = Audio->OneShots();
    for (size_t i = 0; i < audio.Count(); ++i)
        if (const Game::AudioCache::Audio* a = audio.At(i); a && a->IsActive())
            if (Engine::AudioSource* s = a->audioSource(); s && s->ClipName() == "Audio/Breakables/WoodBreak1")
                if ((s->GetSceneObject()->GetTransform().Position() - Vector3{3, 4, 6}).Magnitude() < 1e-3f) ++atCrate;
    EXPECT_EQ(atCrate, 1) << "the clip plays where the crate stood";

    const std::vector<AttractiveObject*> noises = Noises();
    ASSERT_EQ(noises.size(), 1u);
    EXPECT_FLOAT_EQ(noises[0]->Timer(), BreakableObject::NOISE_DURATION);
    EXPECT_FLOAT_EQ(noises[0]->MaxDistance(), 0);
    // The player and the crate are 3 apart on x and 6 on z, so taking the wrong object's position
    // would fail clearly.
    const Vector3 stand = Player->GetSceneObject()->GetTransform().Position();
    EXPECT_NEAR(noises[0]->Position().x, stand.x, 1e-3f) << "the player's position, not the crate's";
    EXPECT_NEAR(noises[0]->Position().z, stand.z, 1e-3f);

    Frames(1);
    EXPECT_GT(body->Velocity().z, 0) << "the force pushed the falling crate";

    // Once broken: no second sound, push, noise or event.
    crate->Break({0, 0, 500});
    EXPECT_EQ(broken, 1);
    EXPECT_EQ(Noises().size(), 1u);
    crate->Reset();
    EXPECT_TRUE(crate->IsBroken()) << "a lost life keeps it broken";
}

TEST_F(Breakables, WithoutFragmentsItStaysVisibleASecondAndHidesOnceBehindThePlayer)
{
    SpawnPlayer({0, 0, 0}, {0, 0, 1});
    // Empty fields name no fragment template, so nothing replaces the object and it has to stay in
    // view by itself for a while.
    BreakableObject* ahead = MakeBreakable({0, 0.3f, 4}, "{}");
    BreakableObject* behind = MakeBreakable({0, 0.3f, -4}, "{}");
    Hit(ahead);
    Hit(behind);
    EXPECT_EQ(ahead->Fragments(), nullptr);
    Seconds(0.9f);
    EXPECT_TRUE(behind->GetSceneObject()->ActiveSelf()) << "the first second it stays";
    // This brings the time to 1.1 s, just past the first second, and the object behind the player
    // may now go.
    Seconds(0.2f);
    EXPECT_FALSE(behind->GetSceneObject()->ActiveSelf());
    Seconds(2);
    EXPECT_TRUE(ahead->GetSceneObject()->ActiveSelf()) << "in front it stays";
    // More than three seconds have passed without hiding this object. Turning the player round
    // puts it behind, and one frame is then enough, so the view decides and not the time.
    Player->GetSceneObject()->GetTransform().SetForward({0, 0, -1});
    Frames(1);
    EXPECT_FALSE(ahead->GetSceneObject()->ActiveSelf());
}

TEST_F(Breakables, OneCrateOfAGroupBreaksTheOtherTwoInTheSameFrameAndOpensThePassage)
{
    struct Case
    {
        const char* name;
        bool disableObstacle;
    };
    // The two rounds differ only in whether the group may switch its obstacle off. The crates must
    // break together in both.
    for (const Case& c : {Case{"opening", true}, Case{"kept", false}})
    {
        SCOPED_TRACE(c.name);
        Engine::SceneObject* g = Scene->CreateObject(c.name);
        auto* obstacle = g->AddComponent<Engine::NavMeshObstacle>();
        auto* group = g->AddComponent<BreakableGroup>();
        ASSERT_TRUE(Engine::Json::Read(std::string(R"({"m_DisableObstacle": )") +
                                           (c.disableObstacle ? "true" : "false") + "}",
                                       *group));
        std::vector<BreakableObject*> crates;
        std::vector<int> broken(3, 0);
        for (int i = 0; i < 3; ++i)
            crates.push_back(MakeBreakable({static_cast<float>(i), 0.3f, 8}, "{}", g));
        // The members are initialised before their group, which collects them afterwards.
        for (BreakableObject* crate : crates)
            crate->Initialize(Director);
        group->Initialize(Director);
        ASSERT_EQ(group->MemberCount(), 3u);
        // The index is captured by value so that each listener counts for its own crate, while the
        // counters are shared by reference.
        for (int i = 0; i < 3; ++i)
            crates[i]->AddBrokenListener([&broken, i](BreakableObject*) { ++broken[i]; });
        // Hitting the middle crate breaks its neighbours through the group. Each count must be
        // exactly 1: a crate broken by the group must not set off a second round.
        Hit(crates[1]);
        EXPECT_EQ(broken, (std::vector<int>{1, 1, 1}));
        for (BreakableObject* crate : crates)
            EXPECT_TRUE(crate->IsBroken());
        EXPECT_EQ(obstacle->Enabled(), !c.disableObstacle);
        EXPECT_EQ(group->MemberCount(), 0u) << "broken once, then forgotten";
    }
}

TEST_F(Breakables, PiecesTakeTheirShareOfTheMassAColliderAndGoBackToTheirAuthoredState)
{
    Engine::SceneObject* t = Scene->CreateObject("Template");
    auto* set = t->AddComponent<FragmentableObject>();
    // This child has a renderer but no collider, so it has to be given one. The child named Round
    // brings its own sphere, which must be kept.
    Engine::SceneObject* plain = t->CreateChild("Plain");
    plain->GetTransform().SetLocalPosition({0.1f, 0.2f, 0.3f});
    plain->GetTransform().SetLocalScale({2, 2, 2});
    auto* renderer = plain->AddComponent<Engine::MeshRenderer>();
    renderer->SetLocalBounds({{0, 0, 0}, {0.1f, 0.1f, 0.1f}});
    renderer->SetMaterialPaths({"Materials/Default"});
    t->CreateChild("Round")->AddComponent<Engine::SphereCollider>();
    t->SetActive(false);
    Pool->Register(set, 1);
    FragmentableObject* copy = Pool->Get(set);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->Fragments().size(), 2u);
    for (const FragmentableObject::Fragment& f : copy->Fragments())
    {
        // The set's mass is split evenly: 35 for each of two pieces, or 70 in total.
        EXPECT_FLOAT_EQ(f.Rigidbody->Mass(), 35);
        EXPECT_EQ(f.Rigidbody->CollisionDetectionMode(), Engine::ECollisionDetectionMode::Discrete);
        EXPECT_TRUE(f.Rigidbody->IsKinematic());
    }
    EXPECT_NE(dynamic_cast<Engine::BoxCollider*>(copy->Fragments()[0].Collider.Get()), nullptr) << "added";
    EXPECT_NE(dynamic_cast<Engine::SphereCollider*>(copy->Fragments()[1].Collider.Get()), nullptr) << "kept";

    copy->Spawn(0);
    // The push and five frames move the pieces away from their authored places, so the restore
    // below has something to undo.
    copy->Disintegrate(Vector3{0, 0, 100});
    Frames(5);
    // The reference is used across the second Spawn, so the test relies on the set keeping its
    // list of fragments instead of building it anew.
    const FragmentableObject::Fragment& piece = copy->Fragments()[0];
    // The materials and the trigger flag are spoiled by hand. A second Spawn must put these back
    // along with the position, scale and body state.
    piece.Renderer->SetSharedMaterials({});
    piece.Collider->SetIsTrigger(true);
    EXPECT_NE(piece.Transform->LocalPosition().z, 0.3f);
    copy->Spawn(0);
    EXPECT_EQ(piece.Transform->LocalPosition(), (Vector3{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(piece.Transform->LocalScale(), (Vector3{2, 2, 2}));
    EXPECT_EQ(piece.Renderer->MaterialCount(), 1u);
    EXPECT_FALSE(piece.Collider->IsTrigger());
    EXPECT_TRUE(piece.Rigidbody->IsKinematic());
    EXPECT_FALSE(piece.Rigidbody->UseGravity());
}

TEST_F(Breakables, UnderMeshCollidersAPieceTakesItsMeshsTrianglesAndElseItsBounds)
{
    // The glass pane's shards, as a break in the level gives them: each collider is its own mesh.
    BreakableObject* pane = MakeBreakable({0, 5, 0}, R"({"m_FragmentableTemplate": "Templates/Fragments/GlassFragments"})");
    pane->Break(Vector3::Zero());
    ASSERT_NE(pane->Fragments(), nullptr);
    ASSERT_EQ(pane->Fragments()->Fragments().size(), 8u);
    for (const FragmentableObject::Fragment& f : pane->Fragments()->Fragments())
    {
        SCOPED_TRACE(f.WorldObject->Name());
        const auto* collider = dynamic_cast<const Engine::MeshCollider*>(f.Collider.Get());
        ASSERT_NE(collider, nullptr);
        EXPECT_TRUE(collider->Convex());
        const Engine::Mesh* mesh = f.Renderer->GetMesh();
        ASSERT_NE(mesh, nullptr) << f.Renderer->MeshPath();
        EXPECT_EQ(collider->Vertices(), mesh->Vertices());
        EXPECT_EQ(collider->Indices(), mesh->Triangles());
        // A box has six faces of two triangles each, so more than twelve triangles means the
        // collider follows the shard's own shape.
        EXPECT_GT(mesh->TriangleCount(), 12u) << "a shard, not the box around it";
    }

    // A renderer without a usable mesh falls back to its bounds' corners, or to nothing without bounds.
    struct Case
    {
        const char* Mesh;
        bool Bounds;
        size_t Vertices;
    };
    // An empty path and a path that leads to no mesh both fall back to the eight corners of the
    // bounds. Without bounds no vertices remain, but the collider itself still exists.
    const Case cases[] = {{"", true, 8}, {"Meshes/Nowhere", true, 8}, {"", false, 0}};
    Engine::SceneObject* t = Scene->CreateObject("Template");
    auto* set = t->AddComponent<FragmentableObject>();
    // The flag is set on the template before the pool copies it, since the copy is the set whose
    // colliders are checked.
    ASSERT_TRUE(Engine::Json::Read(R"({"m_UseMeshColliders": true})", *set));
    for (const Case& c : cases)
    {
        auto* renderer = t->CreateChild("Piece")->AddComponent<Engine::MeshRenderer>();
        renderer->SetMeshPath(c.Mesh);
        if (c.Bounds) renderer->SetLocalBounds({{0, 0, 0}, {0.1f, 0.2f, 0.3f}});
    }
    t->SetActive(false);
    FragmentableObject* copy = Pool->Get(set);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->Fragments().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(i);
        const auto* collider = dynamic_cast<const Engine::MeshCollider*>(copy->Fragments()[i].Collider.Get());
        ASSERT_NE(collider, nullptr);
        EXPECT_EQ(collider->Vertices().size(), cases[i].Vertices);
        // Skips the case without vertices, where reading index 7 would run past the end.
        if (cases[i].Vertices)
        {
            // The last of the eight corners is the one with the largest x, y and z.
            EXPECT_EQ(collider->Vertices()[7], (Vector3{0.1f, 0.2f, 0.3f}));
        }
    }
}

TEST_F(Breakables, AfterTheCleanTimeThePiecesPassThroughSinkAndShrink)
{
    Eye({0, 1.6f, -3}, {0, 0, 1});
    BreakableObject* vase = MakeBreakable({0, 0.3f, 0}, R"({"m_FragmentableTemplate": "Templates/Fragments/VaseFragments",
        "m_FragmentCleanTime": 1})");
    // A force that is not zero loosens all shards at once, so the clean time is not delayed by a
    // slow release.
    vase->Break({0, -1, 0});
    FragmentableObject* shards = vase->Fragments();
    ASSERT_NE(shards, nullptr);
    // Checked at 0.95 s and again at 1.05 s, just before and just after the clean time of one
    // second.
    Seconds(0.95f);
    EXPECT_FALSE(shards->Fragments()[0].Collider->IsTrigger());
    Seconds(0.1f);
    const FragmentableObject::Fragment& f = shards->Fragments()[0];
    EXPECT_TRUE(f.Collider->IsTrigger());
    // The pieces no longer collide, so they are also made kinematic: the code then sinks them at
    // its own pace instead of gravity dropping them.
    EXPECT_TRUE(f.Rigidbody->IsKinematic());
    // Position and scale are copied here, so the changes over the next second can be measured
    // against them.
    const Vector3 at = f.Transform->Position();
    const Vector3 scale = f.Transform->LocalScale();
    Seconds(1);
    EXPECT_NEAR(at.y - f.Transform->Position().y, 0.25f, 0.02f);
    // The loss is taken from the current size each frame, so it compounds: e^-0.25 is about 0.78.
    // Taking a quarter of the starting size would leave 0.75, which is outside the tolerance for a
    // piece of scale 1.
    EXPECT_NEAR(f.Transform->LocalScale().x, scale.x * 0.78f, 0.01f) << "a quarter of itself per second";
}

TEST_F(Breakables, ASetGoesBackTenSecondsAfterFallingOnceTenMetresAwayAndNotInFront)
{
    struct Case
    {
        const char* name;
        Vector3 eye;
        Vector3 forward;
        bool returns;
    };
    // The vase stands at the origin in each case. The first eye is far enough away and looks
    // elsewhere, the second is too near, and the third is far enough but faces the vase, so only
    // the first lets the set return.
    const Case cases[] = {
        {"12 m behind", {0, 0.3f, 12}, {0, 0, 1}, true},
        {"5 m behind", {0, 0.3f, 5}, {0, 0, 1}, false},
        {"12 m in front", {0, 0.3f, 12}, {0, 0, -1}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Eye(c.eye, c.forward);
        BreakableObject* vase = MakeBreakable({0, 0.3f, 0}, VASE);
        Hit(vase);
        FragmentableObject* shards = vase->Fragments();
        ASSERT_NE(shards, nullptr);
        Seconds(9.8f);
        EXPECT_TRUE(shards->IsSpawned()) << "not before 10 s";
        // Now at 10.2 s. The margin covers the tenth of a second in which a plain hit releases its
        // shards, as the countdown begins after that.
        Seconds(0.4f);
        EXPECT_EQ(!shards->IsSpawned(), c.returns);
        // Ten more seconds show that a set held back by distance or view stays out, and is not
        // just late.
        Seconds(10);
        EXPECT_EQ(!shards->IsSpawned(), c.returns);
        if (c.returns)
        {
            EXPECT_EQ(shards->GetSceneObject()->Parent(), Pool->GetSceneObject());
            EXPECT_FALSE(shards->GetSceneObject()->ActiveSelf());
        }
        else
            shards->Despawn();
    }
}

TEST_F(Breakables, ThePoolHoldsTwoSetsPerTemplateAndMakesOneForAnUnregisteredTemplate)
{
    BreakableObject* first = MakeBreakable({0, 0.3f, 0}, VASE);
    // A second breakable with the same template, whose registration must not raise the number of
    // cached sets.
    MakeBreakable({2, 0.3f, 0}, VASE);
    FragmentableObject* vase = first->FragmentableTemplate();
    ASSERT_NE(vase, nullptr);
    EXPECT_EQ(Pool->CachedCount(vase), 2u) << "registered twice, cached once";
    EXPECT_EQ(Pool->Cached().size(), 2u);

    FragmentableObject* crates = Pool->LoadTemplate(Engine::AssetRef<Engine::SceneTemplate>("Templates/Fragments/CrateFragments"));
    ASSERT_NE(crates, nullptr);
    // Nothing has registered this template, so the pool has no copy ready and must make one on
    // request. The copy leaves the pool without a parent and is counted as used.
    FragmentableObject* copy = Pool->Get(crates);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, crates);
    EXPECT_EQ(copy->GetSceneObject()->Parent(), nullptr);
    EXPECT_EQ(copy->Fragments().size(), 6u);
    EXPECT_EQ(Pool->Used().size(), 1u);
    copy->Spawn(0);
    copy->Despawn();
    EXPECT_EQ(copy->GetSceneObject()->Parent(), Pool->GetSceneObject());
    EXPECT_EQ(Pool->Used().size(), 0u);
    // The copy made on request is kept after its return, so the next request for this template can
    // be served from the cache.
    EXPECT_EQ(Pool->CachedCount(crates), 1u);
    EXPECT_EQ(Pool->Get(nullptr), nullptr);
    Pool->Register(nullptr, 2);
    // Two vase sets and the returned crate set make three. Registering null adds nothing.
    EXPECT_EQ(Pool->Cached().size(), 3u);

    // The pool and a breakable gone first: the set and the zone outlive nothing they call.
    FragmentableObject* out = Pool->Get(vase);
    // The set is taken out before the pool is destroyed, and the frame that follows lets the
    // destruction take effect. Spawn and Despawn must then work without a pool to return to.
    Engine::Destroy(Pool->GetSceneObject());
    Frames(1);
    out->Spawn(0);
    out->Despawn();
    // The zone is fetched while the breakable still exists. Only the breakable component is
    // destroyed, so the zone stays on its object and must still accept a hit with nobody left to
    // tell.
    HitZone* zone = first->GetHitZone();
    Engine::Destroy(first);
    Frames(1);
    DamageData record;
    EXPECT_TRUE(zone->RegisterHit(record));
}

// Loads every fragment template the content refers to, so a misspelt path or a missing mesh fails
// here instead of during play.
TEST_F(Breakables, EveryBreakableInTheContentNamesAFragmentTemplateWithPiecesAndTheirMeshes)
{
    // Scenes, levels and templates name their fragment sets as "m_FragmentableTemplate": "<path>".
    std::set<std::string> named;
    const std::filesystem::path content = std::filesystem::path(NIGHTJAR_SOURCE_DIR) / "content";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(content))
    {
        if (entry.path().extension() != ".json") continue;
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        const std::string s = text.str();
        // The files are searched as plain text, which finds the field at any depth and in any kind
        // of content file. The quotes are part of the key, so a longer field name that contains it
        // does not match.
        const std::string key = "\"m_FragmentableTemplate\"";
        for (size_t at = s.find(key); at != std::string::npos; at = s.find(key, at + key.size()))
        {
            size_t i = s.find_first_not_of(" \t\r\n", at + key.size());
            // Without a colon the match is not a field name. The loop's own step then moves on to
            // the next occurrence.
            if (i == std::string::npos || s[i] != ':') continue;
            i = s.find_first_not_of(" \t\r\n", i + 1);
            // A value that is not a string, such as null, names no template and is skipped.
            if (i == std::string::npos || s[i] != '"') continue;
            const size_t end = s.find('"', i + 1);
            // Takes the text between the quotes. For "A/B" with the opening quote at 10, the
            // closing one is at 14 and the length is 14 - 10 - 1 = 3. An empty string has end
            // equal to i + 1 and is left out.
            if (end != std::string::npos && end > i + 1) named.insert(s.substr(i + 1, end - i - 1));
        }
    }
    // Adds the templates in the folder itself, so one that nothing refers to is checked as well.
    // The set removes duplicates.
    for (const auto& entry : std::filesystem::directory_iterator(content / "Templates/Fragments"))
        named.insert("Templates/Fragments/" + entry.path().stem().string());
    // Guards against a scan that found nothing, in which case the loop below would pass without
    // checking anything.
    ASSERT_GE(named.size(), 3u);
    for (const std::string& path : named)
    {
        SCOPED_TRACE(path);
        FragmentableObject* set = Pool->LoadTemplate(Engine::AssetRef<Engine::SceneTemplate>(path));
        ASSERT_NE(set, nullptr);
        Engine::SceneObject* o = set->GetSceneObject();
        ASSERT_GT(o->ChildCount(), 0u);
        for (size_t i = 0; i < o->ChildCount(); ++i)
        {
            const auto* renderer = o->Child(i)->GetComponent<Engine::MeshRenderer>();
            ASSERT_NE(renderer, nullptr) << o->Child(i)->Name();
            EXPECT_TRUE(renderer->HasLocalBounds()) << o->Child(i)->Name();
            // A piece may leave its mesh path empty, as its bounds are required above and can
            // stand in for the shape. A path that is given must load.
            if (!renderer->MeshPath().empty())
            {
                EXPECT_NE(renderer->GetMesh(), nullptr) << o->Child(i)->Name() << ": " << renderer->MeshPath();
            }
        }
    }
}
