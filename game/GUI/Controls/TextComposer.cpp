/*
 * Splits a string at image placeholders and fills a layout group with text runs and pictures in
 * reading order. Both Compose overloads first return the parts in use to their pools, then build a
 * sprite list and hand it to ComposeText, which takes parts from the pools and clones a template
 * when a pool is empty. Initialize must run first to find the group and templates. OnFrame later
 * fits the width of runs whose text was set.
 */
#include "game/GUI/Controls/TextComposer.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/serialization/SceneFile.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "game/Settings/Settings.h"
#include "game/Settings/SettingsManager.h"
#include "game/Utils/RichTextBuilder.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(TextComposer, "Game.GUI.TextComposer", BaseBehaviour);

namespace
{
// Must equal the length of ImagePlaceHolder, as ComposeText skips this many characters after each
// match. A shorter value would leave part of the marker in the text, a longer one would swallow
// text behind it.
constexpr size_t PLACEHOLDER_LENGTH = 7;
}

TextComposer::TextContainer::TextContainer(Engine::UI::Text* text, Engine::UI::RectTransform* transform)
    : m_Text(text), m_Transform(transform)
{
}

void TextComposer::TextContainer::SetText(const std::string& text)
{
    Engine::UI::Text* label = m_Text.Get();
    if (!label) return;
    label->SetString(text);
    if (Engine::SceneObject* o = label->GetSceneObject()) o->SetActive(!text.empty());
    // The width is not measured here but left to the next OnFrame. A cleared run is inactive and
    // requests no new measurement.
    if (!text.empty()) m_IsWaitingForUpdate = true;
}

void TextComposer::TextContainer::UpdateWidth()
{
    if (!m_IsWaitingForUpdate) return;
    // Cleared before the parts are checked, so a run without a label or transform is not tried
    // again every frame.
    m_IsWaitingForUpdate = false;
    Engine::UI::Text* label = m_Text.Get();
    Engine::UI::RectTransform* rect = m_Transform.Get();
    if (label && rect)
        rect->SetSizeWithCurrentAnchors(Engine::UI::EAxis::Horizontal,
                                        std::max(m_MinWidth, label->PreferredWidth()));
}

TextComposer::TextComposer()
{
    m_TextContainersCache.reserve(4);
    m_TextContainersUsed.reserve(4);
    m_ImagesCache.reserve(4);
    m_ImagesUsed.reserve(4);
    m_SettingsIDs.reserve(4);
    m_Sprites.reserve(4);
}

TextComposer::~TextComposer() = default;

// The templates themselves become the first pooled parts, so a line with one run and one image
// needs no clone. They are switched off until used. A second call forgets earlier parts without
// destroying or hiding their objects.
void TextComposer::Initialize()
{
    m_List.Reset(GetComponentInChildren<Engine::UI::HorizontalLayoutGroup>(true));
    Engine::SceneObject* self = GetSceneObject();
    m_TextTemplate.Reset(self ? self->GetComponentInChildren<Engine::UI::Text>(true) : nullptr);
    m_ImageTemplate.Reset(self ? self->GetComponentInChildren<Engine::UI::Image>(true) : nullptr);
    m_TextContainersCache.clear();
    m_TextContainersUsed.clear();
    m_ImagesCache.clear();
    m_ImagesUsed.clear();
    if (Engine::UI::Text* text = m_TextTemplate.Get())
    {
        text->GetSceneObject()->SetActive(false);
        m_TextContainersCache.emplace_back(text, text->GetComponent<Engine::UI::RectTransform>());
    }
    if (Engine::UI::Image* image = m_ImageTemplate.Get())
    {
        image->GetSceneObject()->SetActive(false);
        m_ImagesCache.emplace_back(image);
    }
}

bool TextComposer::IsTextComposed(const std::string& text)
{
    return text.find(ImagePlaceHolder) != std::string::npos;
}

void TextComposer::Compose(const std::string& text, const std::vector<Game::Settings::SpriteRef>& icons)
{
    Clean();
    m_Sprites.clear();
    // Dropping empty icons moves later ones forward: with A, empty, B, the second placeholder
    // shows B. The overload for settings references keeps such gaps instead.
    for (const Game::Settings::SpriteRef& icon : icons)
        if (!icon.IsEmpty()) m_Sprites.push_back(icon.Path());
    ComposeText(text, m_Sprites);
}

void TextComposer::Compose(const std::string& text)
{
    Clean();
    // Cleared first because the call below collects the referenced identifiers here, and
    // LoadSprites then builds one sprite entry for each of them.
    m_SettingsIDs.clear();
    const std::string composed =
        Game::Utils::RichTextBuilder::GetSettingsReferences(text, m_SettingsIDs, ImagePlaceHolder);
    LoadSprites();
    ComposeText(composed, m_Sprites);
}

void TextComposer::LoadSprites()
{
    m_Sprites.clear();
    for (const std::string& id : m_SettingsIDs)
    {
        const Game::Settings::ISettings* settings = Game::Settings::SettingsManager::GetSettings(id);
        // Each reference keeps its own place: one without a record or icon stays empty.
        m_Sprites.push_back(settings ? settings->Icon().Path() : std::string());
    }
}

void TextComposer::Clean()
{
    // Walking backwards matters because the pools are taken from the back. Runs used as 1, 2, 3
    // are pushed as 3, 2, 1, so run 1 is taken first next time and the same objects tend to return
    // to the same places.
    for (size_t i = m_ImagesUsed.size(); i-- > 0;)
    {
        if (Engine::UI::Image* image = m_ImagesUsed[i].Get()) image->GetSceneObject()->SetActive(false);
        m_ImagesCache.push_back(m_ImagesUsed[i]);
    }
    m_ImagesUsed.clear();
    for (size_t i = m_TextContainersUsed.size(); i-- > 0;)
    {
        // Setting an empty text also deactivates the run's object. A run whose label is gone still
        // goes back to the pool and is discarded when a run is next taken.
        m_TextContainersUsed[i].SetText({});
        m_TextContainersCache.push_back(m_TextContainersUsed[i]);
    }
    m_TextContainersUsed.clear();
}

void TextComposer::ComposeText(const std::string& text, const std::vector<std::string>& sprites)
{
    size_t start = 0;
    size_t next = 0;
    // For "Pay $image$ 5" the match is at 4: the run "Pay " is placed, start becomes 4 + 7 = 11,
    // then the image follows, and the tail " 5" is placed after the loop.
    for (size_t at = text.find(ImagePlaceHolder, start); at != std::string::npos;
         at = text.find(ImagePlaceHolder, start))
    {
        SetTextContainer(text.substr(start, at - start));
        start = at + PLACEHOLDER_LENGTH;
        // Placeholders beyond the end of the list vanish from the text without an image. An empty
        // path still uses up its entry, which keeps later sprites matched to their own
        // placeholders.
        if (next < sprites.size())
        {
            const std::string& sprite = sprites[next++];
            if (!sprite.empty()) SetImage(sprite);
        }
    }
    SetTextContainer(text.substr(start));
}

void TextComposer::SetTextContainer(const std::string& text)
{
    // Empty pieces arise when a placeholder opens or ends the text or directly follows another;
    // they take no run from the pool.
    if (text.empty()) return;
    Engine::UI::HorizontalLayoutGroup* list = m_List.Get();
    // Pooled runs whose objects were destroyed are dropped.
    while (!m_TextContainersCache.empty() && !m_TextContainersCache.back().Text())
        m_TextContainersCache.pop_back();
    // The group is needed only for making a clone; a pooled run can be used without it. The clone
    // may copy a template that is itself in use, which is harmless to its content because SetText
    // overwrites it below.
    if (m_TextContainersCache.empty())
    {
        Engine::UI::Text* source = m_TextTemplate.Get();
        if (!source || !list) return;
        Engine::SceneObject* copy =
            Engine::Templates::Clone(*source->GetSceneObject(), list->GetSceneObject());
        Engine::UI::Text* label = copy ? copy->GetComponent<Engine::UI::Text>() : nullptr;
        if (!label) return;
        m_TextContainersCache.emplace_back(label, copy->GetComponent<Engine::UI::RectTransform>());
    }
    TextContainer run = m_TextContainersCache.back();
    m_TextContainersCache.pop_back();
    run.SetText(text);
    Engine::SceneObject* o = run.Text()->GetSceneObject();
    // Moving the part to the end each time makes sibling order follow the order of composition,
    // whatever order the pool gave. A template that sits outside the group keeps its place.
    if (list && o->Parent() == list->GetSceneObject())
        o->SetSiblingIndex(list->GetSceneObject()->ChildCount() - 1);
    m_TextContainersUsed.push_back(run);
}

void TextComposer::SetImage(const std::string& sprite)
{
    Engine::UI::HorizontalLayoutGroup* list = m_List.Get();
    // Same scheme as for runs: drop destroyed entries from the back, clone if none is left, then
    // move to the end. After this the entry at the back is known to exist, so it is used below
    // without a null check.
    while (!m_ImagesCache.empty() && !m_ImagesCache.back().Get())
        m_ImagesCache.pop_back();
    if (m_ImagesCache.empty())
    {
        Engine::UI::Image* source = m_ImageTemplate.Get();
        if (!source || !list) return;
        Engine::SceneObject* copy =
            Engine::Templates::Clone(*source->GetSceneObject(), list->GetSceneObject());
        Engine::UI::Image* image = copy ? copy->GetComponent<Engine::UI::Image>() : nullptr;
        if (!image) return;
        m_ImagesCache.emplace_back(image);
    }
    Engine::Ref<Engine::UI::Image> ref = m_ImagesCache.back();
    m_ImagesCache.pop_back();
    Engine::UI::Image* image = ref.Get();
    Engine::SceneObject* o = image->GetSceneObject();
    if (list && o->Parent() == list->GetSceneObject())
        o->SetSiblingIndex(list->GetSceneObject()->ChildCount() - 1);
    // The sprite is replaced before activation, so a reused image does not appear with its
    // previous picture.
    image->SetSprite(sprite);
    o->SetActive(true);
    m_ImagesUsed.push_back(ref);
}

// Only runs in use are visited, and UpdateWidth returns at once for those whose text has not been
// set since the last fit.
void TextComposer::OnFrame(float)
{
    for (TextContainer& run : m_TextContainersUsed)
        run.UpdateWidth();
}

std::vector<Engine::SceneObject*> TextComposer::ShownParts() const
{
    std::vector<Engine::SceneObject*> out;
    const Engine::UI::HorizontalLayoutGroup* list = m_List.Get();
    if (!list) return out;
    const Engine::SceneObject* parent = list->GetSceneObject();
    // Reads the group's direct children rather than the used lists, so any other active child
    // placed in the group is returned as well.
    for (size_t i = 0; i < parent->ChildCount(); ++i)
        if (Engine::SceneObject* child = parent->Child(i); child && child->ActiveSelf()) out.push_back(child);
    return out;
}

} // namespace Game::GUI
