#pragma once
#include <memory>

#include "engine/audio/ClipSource.h"
#include "engine/render/PictureSource.h"

// The game's pictures and sounds, as the engine's sources: the app hands the pictures to the
// front end and installs the sounds in the Driver's audio before it attaches.
//
//   engine::sdl::Frontend frontend(options, art::GamePictures());
//   driver.service<engine::Audio>().SetClipSource(art::GameClips());
namespace art {

// SpriteArt: the fixed names and the "Furniture_<id>" / "ModelRoom_<id>" families.
const engine::PictureSource& GamePictures();
// ClipSynth: the effects, then the two tunes.
std::shared_ptr<const engine::ClipSource> GameClips();

} // namespace art
