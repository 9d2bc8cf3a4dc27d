#pragma once
// Null-safe queries on fixed-size sequences (vectors, arrays, spans). A null array reads as empty;
// the "empty value" of an element type is its value-initialised form (null, 0, false).
#include <functional>
#include <type_traits>

#include "engine/core/Random.h"
#include "game/Extensions/Nullable.h"

namespace Game::ArrayExtensions
{

template <class A>
concept Sequence = !std::is_pointer_v<A> && requires(const A& a) {
    typename A::value_type;
    a.size();
    a[0];
};

template <Sequence A>
int SafeLength(const A* array)
{
    return array ? static_cast<int>(array->size()) : 0;
}
template <Sequence A>
int SafeLength(const A& array)
{
    return static_cast<int>(array.size());
}

template <Sequence A>
typename A::value_type GetFirstOrDefault(const A* array)
{
    return array && array->size() != 0 ? (*array)[0] : typename A::value_type{};
}
template <Sequence A>
typename A::value_type GetFirstOrDefault(const A& array)
{
    return GetFirstOrDefault(&array);
}

template <Sequence A>
typename A::value_type GetLast(const A* array)
{
    return array && array->size() != 0 ? (*array)[array->size() - 1] : typename A::value_type{};
}
template <Sequence A>
typename A::value_type GetLast(const A& array)
{
    return GetLast(&array);
}

template <Sequence A>
int GetLastIndex(const A* array)
{
    return SafeLength(array) - 1;
}
template <Sequence A>
int GetLastIndex(const A& array)
{
    return SafeLength(array) - 1;
}

/// A uniformly random element; a single element is returned without drawing a random number.
template <Sequence A>
typename A::value_type GetRandomElement(const A* array)
{
    int n = SafeLength(array);
    if (n == 0) return typename A::value_type{};
    if (n == 1) return (*array)[0];
    return (*array)[static_cast<size_t>(Engine::Random::Range(0, n))];
}
template <Sequence A>
typename A::value_type GetRandomElement(const A& array)
{
    return GetRandomElement(&array);
}

template <Sequence A>
bool IsEmpty(const A& array)
{
    return array.size() == 0;
}

/// Whether some non-null element equals the item.
template <Sequence A, class T>
bool Contains(const A* array, const T& item)
{
    if (!array) return false;
    for (size_t i = 0; i < array->size(); ++i)
    {
        const auto& e = (*array)[i];
        if (!Detail::IsNullValue(e) && e == item) return true;
    }
    return false;
}
template <Sequence A, class T>
bool Contains(const A& array, const T& item)
{
    return Contains(&array, item);
}

/// The first element the predicate accepts, else the empty value.
template <Sequence A, class P>
typename A::value_type Find(const A* array, const P& predicate)
{
    if (array)
        for (size_t i = 0; i < array->size(); ++i)
            if (predicate((*array)[i])) return (*array)[i];
    return typename A::value_type{};
}
template <Sequence A, class P>
typename A::value_type Find(const A& array, const P& predicate)
{
    return Find(&array, predicate);
}

/// Runs the action on every element in index order; nothing without an array or an action.
template <Sequence A>
void ForEach(const A* array, const std::function<void(const typename A::value_type&)>& action)
{
    if (!array || !action) return;
    for (size_t i = 0; i < array->size(); ++i) action((*array)[i]);
}
template <Sequence A>
void ForEach(const A& array, const std::function<void(const typename A::value_type&)>& action)
{
    ForEach(&array, action);
}

} // namespace Game::ArrayExtensions
