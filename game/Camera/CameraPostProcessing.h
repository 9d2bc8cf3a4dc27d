#pragma once
// Tags a post-processing volume with its kind, so the mission's camera effects can switch the volumes of
// one kind on and the others off.
#include "game/BaseBehaviour/BaseBehaviour.h"

namespace Game::Gameplay
{

enum class EVolumeType : int
{
    Default = 0,
    SnakeCam = 1,
    SecurityCam = 2,
    Invisibility = 3,
};

class CameraPostProcessing : public BaseBehaviour
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    EVolumeType Type() const { return m_Type; }

private:
    EVolumeType m_Type = EVolumeType::Default;
};

} // namespace Game::Gameplay
