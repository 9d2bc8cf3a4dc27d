#pragma once
// The views of the city map's social and more-games places: the social view (pushed with no context)
// opens the maker's home page and its pages on five services; the more-games view (pushed with its
// place, a Gameplay::MapItem* that is a Gameplay::MoreGamesMapItem) lists the place's games, the maker's
// own first, and a tap on one opens its store page.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"
#include "game/GUI/BaseLogic/View.h"
#include "game/Map/MapItem.h"

namespace Game::GUI
{

class SocialView : public View
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    void OnInitialize() override;
    void OnDeinitialize() override;

    void OnMicroblogClicked();
    void OnVideoChannelClicked();
    void OnChatServerClicked();
    void OnWebClicked();
    void OnShortVideoClicked();
    void OnPhotosClicked();
    void OnCloseClicked();

private:
    /// The click sound, then the page in the browser; an empty address opens nothing.
    void Open(const std::string& url, const char* what);

    Engine::ObjectRef<Engine::UI::Button> m_ButtonMicroblog;
    Engine::ObjectRef<Engine::UI::Button> m_ButtonVideoChannel;
    Engine::ObjectRef<Engine::UI::Button> m_ButtonChatServer;
    Engine::ObjectRef<Engine::UI::Button> m_ButtonWeb;
    Engine::ObjectRef<Engine::UI::Button> m_ButtonShortVideo;
    Engine::ObjectRef<Engine::UI::Button> m_ButtonPhotos;
    Engine::Ref<Engine::UI::Button> m_ButtonClose;
};

/// One game of the more-games list: icon, title, description and the company line (hidden when the
/// entry names no company). A pointer-down opens the game's store page.
class GamePromoItemControl : public Engine::UI::Selectable
{
public:
    void Initialize(const Gameplay::MoreGamesMapItem::GameInfo& gameInfo);
    void OnPointerDown(Engine::UI::PointerEventData& e) override;

    const Gameplay::MoreGamesMapItem::GameInfo& GameInfo() const { return m_GameInfo; }
    Engine::UI::Image* Image() const { return m_Image.Get(); }
    Engine::UI::Text* TextTitle() const { return m_TextTitle.Get(); }
    Engine::UI::Text* TextDescription() const { return m_TextDescription.Get(); }
    Engine::UI::Text* TextCompany() const { return m_TextCompany.Get(); }

private:
    void FindParts();

    Engine::Ref<Engine::UI::Image> m_Image;
    Engine::Ref<Engine::UI::Text> m_TextTitle;
    Engine::Ref<Engine::UI::Text> m_TextDescription;
    Engine::Ref<Engine::UI::Text> m_TextCompany;
    Gameplay::MoreGamesMapItem::GameInfo m_GameInfo;
};

class MoreGamesView : public View
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnOpen() override;

    std::vector<GamePromoItemControl*> Controls() const;
    void OnCloseClicked();

private:
    Engine::ObjectRef<GamePromoItemControl> m_ItemTemplate;
    Engine::Ref<Engine::UI::Button> m_ButtonClose;
    Engine::Ref<Engine::UI::VerticalLayoutGroup> m_List;
    std::vector<Engine::Ref<GamePromoItemControl>> m_Controls;
};

} // namespace Game::GUI
