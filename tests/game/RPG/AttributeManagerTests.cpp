// Attributes as sums of registered records, and timed records that run out.
#include <gtest/gtest.h>

#include <any>

#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/RPG/AttributeManager.h"
#include "game/Settings/ItemSettings.h"
#include "tests/game/TestSupport.h"

using namespace Game::RPG;

namespace
{
// Hands out pointers into its own Records rather than copies. The vector must therefore not grow
// or be destroyed while a manager still uses those records.
class Modifier : public IAttributeModifier
{
public:
    std::vector<AttributeData> Records;
    Game::Settings::SpriteRef Picture;
    const Game::Settings::SpriteRef& Icon() const override { return Picture; }
    void GetModifiers(std::vector<AttributeData*>& out) override
    {
        for (AttributeData& r : Records)
            out.push_back(&r);
    }
};

// Moving the records is harmless here because no pointer to them is handed out until the finished
// modifier is registered.
Modifier Make(std::vector<AttributeData> records)
{
    Modifier m;
    m.Records = std::move(records);
    return m;
}

// Counts the booster messages, so a test can tell an entry that was extended from one that was
// added and removed.
class Boosts : public Engine::Object
{
public:
    void OnAdded(Engine::Object*, const std::any&) { ++Added; }
    void OnRemoved(Engine::Object*, const std::any&) { ++Removed; }
    int Added = 0;
    int Removed = 0;
};

class AttributeTest : public ::testing::Test
{
protected:
    // The message system must exist before the listener subscribes. The settings are named by
    // their enum value, so Attribute.A2 belongs to the type with value 2, which is Stealth.
    AttributeTest()
    {
        Game::Messages::Initialize();
        Game::Messages::Subscribe(Game::MessageID::Booster::Added, &Listener, &Boosts::OnAdded);
        Game::Messages::Subscribe(Game::MessageID::Booster::Removed, &Listener, &Boosts::OnRemoved);
        for (int t = 0; t < ATTRIBUTE_TYPE_COUNT; ++t)
        {
            std::string id = "A";
            id += std::to_string(t);
            auto& a = Content.Add<Game::Settings::AttributeSettings>("Attribute", id);
            a.AttributeType = static_cast<EAttributeType>(t);
        }
        // A second record for a type that A2 already covers. It comes later, so the manager must
        // ignore it.
        Content.Add<Game::Settings::AttributeSettings>("Attribute", "Stealth").AttributeType = EAttributeType::Stealth;
    }
    // The body runs before the members are destroyed, so the subscriptions end while Listener
    // still exists.
    ~AttributeTest() override { Game::Messages::Deinitialize(); }

    TestSupport::MemoryContent Content;
    Boosts Listener;
};
} // namespace

TEST_F(AttributeTest, ManagerTakesTheFirstRecordOfEachType)
{
    AttributeManager manager;
    ASSERT_EQ(manager.Attributes().size(), 10u);
    EXPECT_EQ(manager.Stealth()->SettingsID(), "Attribute.A2");
    EXPECT_EQ(manager.StaminaRegenSpeed()->Type(), EAttributeType::StaminaRegenSpeed);
    // The duplicate gets no attribute of its own, so a lookup by its id finds nothing even though
    // its settings exist.
    EXPECT_EQ(manager.GetAttribute("Attribute.Stealth"), nullptr);
    EXPECT_EQ(manager.GetAttribute("Attribute.A5"), manager.BreakingSpeed());
}

TEST_F(AttributeTest, GearAndBoostAddUpUntilTheBoostEnds)
{
    AttributeManager manager;
    // A record holds the attribute's id, the amount and the duration in seconds, where 0 means
    // permanent.
    Modifier gear = Make({{"Attribute.A2", 10, 0}});
    Modifier booster = Make({{"Attribute.A2", 15, 30}});
    manager.Register(&gear);
    EXPECT_EQ(Listener.Added, 0) << "a permanent record sends nothing";
    manager.Register(&booster);
    // The gear's 10 and the booster's 15 make 25, and as a fraction of 100 that is 0.25.
    EXPECT_FLOAT_EQ(manager.Stealth()->Value(), 25);
    EXPECT_FLOAT_EQ(manager.Stealth()->ValuePercentual(), 0.25f);
    EXPECT_TRUE(manager.HasExpirable("Attribute.A2"));
    manager.Update(29.5f);
    EXPECT_FLOAT_EQ(manager.Stealth()->Value(), 25);
    // 29.5 and 0.5 add up to exactly 30, so an entry ends when its time reaches zero and not one
    // update later. The gear's 10 stays.
    manager.Update(0.5f);
    EXPECT_FLOAT_EQ(manager.Stealth()->Value(), 10);
    EXPECT_EQ(Listener.Added, 1);
    EXPECT_EQ(Listener.Removed, 1);
    EXPECT_TRUE(manager.Expirables().empty());
}

TEST_F(AttributeTest, UsingTheSameBoosterAgainExtendsItsEntry)
{
    AttributeManager manager;
    Modifier booster = Make({{"Attribute.A0", 20, 30}});
    manager.Register(&booster);
    manager.Update(10);
    // After 10 of 30 seconds 20 are left, and the second use adds 30 to give 50. The value stays
    // at 20 because the same record counts once in its attribute. The extension sends Added again,
    // but the single entry sends Removed once.
    manager.Register(&booster);
    ASSERT_EQ(manager.Expirables().size(), 1u);
    EXPECT_FLOAT_EQ(manager.Expirables()[0]->Expiration, 50);
    EXPECT_FLOAT_EQ(manager.MovementSpeed()->Value(), 20);
    manager.Update(49);
    EXPECT_FLOAT_EQ(manager.MovementSpeed()->Value(), 20);
    manager.Update(1);
    EXPECT_FLOAT_EQ(manager.MovementSpeed()->Value(), 0);
    EXPECT_EQ(Listener.Added, 2);
    EXPECT_EQ(Listener.Removed, 1);
}

TEST_F(AttributeTest, AMergedRecordLeavesWithItsEntry)
{
    AttributeManager manager;
    Modifier first = Make({{"Attribute.A1", 5, 10}});
    // A different record with the same contents. It joins the first one's entry, yet it counts
    // separately in the value: 5 and 5 make 10.
    Modifier second = Make({{"Attribute.A1", 5, 10}});
    manager.Register(&first);
    manager.Register(&second);
    ASSERT_EQ(manager.Expirables().size(), 1u);
    EXPECT_FLOAT_EQ(manager.Health()->Value(), 10);
    // 20 seconds cover both durations of 10 added together.
    manager.Update(20);
    EXPECT_FLOAT_EQ(manager.Health()->Value(), 0) << "both records leave when the entry runs out";

    manager.Register(&first);
    manager.Register(&second);
    // The second modifier is never unregistered here. Its record has no entry of its own, so it
    // has to leave with the entry of the first or its 5 would stay for good.
    manager.Unregister(&first);
    EXPECT_TRUE(manager.Expirables().empty());
    EXPECT_FLOAT_EQ(manager.Health()->Value(), 0) << "removing the entry takes the merged record too";
}

TEST_F(AttributeTest, UnregisteringEndsABoostAtOnce)
{
    AttributeManager manager;
    // One modifier mixes a timed record, a record for an unknown attribute and a permanent one.
    // Registering must skip the unknown one and go on, since the permanent record behind it still
    // has to count.
    Modifier booster = Make({{"Attribute.A3", 7, 30}, {"Attribute.Missing", 3, 30}, {"Attribute.A4", 2, 0}});
    manager.Register(&booster);
    EXPECT_EQ(Listener.Added, 1) << "a record naming no attribute is skipped";
    EXPECT_FLOAT_EQ(manager.StunDuration()->Value(), 2);
    manager.Unregister(&booster);
    EXPECT_EQ(Listener.Removed, 1);
    EXPECT_FLOAT_EQ(manager.HackingTime()->Value(), 0);
    EXPECT_FLOAT_EQ(manager.StunDuration()->Value(), 0);
    // Null is accepted by both calls. No expectation follows, so the check is that they return.
    manager.Register(nullptr);
    manager.Unregister(nullptr);
}

TEST_F(AttributeTest, ARecordCountsOnceInItsAttribute)
{
    Attribute attribute(nullptr, EAttributeType::Stamina, "Attribute.Stamina");
    // Both records have equal contents, so the attribute has to tell them apart by address.
    // Registering a twice counts it once, and with b the sum is 4 + 4 = 8.
    AttributeData a{"Attribute.Stamina", 4, 0};
    AttributeData b{"Attribute.Stamina", 4, 0};
    attribute.Register(&a);
    attribute.Register(&a);
    attribute.Register(&b);
    EXPECT_FLOAT_EQ(attribute.Value(), 8);
    attribute.Unregister(&a);
    // The second removal of a must find nothing. If it removed by contents it would take b as well
    // and leave 0 instead of 4.
    attribute.Unregister(&a);
    EXPECT_FLOAT_EQ(attribute.Calculate(), 4);
}
