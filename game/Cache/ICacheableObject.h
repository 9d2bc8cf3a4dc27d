#pragma once
// Everything a Cache pools: it knows the identifier it is pooled under and calls the callback the pool
// gave it, with itself, to go back.
#include <functional>
#include <string>

namespace Game
{

class ICacheableObject;

using CreateItemDelegate = std::function<ICacheableObject*(const std::string& id)>;
using ReturnToCacheDelegate = std::function<void(ICacheableObject* item)>;

class ICacheableObject
{
public:
    virtual ~ICacheableObject() = default;
    virtual const std::string& ID() const = 0;
    virtual void SetReturnToCache(ReturnToCacheDelegate callback) = 0;
};

} // namespace Game
