/*
 * A plain object subscribed to the message bus must stop being called once it is destroyed,
 * whether or not its destructor unsubscribes; the calls are counted in an integer of the test,
 * which outlives the listener and can still be read after it is gone.
 */
#include <gtest/gtest.h>

#include <any>
#include <memory>

#include "engine/core/Object.h"
#include "game/Messages/Messages.h"

namespace
{

/// A plain receiver owned by a component, as a sense or a suspicion controller is.
class Listener : public Engine::Object
{
public:
    explicit Listener(int* calls, bool unsubscribe) : m_Calls(calls), m_Unsubscribe(unsubscribe)
    {
        Game::Messages::Subscribe("noise.appeared", this, &Listener::OnNoise);
    }
    ~Listener() override
    {
        if (m_Unsubscribe) Game::Messages::Unsubscribe("noise.appeared", this, &Listener::OnNoise);
    }

private:
    void OnNoise(Engine::Object*, const std::any&) { ++*m_Calls; }
    int* m_Calls;
    bool m_Unsubscribe;
};

} // namespace

TEST(BusReceivers, APlainReceiverDestroyedIsNeverCalledAgain)
{
    Game::Messages::Initialize();
    // Both passes share one initialized bus, so a subscription left over from the first would
    // still be there during the second.
    for (bool unsubscribes : {false, true})
    {
        int calls = 0;
        auto listener = std::make_unique<Listener>(&calls, unsubscribes);
        Game::Messages::Send("noise.appeared");
        EXPECT_EQ(calls, 1);
        listener.reset();
        Game::Messages::Send("noise.appeared");
        Game::Messages::Send("noise.appeared");
        EXPECT_EQ(calls, 1) << (unsubscribes ? "unsubscribed" : "destroyed without unsubscribing");
    }
    Game::Messages::Deinitialize();
}
