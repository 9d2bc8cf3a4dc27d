#pragma once
// Lays out a line of text with small pictures inside it: the text is cut at every "$image$" into runs,
// and between the runs stand images taken in order from a list of sprites. Runs and images are children
// of a horizontal layout group, made from two templates and pooled: composing the same number again
// makes nothing new. A run's width is fitted to its text one frame after the text is set.
//
// A text may name settings records instead ("[id=" identifier "]"): each reference becomes a
// placeholder showing its own record's icon; a reference to no record, or to one without an icon, leaves
// its placeholder empty and the next reference still shows its own icon.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Settings/SettingsAssets.h"

namespace Engine::UI
{
class HorizontalLayoutGroup;
class Image;
class RectTransform;
class Text;
} // namespace Engine::UI

namespace Game::GUI
{

class TextComposer : public BaseBehaviour
{
public:
    static constexpr const char* ImagePlaceHolder = "$image$";

    /// One run of text.
    class TextContainer
    {
    public:
        TextContainer(Engine::UI::Text* text, Engine::UI::RectTransform* transform);
        Engine::UI::RectTransform* Transform() const { return m_Transform.Get(); }
        Engine::UI::Text* Text() const { return m_Text.Get(); }
        bool IsWaitingForUpdate() const { return m_IsWaitingForUpdate; }
        /// The run is shown exactly while its text is not empty.
        void SetText(const std::string& text);
        /// Fits the width to the text when the text changed.
        void UpdateWidth();

    private:
        float m_MinWidth = 0;
        Engine::Ref<Engine::UI::Text> m_Text;
        Engine::Ref<Engine::UI::RectTransform> m_Transform;
        bool m_IsWaitingForUpdate = false;
    };

    TextComposer();
    ~TextComposer() override;

    /// Finds the layout group and the two templates and pools the templates.
    void Initialize();
    static bool IsTextComposed(const std::string& text);
    /// The placeholders take the given icons in order (empty ones are skipped).
    void Compose(const std::string& text, const std::vector<Game::Settings::SpriteRef>& icons);
    /// The settings references become placeholders with their records' icons.
    void Compose(const std::string& text);
    /// Every used image and run back to its pool.
    void Clean();
    void OnFrame(float dt) override;

    /// The shown runs and images, in layout order.
    std::vector<Engine::SceneObject*> ShownParts() const;
    size_t PooledTexts() const { return m_TextContainersCache.size() + m_TextContainersUsed.size(); }
    size_t PooledImages() const { return m_ImagesCache.size() + m_ImagesUsed.size(); }
    const std::vector<std::string>& SettingsIDs() const { return m_SettingsIDs; }

private:
    void LoadSprites();
    /// `sprites` holds one entry per placeholder in order; an empty path leaves that placeholder empty.
    void ComposeText(const std::string& text, const std::vector<std::string>& sprites);
    void SetTextContainer(const std::string& text);
    void SetImage(const std::string& sprite);

    Engine::Ref<Engine::UI::HorizontalLayoutGroup> m_List;
    Engine::Ref<Engine::UI::Text> m_TextTemplate;
    Engine::Ref<Engine::UI::Image> m_ImageTemplate;
    std::vector<TextContainer> m_TextContainersCache;
    std::vector<TextContainer> m_TextContainersUsed;
    std::vector<Engine::Ref<Engine::UI::Image>> m_ImagesCache;
    std::vector<Engine::Ref<Engine::UI::Image>> m_ImagesUsed;
    std::vector<std::string> m_SettingsIDs;
    std::vector<std::string> m_Sprites;
};

} // namespace Game::GUI
