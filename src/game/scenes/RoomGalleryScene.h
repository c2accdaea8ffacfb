#pragma once
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/SelectableObject.h"
#include "engine/ui/Text.h"
#include "game/tower/RoomLinks.h"

class O_GridController;

namespace GameScenes {
inline constexpr const char* kRoomGallery = "RoomGallery";
} // namespace GameScenes

// A scene of its own for looking at the tower's generated rooms as the lobby shows them
// (orthographic, from above a room's open corner): each model room, the furniture of each
// brand, a selected piece on the edit room's grid with its outline and markers, and a room
// seen from behind. A tap shows the next page.
class RoomGallery : public engine::Component {
public:
    struct Page {
        std::string name;  // "model-1", "items", "items-3", "selected", "back"
        std::string title; // shown at the top
        engine::Vector3 target;
        float size = 16;
        bool fromBehind = false;
    };
    std::vector<Page> pages;
    engine::Ref<engine::Camera> camera;
    engine::Ref<engine::Text> title;
    std::vector<engine::Ref<O_GridController>> rooms;
    engine::Ref<O_GridController> editRoom;
    engine::Ref<engine::TapSelector> touchSelect;
    RoomLinks links; // the managers the rooms work with

    // True once every room stands and the selected piece is selected.
    bool IsReady() const;
    int page() const { return page_; }
    void ShowPage(int index);
    // The page index of a name, or -1.
    int Find(const std::string& name) const;

protected:
    void Start() override;
    void Update() override;

private:
    // Selects the edit room's first piece once the room stands.
    void SelectWhenStanding();
    int page_ = 0;
    bool started_ = false, selected_ = false;
};

// Registers the scene "RoomGallery" at the next free build index.
void RegisterRoomGalleryScene();
// Builds it into the active scene; returns its controller.
RoomGallery* BuildRoomGalleryScene();
