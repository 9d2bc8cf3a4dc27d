#pragma once
// One clickable marker of the city map, kept by the marker layer over its place: the place's icon on
// its colour, the locked picture on red while the place is inactive, and a new-tag while the active
// place has something new. A tap calls the layer back, then visits the place.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Engine::UI
{
class Button;
class Image;
} // namespace Engine::UI
namespace Engine
{
class SceneObject;
}
namespace Game::Gameplay
{
class MapItem;
}

namespace Game::GUI
{

class MapItemControl : public Engine::Component
{
public:
    using SelectCallback = std::function<void(MapItemControl*)>;

    void Reflect(Engine::FieldVisitor& v) override;

    /// Finds its parts, remembers the colour and icon, listens to its button and hides itself.
    void Initialize(SelectCallback select);
    void Deinitialize();
    void Show(Gameplay::MapItem* item);
    void Hide();
    void OnButtonClicked();

    bool IsSelected() const { return m_IsSelected; }
    void SetIsSelected(bool selected) { m_IsSelected = selected; }
    Gameplay::MapItem* MapItem() const { return m_MapItem.Get(); }
    /// The marker's world (screen) position.
    Engine::Vector3 Position() const;
    void SetPosition(Engine::Vector3 position);

    const std::string& ImageLocked() const { return m_ImageLocked; }
    Engine::UI::Button* Button() const { return m_Button.Get(); }
    Engine::UI::Image* Image() const { return m_Image.Get(); }
    Engine::UI::Image* ImageBGColorable() const { return m_ImageBGColorable.Get(); }
    Engine::SceneObject* TagNew() const { return m_TagNew.Get(); }

private:
    void TryShowNewTag();

    std::string m_ImageLocked;
    Engine::Ref<Engine::UI::Button> m_Button;
    Engine::Ref<Engine::UI::Image> m_Image;
    Engine::Ref<Engine::UI::Image> m_ImageBGColorable;
    bool m_IsSelected = false;
    Engine::Ref<Engine::SceneObject> m_TagNew;
    Engine::Color m_Color = Engine::Color::White();
    std::string m_DefaultIcon;
    SelectCallback m_Select;
    Engine::Ref<Gameplay::MapItem> m_MapItem;
};

} // namespace Game::GUI
