#pragma once
#include "engine/Scene.h"

namespace engine::sdl {

// A scene that shows what the front end draws and plays: world sprites (blocks of every kind,
// a focused block, a text mesh, a particle burst) under an orthographic camera, and an
// interface with CJK and rich texts, sliced buttons with press feedback, a clipped scroll
// list, a faded canvas group, a text field, a gauge, a raw image and the icons. Its buttons
// play the synthesized sounds; the lobby tune plays in the background.
//
// Objects tests look up: "Gallery Camera", "Gallery Canvas/Texts/Languages",
// "Gallery Canvas/Buttons/Play", "Gallery Canvas/List/Viewport", "Gallery Canvas/Faded",
// "Gallery Canvas/Name", "Block_Red" (world).
inline constexpr const char* kGalleryScene = "Gallery";

// Registers the scene under kGalleryScene (once; later calls do nothing).
void RegisterGalleryScene();
void BuildGallery(Scene scene);

} // namespace engine::sdl
