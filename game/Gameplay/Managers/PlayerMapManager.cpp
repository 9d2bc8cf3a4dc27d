/*
 * Keeps track of which floor of the mission the player is on and tells the HUD's map listeners
 * when it changes. Initialisation builds one layer per configured floor plus an unknown layer for
 * heights that no floor covers. From OnRun on, OnFrame compares the player's height with the
 * floors' limits and switches layers through SetActiveLayer. MapPlayerTo2D uses the active layer's
 * two reference points to place the player's marker on the map picture.
 */
#include "game/Gameplay/Managers/PlayerMapManager.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/serialization/SceneFile.h"
#include "engine/ui/RectTransform.h"
#include "game/Agents/Player.h"
#include "game/GUI/HUD/IMapListener.h"
#include "game/GUI/HUD/Map2DConfig.h"
#include "game/Gameplay/Directors/GameplayDirector.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(PlayerMapManager, "Game.Gameplay.PlayerMapManager", GameplayManager);

PlayerMapManager::PlayerMapManager()
{
    m_Layers.reserve(2);
    m_Listeners.reserve(2);
}

PlayerMapManager::~PlayerMapManager() = default;

void PlayerMapManager::Reflect(Engine::FieldVisitor& v)
{
    GameplayManager::Reflect(v);
    NJ_FIELD(v, m_Configs);
}

Engine::SceneObject* PlayerMapManager::Generated(const char* name, Engine::SceneObject* parent,
                                                 Engine::Vector3 local)
{
    Engine::SceneObject* object = parent->CreateChild(name);
    object->GetTransform().SetLocalPosition(local);
    return object;
}

// Loads one floor's picture as a hidden copy and initialises its config. Null when the file does
// not load or holds no Map2DConfig; callers store that null as the floor's picture.
GUI::Map2DConfig* PlayerMapManager::LoadPicture(const std::string& path)
{
    Engine::AssetRef<Engine::SceneTemplate> file(path);
    if (!file.Get()) return nullptr;
    if (!m_PictureRoot.Get())
    {
        // Kept inactive: the pictures are templates the HUD copies, never shown themselves.
        Engine::SceneObject* root = GetSceneObject()->CreateChild("MapPictures");
        root->SetActive(false);
        m_PictureRoot.Reset(root);
    }
    Engine::SceneObject* picture = Engine::Templates::Instantiate(file, m_PictureRoot.Get());
    GUI::Map2DConfig* config = picture ? picture->GetComponent<GUI::Map2DConfig>() : nullptr;
    if (config) config->Initialize();
    return config;
}

void PlayerMapManager::OnInitialize(GameplayDirector* director)
{
    GameplayManager::OnInitialize(director);
    Engine::SceneObject* self = GetSceneObject();
    for (const MapLayerConfig& config : m_Configs)
    {
        // Layers are held by pointer, so m_ActiveLayer stays valid when the vector grows.
        auto layer = std::make_unique<MapLayer>();
        layer->Config = config;
        layer->MapSetTemplate = LoadPicture(config.MapSetPath);
        // Keyed by floor number: if two configs name the same floor, the later picture replaces
        // the earlier one in this map.
        m_MapConfigs[config.Floor] = layer->MapSetTemplate;
        m_Layers.push_back(std::move(layer));
    }
    // With a single floor, missing limits are filled in so widely, from -15 to 100 around this
    // object's height, that practically any position counts as on it. With several floors the
    // limits must come from the scene, as a layer lacking one is never valid.
    if (m_Layers.size() == 1)
    {
        MapLayerConfig& only = m_Layers.front()->Config;
        if (!only.MaxPlayerPos) only.MaxPlayerPos.Set(Generated("MaxPlayerPos_Generated", self, {0, 100, 0}));
        if (!only.MinPlayerPos) only.MinPlayerPos.Set(Generated("MinPlayerPos_Generated", self, {0, -15, 0}));
    }

    Engine::SceneObject* unknown = Generated("Unknown_Layer", self, Engine::Vector3::Zero());
    // Defaults for a mission without usable reference points: a map reaching 500 units from its
    // centre along x and z. The first floor's own points replace them where set.
    Engine::Vector3 center = Engine::Vector3::Zero(), corner{500, 0, 500};
    if (!m_Layers.empty())
    {
        const MapLayerConfig& first = m_Layers.front()->Config;
        if (first.MapCenter) center = first.MapCenter->GetTransform().LocalPosition();
        if (first.TopRightCorner) corner = first.TopRightCorner->GetTransform().LocalPosition();
    }
    m_UnknownMapLayer = std::make_unique<MapLayer>();
    // This layer gets no height limits, so IsValidFor is false for it and OnFrame keeps looking
    // for a real floor while it is active.
    m_UnknownMapLayer->Config.Floor = UNKNOWN_FLOOR;
    m_UnknownMapLayer->Config.MapCenter.Set(Generated("Unknown_MapCenter", unknown, center));
    m_UnknownMapLayer->Config.TopRightCorner.Set(Generated("Unknown_TopRightCorner", unknown, corner));
    m_UnknownMapLayer->Config.MapSetPath = UNKNOWN_MAP_PATH;
    m_UnknownMapLayer->MapSetTemplate = LoadPicture(UNKNOWN_MAP_PATH);
    m_MapConfigs[UNKNOWN_FLOOR] = m_UnknownMapLayer->MapSetTemplate;

    // Shows the ground floor until OnRun can go by the player's position. Without a floor 0 there
    // is no active layer yet, and listeners are told nothing.
    MapLayer* ground = nullptr;
    for (const std::unique_ptr<MapLayer>& layer : m_Layers)
        if (layer->Config.Floor == 0)
        {
            ground = layer.get();
            break;
        }
    SetActiveLayer(ground);
}

void PlayerMapManager::OnRun()
{
    GameplayManager::OnRun();
    GameplayDirector* director = Director();
    Player* player = director ? director->GetPlayer() : nullptr;
    // Without a player the origin stands in, so some layer is still chosen.
    SetActiveLayer(ValidLayer(player ? player->Position() : Engine::Vector3::Zero()));
    m_IsGameRunning = true;
}

void PlayerMapManager::OnFrame(float dt)
{
    (void)dt;
    if (!m_IsGameRunning) return;
    GameplayDirector* director = Director();
    Player* player = director ? director->GetPlayer() : nullptr;
    if (!player) return;
    const Engine::Vector3 position = player->Position();
    // The current floor is kept while it still fits, which avoids flicker where floors overlap.
    // With floors at 0 to 4 and 3 to 7, a climbing player changes map at 4, and one coming down
    // changes back at 3.
    if (m_ActiveLayer && IsValidFor(*m_ActiveLayer, position)) return;
    MapLayer* valid = ValidLayer(position);
    // While the player stays outside all floors the search returns the unknown layer again; the
    // comparison avoids telling the listeners each frame.
    if (valid != m_ActiveLayer) SetActiveLayer(valid);
}

bool PlayerMapManager::IsValidFor(const MapLayer& layer, Engine::Vector3 position)
{
    const Engine::SceneObject* bottom = layer.Config.MinPlayerPos.Get();
    const Engine::SceneObject* top = layer.Config.MaxPlayerPos.Get();
    if (!bottom || !top) return false;
    // Both limits are exclusive: where one floor ends and the next begins at height 3, a player at
    // exactly 3 is on neither.
    return bottom->GetTransform().Position().y < position.y && position.y < top->GetTransform().Position().y;
}

// Where floors overlap, the first in configured order wins. The unknown layer is the fallback, so
// the result is not null once OnInitialize has run.
PlayerMapManager::MapLayer* PlayerMapManager::ValidLayer(Engine::Vector3 position) const
{
    for (const std::unique_ptr<MapLayer>& layer : m_Layers)
        if (IsValidFor(*layer, position)) return layer.get();
    return m_UnknownMapLayer.get();
}

void PlayerMapManager::SetActiveLayer(MapLayer* layer)
{
    m_ActiveLayer = layer;
    if (!layer) return;
    // A listener may register or leave while it is told: tell the ones listed now.
    const std::vector<Engine::Ref<GUI::IMapListener>> listeners = m_Listeners;
    // The copy holds references, so a listener destroyed during the round reads as null and is
    // skipped.
    for (const Engine::Ref<GUI::IMapListener>& listener : listeners)
        if (GUI::IMapListener* l = listener.Get()) l->SetMap(layer->MapSetTemplate, layer->Config.Floor);
}

void PlayerMapManager::RegisterListener(GUI::IMapListener* listener)
{
    if (!listener) return;
    // Comes before the duplicate check, so registering again refreshes the listener's pictures
    // without listing it twice. The current floor is not sent here; SetMap comes with the next
    // change of layer.
    listener->Initialize(m_MapConfigs);
    for (const Engine::Ref<GUI::IMapListener>& l : m_Listeners)
        if (l.Get() == listener) return;
    m_Listeners.emplace_back(listener);
}

void PlayerMapManager::RemoveListenr(GUI::IMapListener* listener)
{
    // Also clears out listeners that no longer exist.
    std::erase_if(m_Listeners, [listener](const Engine::Ref<GUI::IMapListener>& l)
                  { return !l.Get() || l.Get() == listener; });
}

// Moves and turns the marker for the player. Position and heading are handled apart, so the marker
// still turns when a reference point or the shown picture is missing.
void PlayerMapManager::MapPlayerTo2D(Engine::UI::RectTransform* marker, GUI::Map2DConfig* shown) const
{
    GameplayDirector* director = Director();
    Player* player = director ? director->GetPlayer() : nullptr;
    if (!IsInitialized() || !director || !director->IsGameRunning() || !player) return;
    if (!marker || !m_ActiveLayer) return;
    const Engine::SceneObject* center = m_ActiveLayer->Config.MapCenter.Get();
    const Engine::SceneObject* corner = m_ActiveLayer->Config.TopRightCorner.Get();
    const Engine::UI::RectTransform* pictureCorner = shown ? shown->TopRightCorner.Get() : nullptr;
    if (center && corner && pictureCorner)
    {
        // The player's offset from the map centre, as a fraction of the way to the corner, is
        // scaled to the picture's corner, with world z becoming picture y. For a span of 50 by 40,
        // a picture corner at (200, 160) and an offset of x 25, z -10, the marker goes to (100,
        // -40).
        const Engine::Vector3 local = center->GetTransform().InverseTransformPoint(player->Position());
        const Engine::Vector3 span = corner->GetTransform().Position() - center->GetTransform().Position();
        const Engine::Vector3 picture = pictureCorner->LocalPosition();
        // A floor without width or depth has no scale to draw by: the marker stays where it is.
        if (span.x != 0 && span.z != 0)
            marker->SetLocalPosition({local.x / span.x * picture.x, local.z / span.z * picture.y, 0});
    }
    if (const Engine::SceneObject* camera = director->PlayerCameraObject())
    {
        const float heading = camera->GetTransform().EulerAngles().y;
        // The camera's turn about the vertical axis becomes a turn about the picture's z axis with
        // the opposite sign: a heading of 90 gives -90.
        marker->GetTransform().SetLocalRotation(Engine::Quaternion::Euler(0, 0, -heading));
    }
}

} // namespace Game::Gameplay
