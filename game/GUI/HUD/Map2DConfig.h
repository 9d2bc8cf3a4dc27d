#pragma once
// The two-dimensional picture of one floor, a template loaded per floor. Its top-right corner
// marker gives the picture coordinates of the floor's world top-right corner.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace Game::GUI
{

class Map2DConfig : public Engine::Component
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    /// Takes the image on its own object.
    void Initialize();
    /// Authoring aid: makes the picture's height match its sprite's aspect ratio, keeping the width;
    /// false (nothing changed) without an image or a sprite of known, non-zero size.
    bool FixHeightAspectRatio();

    float MiniMapSize = 400;
    float LargeMapSize = 800;
    Engine::ObjectRef<Engine::UI::RectTransform> TopRightCorner;
    Engine::UI::Image* Image() const { return m_Image.Get(); }

private:
    Engine::Ref<Engine::UI::Image> m_Image;
};

} // namespace Game::GUI
