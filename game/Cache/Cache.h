#pragma once
// A pool of reusable objects looked up by identifier. A miss makes new objects through the factory,
// a few spare ones at a time; objects give themselves back. The pool never destroys an object.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/Cache/ICacheableObject.h"

namespace Game
{

class Cache
{
public:
    Cache(CreateItemDelegate createItem, std::function<void(ICacheableObject*)> itemReturned, int increment);
    Cache(const Cache&) = delete;
    Cache& operator=(const Cache&) = delete;

    /// An unused object of the identifier (the one added last), made when there is none.
    ICacheableObject* Get(const std::string& id);
    /// Makes `count` objects of the identifier into the unused list.
    void CreateItems(const std::string& id, int count);
    void ReturnToCache(ICacheableObject* item);
    /// Forgets every object; the objects themselves are left alone.
    void Clear();
    /// Used and unused objects of the identifier.
    int GetTotalObjectsCount(const std::string& id) const;

    const std::vector<ICacheableObject*>& Used() const { return m_Used; }
    const std::vector<ICacheableObject*>& Unused() const { return m_Unused; }

private:
    ICacheableObject* CreateItem(const std::string& id);

    std::vector<ICacheableObject*> m_Used;
    std::vector<ICacheableObject*> m_Unused;
    CreateItemDelegate m_CreateItem;
    std::string m_Name;
    int m_Increment = 0;
    std::function<void(ICacheableObject*)> m_ItemReturned;
    /// Held weakly by the objects' return callbacks: an object given back after the pool is gone is let be.
    std::shared_ptr<int> m_Life = std::make_shared<int>(0);
};

} // namespace Game
