#pragma once
#include "engine/render/PictureSource.h"
#include "engine/render/RenderList.h"
#include "engine/sdl/EventMapper.h"
#include "engine/sdl/LaunchOptions.h"
#include "engine/sdl/Letterbox.h"
#include "engine/ui/UiDrawList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace engine {
class Driver;
}

namespace engine::sdl {

class FontBook;
class MixerOutput;
class Painter;
class TextureBank;

// The desktop front end: a resizable portrait window (or, offscreen, a software renderer on a
// memory surface), fonts, sound, and the frame loop that feeds SDL input to the current
// Driver, steps it and draws its render and interface lists.
//
//   engine::Driver driver;
//   engine::sdl::Frontend frontend(options, pictures);  // the game's PictureSource
//   if (!frontend.Open(error)) ...            // no display: say so and exit
//   frontend.Attach(driver);                  // screen size, fonts, sprites, sound
//   engine::SceneManager::LoadScene("Gallery");
//   return frontend.Run(driver, options.frames);
class Frontend {
public:
    // `pictures` (the game's) must outlive the front end.
    Frontend(LaunchOptions options, const PictureSource& pictures);
    ~Frontend();
    Frontend(const Frontend&) = delete;
    Frontend& operator=(const Frontend&) = delete;

    // Initialises SDL, the window or the offscreen surface, fonts and (unless muted or
    // offscreen) the sound device. Without a display the message says how to run offscreen.
    bool Open(std::string& error);

    // Connects the Driver's services to this front end: screen size, sprite sizes, text
    // metrics, sound output, image decoding, links and the clipboard. Detach undoes it (also
    // done by the destructor); the Driver must outlive the attachment.
    void Attach(Driver& driver);
    void Detach();

    // One frame: events, a step of the Driver, drawing, presenting.
    void Frame(Driver& driver);
    // Frames until the player quits or the game asks to (frames < 0), or `frames` frames;
    // then the screenshot when one was asked for. The process exit code. When the game reports
    // a start failure (ApplicationService::ReportStartFailure) the rest of the run shows it
    // on the error screen and the status is kStartFailureStatus.
    int Run(Driver& driver, int frames);
    static constexpr int kStartFailureStatus = 4;

    // The plain error screen, on a Driver of its own, for `frames` frames (< 0: until the
    // player closes the window), then the screenshot when one was asked for. Answers
    // `status` (or 1 when the screenshot cannot be written). The caller logs the message.
    int ShowError(const std::string& title, const std::string& message, int status, int frames);
    int ShowError(const std::string& title, const std::string& message, int status) {
        return ShowError(title, message, status, options_.frames);
    }

    // Draws the Driver's current lists without stepping it.
    void Render();
    bool SaveScreenshot(const std::string& path, std::string& error);
    // RGBA of one output pixel (offscreen: read from the surface; window: from the renderer).
    std::uint32_t ReadPixel(int x, int y);

    bool quitRequested() const { return quit_; }
    const Letterbox& letterbox() const { return mapper_.letterbox(); }
    EventMapper& events() { return mapper_; }
    FontBook* fonts() const { return fonts_.get(); }
    bool soundOpen() const;
    bool offscreen() const { return options_.offscreen; }
    SDL_Renderer* renderer() const { return renderer_; }

private:
    bool PumpEvents();
    void UpdateGeometry();
    void UpdateTextInput();
    void ApplyAppSettings();

    LaunchOptions options_;
    const PictureSource& pictures_;
    bool sdlUp_ = false, ttfUp_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr; // offscreen target
    std::unique_ptr<FontBook> fonts_;
    std::unique_ptr<MixerOutput> mixer_;
    std::unique_ptr<TextureBank> bank_;
    std::unique_ptr<Painter> painter_;
    EventMapper mapper_;
    Driver* driver_ = nullptr;
    bool quit_ = false;
    bool textInputOn_ = false;
    bool screenSaverOff_ = false;
    std::uint64_t lastCounter_ = 0;
    // The drawing lists, rebuilt in place each frame.
    std::vector<CameraPass> passes_;
    std::vector<UiDrawItem> ui_;
};

} // namespace engine::sdl
