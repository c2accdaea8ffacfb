#pragma once
#include "engine/render/RenderList.h"
#include "engine/sdl/Letterbox.h"
#include "engine/ui/UiDrawList.h"

#include <array>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;

namespace engine::sdl {

class TextureBank;

// Draws one frame: black bars, then each camera's pass, then the interface, into the game
// area. Everything arrives in game screen pixels (origin bottom-left) and is mapped into the
// letterbox.
class Painter {
public:
    // The text caret of the focused input field, drawn after that field's text.
    struct Caret {
        const GameObject* textObject = nullptr;
        bool visible = false;
    };

    Painter(SDL_Renderer* renderer, TextureBank& bank) : renderer_(renderer), bank_(bank) {}
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    void Paint(const Letterbox& box, Vector2 screenSize, const std::vector<CameraPass>& passes,
               const std::vector<UiDrawItem>& ui, const Caret& caret);

    // A quad's frame in output pixels: the top-left corner, unit axes along its top and left
    // edges, and its size.
    struct Frame {
        Vector2 origin, ex, ey;
        float width = 0, height = 0;
        bool mirrored = false; // the axes are a reflection
        bool skewed = false;   // the axes are not perpendicular
        float angle = 0;       // degrees clockwise on the output (SDL's sense)
    };
    static Frame FrameOf(const std::array<Vector2, 4>& outputCorners);

private:
    Vector2 ToOutput(Vector2 screen) const;
    std::array<Vector2, 4> ToOutput(const std::array<Vector2, 4>& corners) const;
    void SetClip(const Rect* screenClip);
    void DrawPass(std::size_t slot, const CameraPass& pass);
    void FillScreenRect(const Rect& rect, Color color);
    // A mesh pass's picture as one streaming texture (one per pass slot, kept between frames).
    void DrawMeshFrame(std::size_t slot, const MeshFrame& frame, bool opaque);
    void DrawUi(const UiDrawItem& item, const Caret& caret);
    // A texture piece: `src` in texture pixels (null: all), `x, y, w, h` in the frame's local
    // pixels (y down from the top-left corner).
    void DrawPiece(SDL_Texture* tex, const SDL_Rect* src, const Frame& f, float x, float y, float w,
                   float h, Color c, bool flipX, bool flipY);
    void FillFrame(const Frame& f, const std::array<Vector2, 4>& outCorners, Color c);
    void DrawSprite(const std::string& sprite, const std::array<Vector2, 4>& corners, Color c,
                    bool flipX, bool flipY, bool sliced, float borderScale,
                    const std::vector<Vector2>* fill);
    void DrawText(const TextLayoutResult& text, float textScale,
                  const std::array<Vector2, 4>& corners, Color c, const Caret* caret);
    void DrawTriangles(SDL_Texture* tex, const std::array<Vector2, 4>& outCorners,
                       const std::vector<Vector2>& uv, Color c);

    SDL_Renderer* renderer_;
    TextureBank& bank_;
    Letterbox box_;
    Vector2 screen_{1, 1};
    float kx_ = 1, ky_ = 1;
    struct FrameTexture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
    };
    std::vector<FrameTexture> frames_;
};

} // namespace engine::sdl
