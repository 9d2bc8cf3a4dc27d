/*
 * Moves objects between a used and an unused list. Get takes from the unused list or calls the
 * factory, and each object gets a callback that leads back to ReturnToCache. The lists hold plain
 * pointers, so a pooled object must stay alive while it is listed.
 */
#include "game/Cache/Cache.h"

#include <algorithm>

namespace Game
{

Cache::Cache(CreateItemDelegate createItem, std::function<void(ICacheableObject*)> itemReturned,
             int increment)
    : m_CreateItem(std::move(createItem)), m_Increment(increment), m_ItemReturned(std::move(itemReturned))
{
    m_Used.reserve(64);
    m_Unused.reserve(64);
}

ICacheableObject* Cache::Get(const std::string& id)
{
    ICacheableObject* item = nullptr;
    for (auto it = m_Unused.rbegin(); it != m_Unused.rend(); ++it)
        if ((*it)->ID() == id)
        {
            item = *it;
            break;
        }
    if (!item)
    {
        item = CreateItem(id);
        if (!item) return nullptr;
        // These spares come on top of the item just made: an increment of 3 makes four objects and
        // leaves three unused. An increment of 1 or less makes no spares.
        if (m_Increment >= 2) CreateItems(id, m_Increment);
    }
    // The new item is no longer last once spares are added, so it is searched for instead of
    // popped.
    auto it = std::find(m_Unused.begin(), m_Unused.end(), item);
    if (it != m_Unused.end()) m_Unused.erase(it);
    m_Used.push_back(item);
    return item;
}

void Cache::CreateItems(const std::string& id, int count)
{
    for (int i = 0; i < count; ++i)
        CreateItem(id);
}

ICacheableObject* Cache::CreateItem(const std::string& id)
{
    ICacheableObject* item = m_CreateItem ? m_CreateItem(id) : nullptr;
    if (!item) return nullptr;
    item->SetReturnToCache(
        [this, life = std::weak_ptr<int>(m_Life)](ICacheableObject* returned)
        {
            // The weak pointer is tested before the pool is touched, as the captured this may
            // already be gone.
            if (!life.expired()) ReturnToCache(returned);
        });
    m_Unused.push_back(item);
    return item;
}

void Cache::ReturnToCache(ICacheableObject* item)
{
    auto it = std::find(m_Used.begin(), m_Used.end(), item);
    if (it != m_Used.end()) m_Used.erase(it);
    m_Unused.push_back(item);
    // Runs after the move, so the handler already sees the item in the unused list.
    if (m_ItemReturned) m_ItemReturned(item);
}

void Cache::Clear()
{
    m_Used.clear();
    m_Unused.clear();
}

int Cache::GetTotalObjectsCount(const std::string& id) const
{
    auto count = [&id](const std::vector<ICacheableObject*>& list)
    {
        return std::count_if(list.begin(), list.end(),
                             [&id](const ICacheableObject* o) { return o->ID() == id; });
    };
    return static_cast<int>(count(m_Used) + count(m_Unused));
}

} // namespace Game
