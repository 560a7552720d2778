#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/draw_list.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine::sdl {

// Font files for text; an empty `regular` means the system's text fonts, found through fontconfig
// (`SystemFonts()`, engine/sdl/fonts.h). An empty `bold`, or the regular file again, is emboldened.
struct FontFiles {
    std::filesystem::path regular;
    std::filesystem::path bold;
};

// Lays out and draws Text commands with SDL2_ttf: wrapping to the rect's width, alignment, inline icons a
// line high. Laid-out blocks are cached with their textures (least recently used go first), so a label that
// does not change costs no rasterizing.
class TextPainter {
public:
    // Draws one icon of a block: the sprite into a rect in the command's local units.
    using IconDrawer = std::function<void(const SpritePtr&, const Affine&, Rect, Color)>;
    // Draws a texture into a rect in local units under a transform, with an alpha.
    using TextureDrawer = std::function<void(SDL_Texture*, const Affine&, Rect, std::uint8_t alpha)>;

    TextPainter(SDL_Renderer* renderer, FontFiles files, std::size_t maxBlocks = 512);
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    // `pixelsPerUnit`: device pixels per canvas unit, so glyphs are drawn at the size they show.
    void Draw(const DrawCommand& text, float pixelsPerUnit, const TextureDrawer& drawTexture,
              const IconDrawer& drawIcon);

    std::size_t CachedBlocks() const { return blocks_.size(); }
    bool FontsLoaded() const;

private:
    struct Piece {
        SDL_Texture* texture = nullptr;  // owned by the block
        int icon = -1;                   // index into the command's runs
        float x = 0, y = 0, w = 0, h = 0;  // device pixels from the block's top left
    };
    struct Block {
        std::vector<Piece> pieces;
        float width = 0, height = 0;
        ~Block();
    };
    using BlockPtr = std::unique_ptr<Block>;

    TTF_Font* Font(int pixelSize, bool bold);
    BlockPtr Layout(const DrawCommand& text, int pixelSize, float wrapWidth);
    SDL_Texture* RenderLine(TTF_Font* font, const std::string& line, Color color);

    SDL_Renderer* renderer_;
    FontFiles files_;
    std::size_t maxBlocks_;
    bool warned_ = false;
    bool ttfStarted_ = false;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    std::list<std::pair<std::string, BlockPtr>> blocks_;  // most recently used first
    std::unordered_map<std::string, decltype(blocks_)::iterator> index_;
};

}  // namespace engine::sdl
