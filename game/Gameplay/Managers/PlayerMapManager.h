#pragma once
// The floor map: knows the level's floors and their map pictures, decides from the player's height
// which floor's map is shown, tells its listeners (the HUD's map control) when the floor changes, and
// places and turns the player's marker on the shown picture. A player on no known floor gets the
// unknown-floor map.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "game/Gameplay/Managers/GameplayManager.h"

namespace Engine::UI
{
class RectTransform;
}
namespace Game::GUI
{
class IMapListener;
class Map2DConfig;
} // namespace Game::GUI

namespace Game::Gameplay
{

class PlayerMapManager : public GameplayManager
{
public:
    static constexpr int UNKNOWN_FLOOR = -100;
    static constexpr const char* UNKNOWN_MAP_PATH = "MissionMaps/MapSet_Unknown";

    /// One floor of the level as the designers set it.
    struct MapLayerConfig
    {
        int Floor = 0;
        /// The world point drawn at the centre of the floor's picture.
        Engine::ObjectRef<Engine::SceneObject> MapCenter;
        /// The world point drawn at the picture's top-right corner marker.
        Engine::ObjectRef<Engine::SceneObject> TopRightCorner;
        /// The floor is the player's while his height lies strictly between these two.
        Engine::ObjectRef<Engine::SceneObject> MinPlayerPos;
        Engine::ObjectRef<Engine::SceneObject> MaxPlayerPos;
        /// Resource path of the floor's picture template.
        std::string MapSetPath;

        void Reflect(Engine::FieldVisitor& v)
        {
            NJ_FIELD(v, Floor);
            NJ_FIELD(v, MapCenter);
            NJ_FIELD(v, TopRightCorner);
            NJ_FIELD(v, MinPlayerPos);
            NJ_FIELD(v, MaxPlayerPos);
            NJ_FIELD(v, MapSetPath);
        }
    };

    struct MapLayer
    {
        MapLayerConfig Config;
        /// The loaded picture; null when its resource is missing.
        GUI::Map2DConfig* MapSetTemplate = nullptr;
    };

    PlayerMapManager();
    ~PlayerMapManager() override;
    void Reflect(Engine::FieldVisitor& v) override;
    void OnFrame(float dt) override;

    /// A floor is shown.
    bool IsMapAvailable() const { return m_ActiveLayer != nullptr; }
    /// Gives the listener every floor's picture and adds it once; it hears of the next floor change.
    void RegisterListener(GUI::IMapListener* listener);
    void RemoveListenr(GUI::IMapListener* listener);
    /// Places the marker on the shown picture where the player stands and turns it to his view.
    void MapPlayerTo2D(Engine::UI::RectTransform* marker, GUI::Map2DConfig* shown) const;

    std::vector<MapLayerConfig>& Configs() { return m_Configs; }
    const MapLayer* ActiveLayer() const { return m_ActiveLayer; }
    const MapLayer* UnknownLayer() const { return m_UnknownMapLayer.get(); }
    const std::vector<std::unique_ptr<MapLayer>>& Layers() const { return m_Layers; }
    const std::map<int, GUI::Map2DConfig*>& MapConfigs() const { return m_MapConfigs; }

protected:
    void OnInitialize(GameplayDirector* director) override;
    void OnRun() override;

private:
    GUI::Map2DConfig* LoadPicture(const std::string& path);
    static bool IsValidFor(const MapLayer& layer, Engine::Vector3 position);
    MapLayer* ValidLayer(Engine::Vector3 position) const;
    void SetActiveLayer(MapLayer* layer);
    Engine::SceneObject* Generated(const char* name, Engine::SceneObject* parent, Engine::Vector3 local);

    std::vector<MapLayerConfig> m_Configs;
    std::vector<std::unique_ptr<MapLayer>> m_Layers;
    std::unique_ptr<MapLayer> m_UnknownMapLayer;
    MapLayer* m_ActiveLayer = nullptr;
    bool m_IsGameRunning = false;
    std::vector<Engine::Ref<GUI::IMapListener>> m_Listeners;
    std::map<int, GUI::Map2DConfig*> m_MapConfigs;
    /// Inactive holder of the loaded pictures.
    Engine::Ref<Engine::SceneObject> m_PictureRoot;
};

} // namespace Game::Gameplay
