#include "engine/core/Object.h"

#include "engine/core/TypeRegistry.h"

namespace Engine
{

Object::~Object()
{
    if (m_Life) m_Life->alive = false;
}

const TypeInfo* Object::GetTypeInfo() const { return TypeRegistry::Instance().Find(typeid(*this)); }

const std::shared_ptr<ObjectLife>& Object::Life() const
{
    if (!m_Life) m_Life = std::make_shared<ObjectLife>();
    return m_Life;
}

void Object::MarkDead()
{
    if (m_Life) m_Life->alive = false;
    else
    {
        m_Life = std::make_shared<ObjectLife>();
        m_Life->alive = false;
    }
}

std::shared_ptr<ObjectLife> Detail::LifeOf(const void*, const Object* obj)
{
    if (obj) return obj->Life();
    // Not an engine object: it is owned elsewhere and treated as alive while referenced.
    static const std::shared_ptr<ObjectLife> always = std::make_shared<ObjectLife>();
    return always;
}

} // namespace Engine
