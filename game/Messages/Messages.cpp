/*
 * Delivers messages synchronously from a table that callbacks may change while it is being walked.
 * Subscribing appends a receiver; unsubscribing erases it at once when no Send is running, and
 * otherwise marks it for a sweep at the end of the outermost Send. Entries for identifiers go only
 * when the whole table is cleared, so the index a Send has found stays right until then.
 * Initialize must come before subscribing, because a subscription made without a bus is lost, not
 * queued.
 */
#include "game/Messages/Messages.h"

#include <algorithm>

#include "game/Messages/MessageDelivery.h"

namespace Game
{

namespace
{
constexpr size_t INITIAL_ENTRIES = 128;
// Kept outside the bus and never set back, so delivery numbers do not repeat when the bus is
// dropped and made again. The current number is 0 while no Send runs.
uint64_t s_LastDelivery = 0;
uint64_t s_CurrentDelivery = 0;
} // namespace

uint64_t MessageDelivery::Current() { return s_CurrentDelivery; }

Messages::~Messages() = default;

Messages::DataContainer& Messages::Container()
{
    static DataContainer container;
    return container;
}

std::shared_ptr<Messages>& Messages::Instance()
{
    static std::shared_ptr<Messages> instance;
    return instance;
}

void Messages::Initialize()
{
    auto& instance = Instance();
    if (instance) return;
    // The constructor is private, so std::make_shared could not call it.
    instance.reset(new Messages());
    instance->m_MessageData.reserve(INITIAL_ENTRIES);
}

void Messages::Deinitialize()
{
    auto& instance = Instance();
    if (!instance) return;
    // A delivery in progress holds its own reference; the flag tells it to stop.
    instance->m_Dropped = true;
    // Emptied here and not left to the destructor, because a running Send keeps the object alive
    // past the reset.
    instance->m_MessageData.clear();
    instance.reset();
}

bool Messages::IsInitialized() { return Instance() != nullptr; }

size_t Messages::SubscriberCount(std::string_view messageID)
{
    const auto& bus = Instance();
    const long entry = bus ? bus->FindEntry(messageID) : -1;
    if (entry < 0) return 0;
    size_t n = 0;
    for (const ReceiverData& r : bus->m_MessageData[static_cast<size_t>(entry)].Subscribers)
        if (!r.Removed) ++n;
    return n;
}

long Messages::FindEntry(std::string_view messageID) const
{
    for (size_t i = 0; i < m_MessageData.size(); ++i)
        if (m_MessageData[i].MessageID == messageID) return static_cast<long>(i);
    return -1;
}

void Messages::SubscribeImpl(std::string_view messageID, const void* receiver,
                             std::shared_ptr<const ICallback> callback)
{
    auto& bus = Instance();
    if (!bus) return;
    long entry = bus->FindEntry(messageID);
    if (entry < 0)
    {
        bus->m_MessageData.push_back(MessageData{std::string(messageID), {}});
        entry = static_cast<long>(bus->m_MessageData.size()) - 1;
    }
    bus->m_MessageData[static_cast<size_t>(entry)].Subscribers.push_back(
        ReceiverData{receiver, std::move(callback), false});
}

void Messages::UnsubscribeImpl(std::string_view messageID, const void* receiver, const ICallback& callback)
{
    auto& bus = Instance();
    if (!bus) return;
    long entry = bus->FindEntry(messageID);
    if (entry < 0) return;
    auto& subscribers = bus->m_MessageData[static_cast<size_t>(entry)].Subscribers;
    for (size_t i = 0; i < subscribers.size(); ++i)
    {
        ReceiverData& r = subscribers[i];
        // Marked receivers are passed over, so if a pair was subscribed twice, a second
        // unsubscribe in the same delivery reaches the second subscription.
        if (r.Removed || r.Receiver != receiver || !r.Callback->Equals(callback)) continue;
        if (bus->m_Delivering > 0)
        {
            // Removing now would shift the receivers after it under a running delivery.
            r.Removed = true;
            bus->m_NeedsSweep = true;
        }
        else
            subscribers.erase(subscribers.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

void Messages::Sweep()
{
    m_NeedsSweep = false;
    for (auto& entry : m_MessageData)
        std::erase_if(entry.Subscribers, [](const ReceiverData& r) { return r.Removed; });
}

void Messages::Send(std::string_view messageID, Engine::Object* sender, const std::any& param)
{
    // A copy, not a reference: a callback may call Deinitialize, and the loop still has to read
    // m_Dropped afterwards.
    std::shared_ptr<Messages> bus = Instance();
    if (!bus) return;
    long found = bus->FindEntry(messageID);
    if (found < 0) return;
    const size_t entry = static_cast<size_t>(found);

    struct DeliveryScope
    {
        Messages& Bus;
        // Restored at the end so nesting reads correctly: if delivery 5 sends a message, that one
        // is 6, then 5 is current again, and the next is 7.
        uint64_t Outer;
        explicit DeliveryScope(Messages& b) : Bus(b), Outer(s_CurrentDelivery)
        {
            ++Bus.m_Delivering;
            s_CurrentDelivery = ++s_LastDelivery;
        }
        ~DeliveryScope()
        {
            s_CurrentDelivery = Outer;
            // Sweeping at an inner level would shift the positions that outer deliveries are
            // counting by.
            if (--Bus.m_Delivering == 0 && Bus.m_NeedsSweep && !Bus.m_Dropped) Bus.Sweep();
        }
    } scope(*bus);

    // By position, re-reading the length before each call: receivers subscribed meanwhile are called
    // in this delivery too. Nested sends are delivered in full before this one goes on.
    for (size_t i = 0; !bus->m_Dropped && entry < bus->m_MessageData.size(); ++i)
    {
        // Looked up afresh on each step, since a callback that subscribes can reallocate either
        // vector.
        auto& subscribers = bus->m_MessageData[entry].Subscribers;
        if (i >= subscribers.size()) break;
        ReceiverData& r = subscribers[i];
        if (r.Removed) continue;
        if (!r.Callback->IsAlive())
        {
            // The receiver was destroyed without unsubscribing: drop it instead of calling it.
            r.Removed = true;
            bus->m_NeedsSweep = true;
            continue;
        }
        // This reference keeps the callable alive while it runs, even if it clears the table; r
        // may dangle once Invoke has started.
        std::shared_ptr<const ICallback> callback = r.Callback;
        callback->Invoke(sender, param);
    }
}

} // namespace Game
