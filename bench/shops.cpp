// The shops and the equipment screen: listing a vendor of 16 entries (a shop's load), 160 and 1,600
// into as many cells; and refreshing the equipment screen over a profile inventory of 32 entries, 320
// and 3,200 (the screen's slots, grid, stand and attribute summary). The inventory holds every
// equippable record of the catalogue and, past them, entries without a record, which the grid skips.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Controls/UserInventoryControls.h"
#include "game/GUI/Controls/VendorControls.h"
#include "game/GUI/Views/EquipmentView.h"
#include "game/Messages/Messages.h"
#include "game/Scenes/IScene.h"
#include "game/Scenes/SceneData.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/User/Equipment/EquipmentUserData.h"
#include "game/User/InventoryUserData.h"
#include "game/User/User.h"

namespace
{

// Built by appending: g++ 12 warns falsely on a literal plus a temporary string.
std::string Name(const char* prefix, long i)
{
    std::string name(prefix);
    name += std::to_string(i);
    return name;
}

// Makes a named child with a RectTransform and returns the object, so that the caller can add the
// graphic it needs in the same statement.
Engine::SceneObject* Widget(Engine::SceneObject* parent, const char* name)
{
    Engine::SceneObject* o = parent->CreateChild(name);
    o->AddComponent<Engine::UI::RectTransform>();
    return o;
}

// Ties the catalogue to a scope. Both benchmarks declare it first, so it is destroyed last, after
// the user, the runtime and the vendor entries made from its records.
struct Content
{
    Content()
    {
        Engine::Log::SetLevel(Engine::ELogLevel::Off);
        Engine::Resources::SetContentRoot(std::string(NIGHTJAR_SOURCE_DIR) + "/content");
        Game::Settings::SettingsManager::Initialize();
    }
    ~Content()
    {
        Game::Messages::Deinitialize();
        Game::Settings::SettingsManager::Shutdown();
    }
};

/// A scene root that hands the frontend its profile.
class BenchScene : public Game::IScene
{
public:
    bool IsReady() const override { return true; }
    // Returns the address of a member, so the pointer is valid only while this object lives.
    const Game::SceneData* Data() const override { return &SceneData; }
    Game::InputModule::InputController* InputController() const override { return nullptr; }
    void Initialize(const Game::SceneData*) override {}
    void Deinitialize() override {}
    void Start() override {}
    // Inside the class this member hides the type of the same name, which is why the type is
    // written Game::SceneData here. The user has to be set in it before the frontend receives the
    // scene.
    Game::SceneData SceneData;
};

/// Every product the catalogue's vendors sell, in their order.
std::vector<Game::Settings::VendorItem> Products()
{
    // Items are appended vendor by vendor, so a product sold by two vendors appears twice. They
    // are copied into the result, which doesn't point into the vendors' own lists.
    std::vector<Game::Settings::VendorSettings*> vendors;
    Game::Settings::SettingsManager::GetCategory<Game::Settings::VendorSettings>("Vendor", vendors);
    std::vector<Game::Settings::VendorItem> all;
    for (const auto* vendor : vendors)
        all.insert(all.end(), vendor->Items().begin(), vendor->Items().end());
    return all;
}

void BM_ListVendor(benchmark::State& state)
{
    Content content;
    const size_t count = static_cast<size_t>(state.range(0));
    const std::vector<Game::Settings::VendorItem> products = Products();
    Game::Settings::VendorSettings vendor;
    // Wraps around the catalogue to reach the count: with 50 products, entry 50 would be product 0
    // again. At least one product is needed, as the remainder by zero is undefined.
    for (size_t i = 0; i < count; ++i)
        vendor.m_Items.push_back(products[i % products.size()]);
    Game::User::User user;
    // Puts two kinds of item in the inventory, so the listing runs for a user who already owns
    // something.
    user.Inventory().Add("Gear.Beanie", 1);
    user.Inventory().Add("Consumable.Medkit", 3);

    Engine::Runtime runtime;
    Engine::Scene* scene = runtime.Scenes().CreateScene("Shop");
    runtime.Scenes().SetActiveScene(scene);
    Engine::SceneObject* list = scene->CreateObject("ItemList");
    std::vector<Engine::Ref<Game::GUI::VendorItemControl>> cells;
    // Makes as many cells as the vendor has entries, so none of the entries is left without a
    // cell.
    for (size_t i = 0; i < count; ++i)
    {
        Engine::SceneObject* cell = Widget(list, Name("Item", static_cast<long>(i)).c_str());
        cell->AddComponent<Engine::UI::Image>();
        cell->AddComponent<Engine::UI::Button>();
        auto* control = cell->AddComponent<Game::GUI::VendorItemControl>();
        for (const char* child : {"BGItem", "BGSelected", "ImageShine", "ImageIcon", "ImageCurrency"})
            Widget(cell, child)->AddComponent<Engine::UI::Image>();
        Widget(cell, "TextPrice")->AddComponent<Engine::UI::Text>();
        // Called once the images and the price text are in place, so that the control finds its
        // whole set of children.
        control->Initialize(nullptr);
        cells.emplace_back(control);
    }
    for (auto _ : state)
    {
        // The same cells are filled again in each pass, so making the widgets isn't part of the
        // time.
        Game::GUI::VendorListing::List(&vendor, cells, &user);
        // Reading the last cell is valid because the smallest count is 16; an empty list would
        // have no last element.
        benchmark::DoNotOptimize(cells.back()->Item());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListVendor)->Arg(16)->Arg(160)->Arg(1600);

void BM_EquipmentRefresh(benchmark::State& state)
{
    Content content;
    const long count = static_cast<long>(state.range(0));
    Game::User::User user;
    long added = 0;
    // Once the count is reached the loops run on without adding, so a small count takes records
    // from the first categories only. The number added is carried into the next loop.
    for (const char* category : {"Consumable", "Gadget", "Weapon", "Gear", "Tool"})
        for (Game::Settings::Settings* record :
             Game::Settings::SettingsManager::Instance().GetCategory(category))
            if (added < count)
            {
                user.Inventory().Add(record->ID(), 1, false);
                ++added;
            }
    // Goes on from where the catalogue ended: with 40 records and a count of 320 it would add
    // Bench40 to Bench319. If the catalogue alone reaches the count, it adds nothing.
    for (; added < count; ++added)
        user.Inventory().Add(Name("InventoryItem.Bench", added), 1, false);

    Engine::Runtime runtime;
    Engine::Scene* scene = runtime.Scenes().CreateScene("CityMap");
    runtime.Scenes().SetActiveScene(scene);
    Engine::SceneObject* root = scene->CreateObject("CityMap");
    BenchScene sceneRoot;
    // Done before the frontend is initialized with this scene, since the view gets its user
    // through the scene's data.
    sceneRoot.SceneData.SetUser(&user);
    Engine::SceneObject* ui = root->CreateChild("Canvas");
    auto* frontend = ui->AddComponent<Game::GUI::Frontend>();
    Engine::SceneObject* o = Widget(ui, "EquipmentView");
    auto* view = o->AddComponent<Game::GUI::EquipmentView>();
    Widget(o, "GridInventory");
    Widget(o, "TextAttributes")->AddComponent<Engine::UI::Text>();
    Engine::SceneObject* cell = Widget(o, "InventoryItemTemplate");
    cell->AddComponent<Engine::UI::Image>();
    cell->AddComponent<Engine::UI::CanvasGroup>();
    auto* templ = cell->AddComponent<Game::GUI::UserInventoryItemControl>();
    for (const char* child : {"ImageIcon", "BGSelected", "ImageShine"})
        Widget(cell, child)->AddComponent<Engine::UI::Image>();
    // The cell is only a pattern for the grid's items; switched off, it doesn't count as a visible
    // item itself.
    cell->SetActive(false);
    view->SetItemTemplate(templ);
    frontend->Initialize(&sceneRoot);
    // Shown once before the loop, so the time is that of a refresh on an open view and not of the
    // opening.
    view->Show();
    for (auto _ : state)
    {
        view->RefreshAll();
        benchmark::DoNotOptimize(view->InventoryItems().size());
    }
    // Counts inventory entries, not grid cells: entries the grid skips are included, so the rate
    // shows the cost of passing over them too.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EquipmentRefresh)->Arg(32)->Arg(320)->Arg(3200);

} // namespace

BENCHMARK_MAIN();
