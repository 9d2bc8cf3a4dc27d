#pragma once
// Null-safe helpers on growable lists: counts, non-null and unique adds, first and last elements,
// random picks and the game's one shuffle. A null list reads as empty.
#include <algorithm>
#include <functional>
#include <type_traits>
#include <vector>

#include "engine/core/Random.h"
#include "game/Extensions/Nullable.h"

namespace Game::CollectionExtensions
{

template <class T>
int SafeCount(const std::vector<T>* list)
{
    return list ? static_cast<int>(list->size()) : 0;
}
template <class T>
int SafeCount(const std::vector<T>& list)
{
    return static_cast<int>(list.size());
}

template <class T>
bool IsEmpty(const std::vector<T>& list)
{
    return list.empty();
}

/// How many elements satisfy the condition; the whole count without a condition.
template <class T>
int Count(const std::vector<T>* list, const std::type_identity_t<std::function<bool(const T&)>>& condition)
{
    if (!list) return 0;
    if (!condition) return static_cast<int>(list->size());
    return static_cast<int>(std::count_if(list->begin(), list->end(), [&](const T& e) { return condition(e); }));
}
template <class T>
int Count(const std::vector<T>& list, const std::type_identity_t<std::function<bool(const T&)>>& condition)
{
    return Count(&list, condition);
}

/// Appends the item when it is not null; returns whether it did.
template <class T>
bool AddNotNull(std::vector<T>& list, const T& item)
{
    if (Detail::IsNullValue(item)) return false;
    list.push_back(item);
    return true;
}

/// Appends every non-null item of the sequence in order; nothing for a null sequence.
template <class T, class S>
void AddRangeNotNull(std::vector<T>& list, const S* sequence)
{
    if (!sequence) return;
    for (const auto& item : *sequence)
        if (!Detail::IsNullValue(item)) list.push_back(item);
}
template <class T, class S>
void AddRangeNotNull(std::vector<T>& list, const S& sequence)
{
    AddRangeNotNull(list, &sequence);
}

/// Appends the item unless an equal one is already there; returns whether it did.
template <class T>
bool AddUnique(std::vector<T>& list, const T& item)
{
    if (std::find(list.begin(), list.end(), item) != list.end()) return false;
    list.push_back(item);
    return true;
}

template <class T>
void ClearSafe(std::vector<T>* list)
{
    if (list) list->clear();
}

template <class T>
T GetFirstOrDefault(const std::vector<T>* list)
{
    return list && !list->empty() ? list->front() : T{};
}
template <class T>
T GetFirstOrDefault(const std::vector<T>& list)
{
    return GetFirstOrDefault(&list);
}

/// The first element or the empty value; with `remove` the element is also taken out of the list.
template <class T>
T GetFirstOrDefault(std::vector<T>* list, bool remove)
{
    if (!list || list->empty()) return T{};
    T first = list->front();
    if (remove) list->erase(list->begin());
    return first;
}
template <class T>
T GetFirstOrDefault(std::vector<T>& list, bool remove)
{
    return GetFirstOrDefault(&list, remove);
}

template <class T>
T GetLast(const std::vector<T>* list)
{
    return list && !list->empty() ? list->back() : T{};
}
template <class T>
T GetLast(const std::vector<T>& list)
{
    return GetLast(&list);
}

template <class T>
int GetLastIndex(const std::vector<T>* list)
{
    return SafeCount(list) - 1;
}
template <class T>
int GetLastIndex(const std::vector<T>& list)
{
    return SafeCount(list) - 1;
}

/// A uniformly random element, or the empty value.
template <class T>
T GetRandomItem(const std::vector<T>* list)
{
    int n = SafeCount(list);
    if (n == 0) return T{};
    return (*list)[static_cast<size_t>(Engine::Random::Range(0, n))];
}
template <class T>
T GetRandomItem(const std::vector<T>& list)
{
    return GetRandomItem(&list);
}

/// -1 for an empty list, 0 without drawing for one element, else a uniform random index.
template <class T>
int GetRandomElementIndex(const std::vector<T>* list)
{
    int n = SafeCount(list);
    if (n == 0) return -1;
    if (n == 1) return 0;
    return Engine::Random::Range(0, n);
}
template <class T>
int GetRandomElementIndex(const std::vector<T>& list)
{
    return GetRandomElementIndex(&list);
}

/// A random element. Without `allowRepeat` the pick is drawn from index 1 on and swapped to the front,
/// so the list never yields the same element twice in a row.
template <class T>
T GetRandomElement(std::vector<T>* list, bool allowRepeat)
{
    int n = SafeCount(list);
    if (n == 0) return T{};
    if (n == 1) return (*list)[0];
    if (allowRepeat) return (*list)[static_cast<size_t>(Engine::Random::Range(0, n))];
    int k = Engine::Random::Range(1, n);
    std::iter_swap(list->begin(), list->begin() + k);
    return (*list)[0];
}
template <class T>
T GetRandomElement(std::vector<T>& list, bool allowRepeat)
{
    return GetRandomElement(&list, allowRepeat);
}

/// Fisher-Yates from the end; the only shuffle of the game.
template <class T>
void Shuffle(std::vector<T>& list)
{
    int n = static_cast<int>(list.size());
    while (n > 1)
    {
        int k = Engine::Random::Range(0, n);
        --n;
        std::iter_swap(list.begin() + k, list.begin() + n);
    }
}
template <class T>
void Shuffle(std::vector<T>* list)
{
    if (list) Shuffle(*list);
}

} // namespace Game::CollectionExtensions
