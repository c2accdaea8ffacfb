#pragma once

namespace engine {
class Transform;
}
class S_LobbyUIController;

// Builds the lobby's view under `canvas`: the asset bar, the start button, the settings
// and achievement buttons, the scene's pop-ups and loading cover, and its controller.
S_LobbyUIController* BuildLobbyScene(engine::Transform* canvas);
