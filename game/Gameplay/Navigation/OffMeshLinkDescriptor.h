#pragma once
// A marker on an off-mesh link of the level telling the AI how to cross it: a link of type Teleport is
// never walked, the agent is put at its end.
#include "game/BaseBehaviour/BaseBehaviour.h"

namespace Game::Gameplay
{

class OffMeshLinkDescriptor : public BaseBehaviour
{
public:
    enum class EType : int
    {
        None = 0,
        Teleport = 1
    };

    void Reflect(Engine::FieldVisitor& v) override;

    EType Type() const { return m_Type; }
    void SetType(EType type) { m_Type = type; }
    /// Authoring: makes the children "Start" and "End" (inactive ones too) the object's first two
    /// children and the link's two ends. False when the object has no link or a child is missing.
    bool Configure();

private:
    EType m_Type = EType::None;
};

} // namespace Game::Gameplay
