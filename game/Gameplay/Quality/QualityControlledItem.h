#pragma once
// A scene object that exists only at or above a minimum graphics quality and follows later changes of
// the quality made in the options.
#include <any>

#include "engine/core/Reflection.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Settings/EQualityLevel.h"

namespace Game::Gameplay
{

class QualityControlledItem : public BaseBehaviour
{
public:
    EQualityLevel MinQuality() const { return m_MinQuality; }
    void SetMinQuality(EQualityLevel level) { m_MinQuality = level; }

    /// Shows or hides the object for the current level, then follows "options.quality.changed".
    void Initialize();
    /// The object is active exactly when `level` reaches the minimum.
    void CheckActivation(EQualityLevel level);

    void Reflect(Engine::FieldVisitor& v) override;
    void OnDestroyed() override;

private:
    void OnQualityChanged(Engine::Object* sender, const std::any& param);

    EQualityLevel m_MinQuality = EQualityLevel::Low;
    bool m_IsSubscribed = false;
};

} // namespace Game::Gameplay
