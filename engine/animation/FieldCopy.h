#pragma once
// Copies the reflected fields of one object onto another of the same type, nested records, lists and
// owned polymorphic objects included. Used to give each animator its own state behaviours.
#include <memory>

#include "engine/core/Object.h"

namespace Engine
{

/// Copies every field `from` lists in Reflect onto `to`; both must be of the same dynamic type.
void CopyFields(Object& from, Object& to);
/// A new object of the same registered type with the same field values; null when the type is not
/// registered or cannot be created.
std::unique_ptr<Object> CloneByFields(Object& from);

} // namespace Engine
