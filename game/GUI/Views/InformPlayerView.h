#pragma once
// A dialog that tells the player something: a title and a description with a close button, or, while
// an outside answer is awaited, a loading picture in place of the buttons. The opener shows it with the
// frontend's ShowDialog and then configures it.
#include <string>

#include "engine/core/Object.h"
#include "game/GUI/BaseLogic/View.h"

namespace Engine::UI
{
class Button;
class Image;
class Text;
} // namespace Engine::UI

namespace Game::GUI
{

class InformPlayerView : public View
{
public:
    void OnInitialize() override;
    void OnDeinitialize() override;

    std::string Title() const;
    /// Shown with each backslash-n pair turned into a line break.
    void SetTitle(std::string title);
    std::string Description() const;
    void SetDescription(std::string description);
    bool IsWaiting() const { return m_IsWaiting; }
    /// Waiting shows the loading picture, makes the close button unpressable and hides the cancel
    /// button; a description still shows, under the picture.
    void SetIsWaiting(bool waiting);
    void Configure(std::string title, std::string description, bool isWaiting);

    Engine::UI::Button* ButtonClose() const { return m_ButtonClose.Get(); }
    Engine::UI::Button* ButtonCancel() const { return m_ButtonCancel.Get(); }
    Engine::UI::Text* TextDescription() const { return m_TextDescription.Get(); }
    Engine::UI::Image* ImageLoading() const { return m_ImageLoading.Get(); }

private:
    void OnButtonClicked();

    Engine::Ref<Engine::UI::Button> m_ButtonClose;
    Engine::Ref<Engine::UI::Button> m_ButtonCancel;
    Engine::Ref<Engine::UI::Text> m_TextTitle;
    Engine::Ref<Engine::UI::Text> m_TextDescription;
    Engine::Ref<Engine::UI::Image> m_ImageLoading;
    bool m_IsWaiting = false;
};

} // namespace Game::GUI
