/*
 * Opens web pages from buttons and lists other games as cells that open their store pages.
 * Children found by name are taken from active objects only, while the social page buttons come
 * from reflected fields. Page openings pass through one helper that refuses an empty address. The
 * games list is built from the place in the view's context on the first successful opening and
 * then kept, each cell holding its own copy of the game's data.
 */
#include "game/GUI/Views/SocialViews.h"

#include <algorithm>
#include <any>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/device/Device.h"
#include "engine/serialization/SceneFile.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/Marketing/ServiceSettings.h"
#include "game/Misc/GameLog.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(SocialView, "Game.GUI.SocialView", View);
NJ_REGISTER_TYPE(GamePromoItemControl, "Game.GUI.GamePromoItemControl", Engine::UI::Selectable);
NJ_REGISTER_TYPE(MoreGamesView, "Game.GUI.MoreGamesView", View);

namespace
{
/// A child by name among the active children only: objects switched off below `owner` (and theirs) are
/// skipped, whatever the state of `owner` itself (a view is initialised while it is hidden).
template <class T> T* FindActive(const Engine::SceneObject* object, std::string_view name)
{
    // Depth first: a child is tested before its own children, and a whole branch is finished
    // before the next sibling. A child with the right name but without the wanted component does
    // not end the search; its descendants are still tried.
    for (size_t i = 0; i < object->ChildCount(); ++i)
    {
        const Engine::SceneObject* child = object->Child(i);
        // Skipping here also skips everything below, because the recursion is never entered for a
        // switched-off child.
        if (!child || child->IsDestroyed() || !child->ActiveSelf()) continue;
        if (child->Name() == name)
            if (T* t = child->GetComponent<T>()) return t;
        if (T* t = FindActive<T>(child, name)) return t;
    }
    return nullptr;
}

// Returns null for a missing owner or scene object, so callers can store the result directly.
template <class T> T* ActiveChild(const Engine::Component* owner, std::string_view name)
{
    return owner && owner->GetSceneObject() ? FindActive<T>(owner->GetSceneObject(), name) : nullptr;
}

// The second argument only names the page in the warning; it has no effect on what is opened.
void OpenPage(const std::string& url, const char* what)
{
    if (url.empty())
    {
        GameLog::Warning(std::string("No address for the ") + what + " page");
        return;
    }
    Engine::Device::OpenUrl(url);
}
} // namespace

// ---- social view ----

void SocialView::Reflect(Engine::FieldVisitor& v)
{
    View::Reflect(v);
    // These six are set through reflection and any of them may be unset. The close button is not
    // among them; it is found by name in OnInitialize.
    NJ_FIELD(v, m_ButtonMicroblog);
    NJ_FIELD(v, m_ButtonVideoChannel);
    NJ_FIELD(v, m_ButtonChatServer);
    NJ_FIELD(v, m_ButtonWeb);
    NJ_FIELD(v, m_ButtonShortVideo);
    NJ_FIELD(v, m_ButtonPhotos);
}

void SocialView::OnInitialize()
{
    View::OnInitialize();
    // Must come before the listeners are added, since the close listener needs this reference.
    m_ButtonClose.Reset(ActiveChild<Engine::UI::Button>(this, "ButtonClose"));
    if (auto* b = m_ButtonMicroblog.Get()) b->OnClick().AddListener(this, &SocialView::OnMicroblogClicked);
    if (auto* b = m_ButtonVideoChannel.Get()) b->OnClick().AddListener(this, &SocialView::OnVideoChannelClicked);
    if (auto* b = m_ButtonChatServer.Get()) b->OnClick().AddListener(this, &SocialView::OnChatServerClicked);
    if (auto* b = m_ButtonWeb.Get()) b->OnClick().AddListener(this, &SocialView::OnWebClicked);
    if (auto* b = m_ButtonShortVideo.Get()) b->OnClick().AddListener(this, &SocialView::OnShortVideoClicked);
    if (auto* b = m_ButtonPhotos.Get()) b->OnClick().AddListener(this, &SocialView::OnPhotosClicked);
    if (auto* b = m_ButtonClose.Get()) b->OnClick().AddListener(this, &SocialView::OnCloseClicked);
}

// Mirrors OnInitialize pair by pair: a button added there needs its removal here, or its listener
// stays attached after the view is deinitialised.
void SocialView::OnDeinitialize()
{
    if (auto* b = m_ButtonMicroblog.Get()) b->OnClick().RemoveListener(this, &SocialView::OnMicroblogClicked);
    if (auto* b = m_ButtonVideoChannel.Get()) b->OnClick().RemoveListener(this, &SocialView::OnVideoChannelClicked);
    if (auto* b = m_ButtonChatServer.Get()) b->OnClick().RemoveListener(this, &SocialView::OnChatServerClicked);
    if (auto* b = m_ButtonWeb.Get()) b->OnClick().RemoveListener(this, &SocialView::OnWebClicked);
    if (auto* b = m_ButtonShortVideo.Get()) b->OnClick().RemoveListener(this, &SocialView::OnShortVideoClicked);
    if (auto* b = m_ButtonPhotos.Get()) b->OnClick().RemoveListener(this, &SocialView::OnPhotosClicked);
    if (auto* b = m_ButtonClose.Get()) b->OnClick().RemoveListener(this, &SocialView::OnCloseClicked);
    View::OnDeinitialize();
}

// The click sounds before the address is checked, so a button without a configured page still
// answers audibly.
void SocialView::Open(const std::string& url, const char* what)
{
    if (GUI::Frontend* frontend = Frontend()) frontend->PlayClickSound();
    OpenPage(url, what);
}

// The address is read from the settings at each click and is not cached, so a changed value takes
// effect without initialising the view again.
void SocialView::OnMicroblogClicked() { Open(Marketing::ServiceSettings::Get().MicroblogURL, "microblog"); }
void SocialView::OnVideoChannelClicked() { Open(Marketing::ServiceSettings::Get().VideoChannelURL, "video channel"); }
void SocialView::OnChatServerClicked() { Open(Marketing::ServiceSettings::Get().ChatServerURL, "chat server"); }
void SocialView::OnWebClicked() { Open(Marketing::ServiceSettings::Get().WebURL, "web"); }
void SocialView::OnShortVideoClicked() { Open(Marketing::ServiceSettings::Get().ShortVideoURL, "short video"); }
void SocialView::OnPhotosClicked() { Open(Marketing::ServiceSettings::Get().PhotosURL, "photos"); }

void SocialView::OnCloseClicked()
{
    if (GUI::Frontend* frontend = Frontend()) frontend->PlayClickSound();
    // A click that arrives when the view is no longer open plays the sound and does nothing more.
    if (IsOpened()) Close();
}

// ---- a game of the list ----

void GamePromoItemControl::FindParts()
{
    // Parts switched off in the template are not found. Their references stay empty and Initialize
    // leaves them untouched.
    m_Image.Reset(ActiveChild<Engine::UI::Image>(this, "ImageIcon"));
    m_TextTitle.Reset(ActiveChild<Engine::UI::Text>(this, "TextTitle"));
    m_TextDescription.Reset(ActiveChild<Engine::UI::Text>(this, "TextDescription"));
    m_TextCompany.Reset(ActiveChild<Engine::UI::Text>(this, "TextCompany"));
}

void GamePromoItemControl::Initialize(const Gameplay::MoreGamesMapItem::GameInfo& gameInfo)
{
    FindParts();
    // Copied because the list in MoreGamesView::OnOpen is a local that is gone afterwards, while
    // the link is still needed at every later press.
    m_GameInfo = gameInfo;
    if (Engine::UI::Image* image = m_Image.Get()) image->SetSprite(m_GameInfo.Icon.Path());
    if (Engine::UI::Text* text = m_TextTitle.Get()) text->SetString(m_GameInfo.GoogleName);
    if (Engine::UI::Text* text = m_TextDescription.Get()) text->SetString(m_GameInfo.GoogleDescription);
    if (Engine::UI::Text* text = m_TextCompany.Get())
    {
        text->SetString(m_GameInfo.Company);
        Engine::SceneObject* parent = text->GetSceneObject()->Parent();
        // Hides the frame around the company label when there is no company name. If the label
        // sits directly under the cell, its parent is the cell itself, and switching that off
        // would hide the whole game.
        if (parent && parent != GetSceneObject()) parent->SetActive(!m_GameInfo.Company.empty());
    }
}

// Reacts to the press itself, not to a completed click. The base class goes first so that the
// usual press handling still happens.
void GamePromoItemControl::OnPointerDown(Engine::UI::PointerEventData& e)
{
    Engine::UI::Selectable::OnPointerDown(e);
    OpenPage(m_GameInfo.GoogleLink, "game's store");
}

// ---- more games ----

void MoreGamesView::Reflect(Engine::FieldVisitor& v)
{
    View::Reflect(v);
    NJ_FIELD(v, m_ItemTemplate);
}

void MoreGamesView::OnInitialize()
{
    View::OnInitialize();
    m_List.Reset(GetComponentInChildren<Engine::UI::VerticalLayoutGroup>(true));
    m_ButtonClose.Reset(ActiveChild<Engine::UI::Button>(this, "ButtonClose"));
    m_Controls.reserve(2);
    if (auto* b = m_ButtonClose.Get()) b->OnClick().AddListener(this, &MoreGamesView::OnCloseClicked);
    // The template is only a source for clones; left on, it could appear as an extra blank game.
    if (GamePromoItemControl* source = m_ItemTemplate.Get()) BehaviourExtensions::SetActive(source, false);
}

void MoreGamesView::OnDeinitialize()
{
    if (auto* b = m_ButtonClose.Get()) b->OnClick().RemoveListener(this, &MoreGamesView::OnCloseClicked);
    View::OnDeinitialize();
}

// Nothing is filtered out, so indices match m_Controls and a cell that no longer exists appears as
// null.
std::vector<GamePromoItemControl*> MoreGamesView::Controls() const
{
    std::vector<GamePromoItemControl*> out;
    for (const Engine::Ref<GamePromoItemControl>& cell : m_Controls)
        out.push_back(cell.Get());
    return out;
}

void MoreGamesView::OnOpen()
{
    View::OnOpen();
    // Existing cells are reused, so reopening adds no duplicates, and a different place passed
    // later does not rebuild them. An opening that made no cells leaves the list empty, and the
    // next one tries again.
    if (!m_Controls.empty()) return;
    // The context must hold exactly a Gameplay::MapItem*; the dynamic_cast then accepts only a
    // place that really is a MoreGamesMapItem.
    const auto* context = std::any_cast<Gameplay::MapItem*>(&Context());
    const auto* place = context ? dynamic_cast<const Gameplay::MoreGamesMapItem*>(*context) : nullptr;
    GamePromoItemControl* source = m_ItemTemplate.Get();
    if (!place || !source)
    {
        // A missing place is reported first, even if the template is missing too.
        GameLog::Error(place ? "MoreGamesView: no cell template" : "MoreGamesView: opened without its place");
        return;
    }
    // A copy, so the place keeps its order; a stable sort, so the cells come out the same every time:
    // other makers' games first, made from the last entry back, which puts the maker's own on top.
    std::vector<Gameplay::MoreGamesMapItem::GameInfo> games = place->Games();
    std::stable_sort(games.begin(), games.end(),
                     [](const auto& a, const auto& b) { return !a.IsOurs && b.IsOurs; });
    Engine::SceneObject* parent = m_List ? m_List->GetSceneObject() : GetSceneObject();
    // If the place lists A (ours), B, C (ours), D, the sort gives B, D, A, C, and walking
    // backwards makes C, A, D, B as Game0 to Game3. Within each group the place's order therefore
    // comes out reversed.
    for (auto it = games.rbegin(); it != games.rend(); ++it)
    {
        Engine::SceneObject* copy = Engine::Templates::Clone(*source->GetSceneObject(), parent);
        auto* cell = copy ? copy->GetComponent<GamePromoItemControl>() : nullptr;
        // The loop is bounded by the games, so a failed clone costs only that one game. Names
        // count the cells made, which leaves no gap in the numbering.
        if (!cell) continue;
        copy->SetName("Game" + std::to_string(m_Controls.size()));
        // Needed because the clone comes from a template that OnInitialize switched off.
        copy->SetActive(true);
        cell->Initialize(*it);
        m_Controls.emplace_back(cell);
    }
}

void MoreGamesView::OnCloseClicked()
{
    if (GUI::Frontend* frontend = Frontend()) frontend->PlayClickSound();
    if (IsOpened()) Close();
}

} // namespace Game::GUI
