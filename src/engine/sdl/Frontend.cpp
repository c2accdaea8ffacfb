/*
 * Runs a game on SDL, in a window or into a memory surface, from start-up to an optional final
 * screenshot. Open has to succeed first; Attach then links one Driver to the fonts, pictures and
 * sound, and Detach removes those links before their owners go away. A frame queues input, steps
 * the driver, applies its settings, paints and presents. Input, the game's screen size and
 * painting share the mapper's letterbox, which UpdateGeometry keeps current. Run repeats frames
 * and, when the game reports a start failure, hands over to ShowError, which runs a temporary
 * driver through the same loop.
 */
#include "engine/sdl/Frontend.h"

#include "engine/Debug.h"
#include "engine/Driver.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/render/RenderList.h"
#include "engine/render/SpriteCatalog.h"
#include "engine/render/Texture2D.h"
#include "engine/sdl/ErrorScreen.h"
#include "engine/sdl/FontBook.h"
#include "engine/sdl/ImageCodec.h"
#include "engine/sdl/MixerOutput.h"
#include "engine/sdl/Painter.h"
#include "engine/sdl/TextureBank.h"
#include "engine/services/Application.h"
#include "engine/services/ApplicationService.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiDrawList.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <unordered_map>

namespace engine::sdl {
namespace {

// Offscreen frames advance by a fixed step and not by the clock, so 120 frames are 2 seconds of
// game time however fast they are drawn.
constexpr double kOffscreenStep = 1.0 / 60.0;
constexpr int kDefaultFrameRate = 60;

// Texels of sprites drawn into mesh passes; each picture is drawn once and kept.
// The art's pictures as mesh passes sample them, drawn once per name.
class TexelCache {
public:
    explicit TexelCache(const PictureSource& pictures) : pictures_(pictures) {}
    // A picture that could not be drawn is kept as an empty entry, so it is not tried again. The
    // view points into the cached image; map entries do not move and none is erased, so it stays
    // valid as long as the cache does.
    std::optional<TexelView> View(std::string_view name) {
        auto it = drawn_.find(name);
        if (it == drawn_.end())
            it = drawn_.emplace(std::string(name), pictures_.Draw(name)).first;
        const std::optional<SpriteImage>& img = it->second;
        // Texels take four bytes each, so a 10 by 20 picture needs at least 800. A shorter buffer
        // gives no view, which keeps a reader from running past its end.
        if (!img || img->width <= 0 || img->height <= 0 ||
            img->rgba.size() < static_cast<std::size_t>(img->width) * img->height * 4)
            return std::nullopt;
        return TexelView{img->rgba.data(), img->width, img->height};
    }

private:
    const PictureSource& pictures_;
    // std::less<> allows a lookup by string_view without building a std::string first.
    std::map<std::string, std::optional<SpriteImage>, std::less<>> drawn_;
};

std::optional<SpriteMetrics> DescribeSprite(const PictureSource& pictures, std::string_view name) {
    std::optional<SpriteImage> img = pictures.Describe(name);
    if (!img) {
        return std::nullopt;
    }
    SpriteMetrics info;
    info.pixelSize = {static_cast<float>(img->width), static_cast<float>(img->height)};
    info.border = {static_cast<float>(img->border.left), static_cast<float>(img->border.bottom),
                   static_cast<float>(img->border.right), static_cast<float>(img->border.top)};
    info.pixelsPerUnit = img->pixelsPerUnit;
    return info;
}

} // namespace

Frontend::Frontend(LaunchOptions options, const PictureSource& pictures)
    : options_(std::move(options)), pictures_(pictures) {}

Frontend::~Frontend() {
    // Tears down in dependency order. Detach comes first, while the fonts and mixer that the
    // driver's hooks point to still exist. The painter goes before the bank it refers to, textures
    // before the renderer, and the renderer before the surface or window it draws into. Fonts
    // close before TTF_Quit. Each handle and flag is tested, so this also works after an Open that
    // failed halfway.
    Detach();
    painter_.reset();
    bank_.reset();
    fonts_.reset();
    mixer_.reset();
    if (renderer_) {
        SDL_DestroyRenderer(renderer_);
    }
    if (surface_) {
        SDL_FreeSurface(surface_);
    }
    if (window_) {
        SDL_DestroyWindow(window_);
    }
    if (ttfUp_) {
        TTF_Quit();
    }
    if (sdlUp_) {
        IMG_Quit();
        SDL_Quit();
    }
}

// Returns false with a message in error at the first step that fails. What was made up to then is
// left to the destructor, so a flag such as sdlUp_ is set only after its library has started.
bool Frontend::Open(std::string& error) {
    if (options_.offscreen) {
        // Nothing may need a display or a sound card: the software renderer draws into memory.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        // Drawing into a surface needs no SDL subsystem, so none is asked for.
        if (SDL_Init(0) != 0) {
            error = std::string("SDL could not start: ") + SDL_GetError();
            return false;
        }
        sdlUp_ = true;
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, options_.width, options_.height, 32,
                                                  SDL_PIXELFORMAT_ARGB8888);
        renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
        if (!renderer_) {
            error = std::string("no software renderer: ") + SDL_GetError();
            return false;
        }
    } else {
        // Read when a texture is created, so it must be set before there are any; 1 selects linear
        // filtering.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
        SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = std::string("no display available (") + SDL_GetError() +
                    "). To render without a display run with --offscreen, for example: "
                    "--offscreen --frames 120 --screenshot shot.png";
            return false;
        }
        sdlUp_ = true;
        // Without a screen SDL falls back to drivers that draw nowhere; unless one was asked
        // for by name (SDL_VIDEODRIVER), that is no display.
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        // SDL_VIDEODRIVER=dummy passes, because the driver in use is the one asked for. The same
        // driver reached by fallback is refused.
        if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
            !(asked && SDL_strcmp(asked, driver) == 0)) {
            error = "no display available (SDL found only its \"" + std::string(driver) +
                    "\" video driver). To render without a display run with --offscreen, "
                    "for example: --offscreen --frames 120 --screenshot shot.png";
            return false;
        }
        window_ = SDL_CreateWindow("poptower", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   options_.width, options_.height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            error = std::string("cannot open a window (") + SDL_GetError() +
                    "). To render without a display run with --offscreen, for example: "
                    "--offscreen --frames 120 --screenshot shot.png";
            return false;
        }
        SDL_SetWindowMinimumSize(window_, 90, 160);
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        // Falls back to software drawing when no accelerated renderer is available.
        if (!renderer_) {
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!renderer_) {
            error = std::string("cannot draw in the window: ") + SDL_GetError();
            return false;
        }
        SDL_StopTextInput(); // on only while a text field has the focus
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

    if (TTF_Init() != 0) {
        error = std::string("SDL_ttf could not start: ") + TTF_GetError();
        return false;
    }
    ttfUp_ = true;
    std::optional<FontFiles> files = FontBook::Find(&error);
    if (!files) {
        return false;
    }
    fonts_ = std::make_unique<FontBook>(*files);
    if (!fonts_->ok()) {
        error = fonts_->error();
        return false;
    }
    IMG_Init(IMG_INIT_PNG);

    // Sound is optional: a mixer that does not open is logged and dropped, which leaves mixer_
    // null just as with mute.
    if (!options_.mute) {
        mixer_ = std::make_unique<MixerOutput>();
        if (!mixer_->isOpen()) {
            Debug::Log("sound off: " + mixer_->error());
            mixer_.reset();
        }
    }
    // The bank takes the renderer and the fonts, and the painter takes the bank, so this order is
    // fixed.
    bank_ = std::make_unique<TextureBank>(renderer_, fonts_.get(), pictures_);
    painter_ = std::make_unique<Painter>(renderer_, *bank_);
    UpdateGeometry();
    // Starts the frame clock here, so the first frame does not count the time spent opening.
    lastCounter_ = SDL_GetPerformanceCounter();
    return true;
}

bool Frontend::soundOpen() const {
    return mixer_ && mixer_->isOpen();
}

// Links the driver to this front end, after unlinking the one attached before. The driver is made
// current ahead of the Current() and Get() lookups below, as Detach also does before it clears
// them. A hook added here needs its counterpart there.
void Frontend::Attach(Driver& driver) {
    Detach();
    driver_ = &driver;
    driver.MakeCurrent();
    ApplicationService& app = driver.service<ApplicationService>();
    const Letterbox& box = mapper_.letterbox();
    app.SetScreenSize(box.w, box.h);
    // Only a windowed run opens links or uses the clipboard through SDL.
    if (window_) {
        app.SetUrlOpener([](const std::string& url) { SDL_OpenURL(url.c_str()); });
        app.SetClipboardBackend(
            [] {
                char* text = SDL_GetClipboardText();
                // The text is copied before SDL_free releases SDL's buffer; a null result becomes
                // an empty string.
                std::string out = text ? text : "";
                SDL_free(text);
                return out;
            },
            [](const std::string& text) { SDL_SetClipboardText(text.c_str()); });
    }
    SpriteCatalog::Current().SetLookup(
        [pictures = &pictures_](std::string_view name) { return DescribeSprite(*pictures, name); });
    SpriteCatalog::Current().SetTexelLookup(
        [texels = std::make_shared<TexelCache>(pictures_)](std::string_view name) {
            return texels->View(name);
        });
    FontBook* fonts = fonts_.get();
    TextMetrics& metrics = TextMetrics::Current();
    // Layout measures with the same FontBook that draws, so line breaks agree with the picture.
    // The lambda holds a plain pointer, which is why Detach resets the metrics before fonts_ is
    // destroyed.
    metrics.SetMeasure([fonts](std::string_view utf8, int size, bool bold) {
        return fonts->Width(utf8, size, bold);
    });
    metrics.SetLineHeight([](int size) { return FontBook::LineHeight(static_cast<float>(size)); });
    Audio::Get().SetOutput(mixer_.get());
    if (mixer_) {
        // Audible: make the game's sounds off the main thread before they are first played.
        Audio::Get().PrepareInBackground(Audio::Get().ClipNames());
    }
    InstallImageCodec();
    mapper_.SetTextFocusQuery([] {
        EventSystem* es = EventSystem::current();
        return es && es->focusedInputField() != nullptr;
    });
}

// Does nothing when no driver is attached, so it may be called repeatedly.
void Frontend::Detach() {
    if (!driver_) {
        return;
    }
    // The resets must reach the attached driver, which may not be the current one; the driver that
    // was current is put back at the end.
    Driver* previous = Driver::Current();
    driver_->MakeCurrent();
    Audio::Get().SetOutput(nullptr);
    TextMetrics::Current().Reset();
    SpriteCatalog::Current().SetLookup(nullptr);
    SpriteCatalog::Current().SetTexelLookup(nullptr);
    ApplicationService& app = driver_->service<ApplicationService>();
    app.SetUrlOpener(nullptr);
    app.SetClipboardBackend(nullptr, nullptr);
    mapper_.SetTextFocusQuery(nullptr);
    if (previous && previous != driver_) {
        previous->MakeCurrent();
    }
    driver_ = nullptr;
}

void Frontend::UpdateGeometry() {
    // Window units and output pixels start out equal. They differ only when a window's renderer
    // reports another size, and a failed query makes them equal again.
    int ww = options_.width, wh = options_.height, ow = ww, oh = wh;
    if (window_) {
        SDL_GetWindowSize(window_, &ww, &wh);
        if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0) {
            ow = ww, oh = wh;
        }
    } else if (surface_) {
        ww = ow = surface_->w;
        wh = oh = surface_->h;
    }
    mapper_.SetGeometry(ww, wh, ow, oh);
    if (driver_) {
        const Letterbox& box = mapper_.letterbox();
        // The game sees the size of the letterbox and not of the whole window, so the bars lie
        // outside its coordinates.
        driver_->service<ApplicationService>().SetScreenSize(box.w, box.h);
    }
}

bool Frontend::PumpEvents() {
    if (!window_) {
        return true;
    }
    SDL_Event e;
    std::vector<InputEvent> events;
    while (SDL_PollEvent(&e)) {
        // Map only appends, so without this the previous event's input would be queued again.
        events.clear();
        switch (mapper_.Map(e, events)) {
        case AppSignal::Quit:
            // The rest of the queue is still read and the frame is finished; Run checks quit_
            // before starting the next one.
            quit_ = true;
            break;
        case AppSignal::Resized:
            // Applied at once, so later events in the same batch are mapped with the new sizes.
            UpdateGeometry();
            break;
        case AppSignal::Paused:
            if (driver_) {
                Application::NotifyPause(true);
            }
            break;
        case AppSignal::Resumed:
            if (driver_) {
                Application::NotifyPause(false);
            }
            break;
        case AppSignal::None:
            break;
        }
        for (InputEvent& ev : events) {
            Input::Queue(std::move(ev));
        }
    }
    return !quit_;
}

// Follows the focused field. textInputOn_ limits the start and stop calls to changes of focus,
// while the IME rectangle is set again on each call because the field may have moved.
void Frontend::UpdateTextInput() {
    if (!window_) {
        return;
    }
    EventSystem* es = EventSystem::current();
    InputField* field = es ? es->focusedInputField() : nullptr;
    if (field && !textInputOn_) {
        SDL_StartTextInput();
        textInputOn_ = true;
    } else if (!field && textInputOn_) {
        SDL_StopTextInput();
        textInputOn_ = false;
    }
    if (field) {
        // Place the IME's candidate window under the field (window coordinates).
        if (auto* rt = dynamic_cast<RectTransform*>(field->gameObject()->transform())) {
            const Rect r = rt->worldRect();
            const Letterbox& box = mapper_.letterbox();
            int ww = 1, wh = 1, ow = 1, oh = 1;
            SDL_GetWindowSize(window_, &ww, &wh);
            SDL_GetRendererOutputSize(renderer_, &ow, &oh);
            // Turns output pixels back into window units, the inverse of the mapper's scale: a
            // 540-unit window with 1080 output pixels gives 0.5.
            const float sx = ow > 0 ? static_cast<float>(ww) / ow : 1.0f;
            const float sy = oh > 0 ? static_cast<float>(wh) / oh : 1.0f;
            // Game y grows upwards, so the top left corner is xMin with yMax.
            const Vector2 tl = box.ToOutput({r.xMin(), r.yMax()});
            SDL_Rect rect{static_cast<int>(tl.x * sx), static_cast<int>(tl.y * sy),
                          static_cast<int>(r.width * sx), static_cast<int>(r.height * sy)};
            SDL_SetTextInputRect(&rect);
        }
    }
}

void Frontend::ApplyAppSettings() {
    if (!window_ || !driver_) {
        return;
    }
    const bool neverSleep =
        driver_->service<ApplicationService>().GetSleepTimeout() == SleepTimeout::NeverSleep;
    // SDL is called only when the setting differs from the one last applied.
    if (neverSleep != screenSaverOff_) {
        neverSleep ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
        screenSaverOff_ = neverSleep;
    }
}

void Frontend::Render() {
    if (!renderer_ || !painter_) {
        return;
    }
    Painter::Caret caret;
    Vector2 screen{static_cast<float>(mapper_.letterbox().w),
                   static_cast<float>(mapper_.letterbox().h)};
    // The list builders take no driver, so they run only while the attached one is current.
    // Otherwise the lists are emptied below, and the frame shows neither another driver's content
    // nor that of an earlier frame.
    if (driver_ && Driver::Current() == driver_) {
        RenderList::Build(passes_);
        UiDrawList::Build(ui_);
        const ApplicationService& app = driver_->service<ApplicationService>();
        screen = {static_cast<float>(app.ScreenWidth()), static_cast<float>(app.ScreenHeight())};
        if (EventSystem* es = EventSystem::current()) {
            if (InputField* field = es->focusedInputField()) {
                if (Text* text = field->textComponent.get()) {
                    caret.textObject = text->gameObject();
                    // Shows the caret for the first 0.55 of each second: visible at 12.3 s, hidden
                    // at 12.7 s.
                    caret.visible = std::fmod(driver_->clock().realtimeSinceStartup(), 1.0) < 0.55;
                }
            }
        }
    }
    if (!driver_ || Driver::Current() != driver_) {
        passes_.clear();
        ui_.clear();
    }
    painter_->Paint(mapper_.letterbox(), screen, passes_, ui_, caret);
    SDL_RenderFlush(renderer_);
}

void Frontend::Frame(Driver& driver) {
    // Attaches on first use or when the driver changes, so callers need not call Attach
    // themselves.
    if (driver_ != &driver) {
        Attach(driver);
    }
    PumpEvents();
    double realDt = kOffscreenStep;
    if (window_) {
        const std::uint64_t now = SDL_GetPerformanceCounter();
        realDt = static_cast<double>(now - lastCounter_) / SDL_GetPerformanceFrequency();
        lastCounter_ = now;
    }
    // Long stalls (a dragged window, a debugger) do not become one giant game step.
    const double dt = std::clamp(realDt, 0.0, 0.1);
    // Gets both the limited and the measured time: after a stall of 3 seconds dt is 0.1 and realDt
    // is 3. Settings, text input and drawing follow the step so that they show its results in the
    // same frame.
    driver.Step(dt, realDt);
    ApplyAppSettings();
    UpdateTextInput();
    Render();
    SDL_RenderPresent(renderer_);
    // Comes after presenting, when the drawing that used the bank's textures has been submitted.
    bank_->EndFrame();
    if (driver.service<ApplicationService>().IsQuitRequested()) {
        quit_ = true;
    }
}

// A negative frame count runs until something sets quit_. The result is 0, or 1 if the screenshot
// fails, or what ShowError returns after a start failure.
int Frontend::Run(Driver& driver, int frames) {
    for (int n = 0; (frames < 0 || n < frames) && !quit_; ++n) {
        const std::uint64_t start = SDL_GetPerformanceCounter();
        Frame(driver);
        const std::string& failure = driver.service<ApplicationService>().StartFailure();
        if (!failure.empty()) {
            // The error screen gets the frames that remain: with 120 asked for and a failure in
            // the first, n is 0 and 119 are left. At least one is drawn, so a requested
            // screenshot, taken by the nested Run, shows the message.
            const int rest = frames < 0 ? -1 : std::max(1, frames - n - 1);
            return ShowError("The game cannot start", failure, kStartFailureStatus, rest);
        }
        if (window_) {
            int fps = driver.service<ApplicationService>().TargetFrameRate();
            if (fps <= 0) {
                fps = kDefaultFrameRate;
            }
            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) /
                                 SDL_GetPerformanceFrequency();
            const double wait = 1.0 / fps - spent;
            // At 60 frames per second a frame has about 16.7 ms; if 5 ms are spent, 11.7 remain
            // and the cast makes that a delay of 11. A frame that is already late does not wait.
            if (wait > 0.0005) {
                SDL_Delay(static_cast<Uint32>(wait * 1000.0));
            }
        }
    }
    if (!options_.screenshot.empty()) {
        std::string error;
        if (!SaveScreenshot(options_.screenshot, error)) {
            Debug::LogError(error);
            return 1;
        }
    }
    return 0;
}

// Shows the message in a driver of its own, so nothing depends on the state of the game that
// failed. The inner block ends that driver's life before the earlier one is made current again.
int Frontend::ShowError(const std::string& title, const std::string& message, int status,
                        int frames) {
    Driver* before = Driver::Current();
    int result = 0;
    {
        Driver screen;
        Attach(screen);
        const bool windowed = window_ != nullptr;
        SceneManager::RegisterScene("Error",
                                    [&](Scene) { BuildErrorScreen(title, message, windowed); });
        SceneManager::LoadScene("Error");
        // An earlier quit request would otherwise end the loop in Run before the message is drawn.
        quit_ = false;
        result = Run(screen, frames < 0 ? -1 : std::max(1, frames));
        // driver_ points to the local driver, so it has to be cleared before the block ends.
        Detach();
    }
    if (before)
        before->MakeCurrent();
    // A failure while showing the screen, such as a screenshot that could not be saved, takes
    // precedence over the given status.
    return result != 0 ? result : status;
}

bool Frontend::SaveScreenshot(const std::string& path, std::string& error) {
    if (!renderer_) {
        error = "screenshot: nothing is drawn yet";
        return false;
    }
    // SDL batches draw calls, so they are carried out before the pixels are used.
    SDL_RenderFlush(renderer_);
    // Offscreen, the surface already holds the picture. With a window the pixels are read back
    // into a copy, and owned marks what has to be freed here.
    SDL_Surface* shot = surface_;
    SDL_Surface* owned = nullptr;
    if (!shot) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        owned = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!owned || SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                           owned->pixels, owned->pitch) != 0) {
            error = std::string("screenshot: cannot read the window: ") + SDL_GetError();
            // SDL_FreeSurface accepts null, so one call covers both a failed allocation and a
            // failed read, and the call after encoding is harmless offscreen.
            SDL_FreeSurface(owned);
            return false;
        }
        shot = owned;
    }
    std::vector<std::uint8_t> png;
    const bool encoded = EncodeSurfacePng(shot, png);
    SDL_FreeSurface(owned);
    if (!encoded) {
        error = "screenshot: cannot encode the picture";
        return false;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Flushing pushes out the buffered bytes, so a full disk shows up here. A file that could not
    // be opened does too, since the stream stays in its failed state.
    if (!file.flush()) {
        error = "screenshot: cannot write " + path;
        return false;
    }
    return true;
}

// Returns the pixel as RGBA: an ARGB value of 0xFF112233 becomes 0x112233FF. Having no renderer, a
// failed read or a position outside the offscreen surface gives 0, the same value as a transparent
// black pixel.
std::uint32_t Frontend::ReadPixel(int x, int y) {
    if (!renderer_) {
        return 0;
    }
    SDL_RenderFlush(renderer_);
    Uint32 argb = 0;
    if (surface_) {
        if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) {
            return 0;
        }
        SDL_LockSurface(surface_);
        // The pitch counts bytes, so dividing by 4 gives the pixels per row, padding included.
        argb = static_cast<const Uint32*>(surface_->pixels)[y * (surface_->pitch / 4) + x];
        SDL_UnlockSurface(surface_);
    } else {
        SDL_Rect r{x, y, 1, 1};
        if (SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_ARGB8888, &argb, 4) != 0) {
            return 0;
        }
    }
    // ARGB to RGBA.
    return (argb << 8) | (argb >> 24);
}

} // namespace engine::sdl
