/*
 * Turns the runs of a Text command into lines of textures and icons and draws them. Draw settles
 * on a whole pixel size and looks the block up by a key made of what shapes its layout; on a miss,
 * Layout splits the runs into tokens, fills the lines and renders each stretch of text. Pieces are
 * kept in device pixels and scaled back to local units at drawing time, so one block serves the
 * same text wherever it moves. The list of blocks and its index must change together, since the
 * index holds iterators into the list.
 */
#include "engine/sdl/text_painter.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/sdl/fonts.h"

namespace engine::sdl {

namespace {

constexpr std::size_t kMaxFonts = 16;

// `icon` is an index into the command's runs. `spaceBefore` tells words parted by whitespace from
// words that merely sit in neighbouring runs.
struct Token {
    enum class Kind { Word, Icon, Break } kind = Kind::Word;
    std::string text;
    int icon = -1;
    bool spaceBefore = false;
};

// A word ends with its run, but a pending space carries over to the next one: "Hello " then
// "world" gives `world` a space before it, while "x" then "2" gives two words that are drawn
// joined. A run's icon comes before its text.
std::vector<Token> Tokenize(const std::vector<TextRun>& runs) {
    std::vector<Token> out;
    bool pendingSpace = false;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const auto& run = runs[i];
        if (run.icon) {
            out.push_back({Token::Kind::Icon, {}, static_cast<int>(i), pendingSpace});
            pendingSpace = false;
        }
        std::string word;
        bool wordSpace = false;
        const auto flush = [&] {
            if (word.empty()) return;
            out.push_back({Token::Kind::Word, std::move(word), -1, wordSpace});
            // A moved-from string has unspecified contents, so it is emptied before the next word
            // collects in it.
            word.clear();
        };
        for (char ch : run.text) {
            if (ch == ' ' || ch == '\t' || ch == '\r') {
                flush();
                pendingSpace = true;
            } else if (ch == '\n') {
                flush();
                out.push_back({Token::Kind::Break, {}, -1, false});
                pendingSpace = false;
            } else {
                if (word.empty()) {
                    wordSpace = pendingSpace;
                    pendingSpace = false;
                }
                word += ch;
            }
        }
        flush();
    }
    return out;
}

// Zero for empty text and when SDL_ttf cannot measure it.
int TextWidth(TTF_Font* font, const std::string& text) {
    int w = 0, h = 0;
    if (text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Alpha is left out because Draw applies it, so a fading label keeps its block. The separators
// keep the runs "a", "b" from sharing a key with the single run "ab".
std::string BlockKey(const DrawCommand& cmd, int pixelSize, float wrapWidth) {
    std::string key;
    for (const auto& run : cmd.runs) {
        key += run.text;
        key += '\x1f';
        if (run.icon) key += std::to_string(run.icon->id);
        key += '\x1e';
    }
    const auto c = cmd.style.color;
    key += std::to_string(pixelSize) + (cmd.style.bold ? "b" : "r") + std::to_string(c.r) + "," +
           std::to_string(c.g) + "," + std::to_string(c.b) + "/" + std::to_string(std::lround(wrapWidth)) + "/" +
           std::to_string(static_cast<int>(cmd.style.align));
    return key;
}

}  // namespace

TextPainter::Block::~Block() {
    for (auto& p : pieces)
        if (p.texture) SDL_DestroyTexture(p.texture);
}

// At least one block is kept because Draw goes on using the block it has just added after trimming
// the cache. When `files.regular` is empty the system fonts replace both files, a given bold
// included.
TextPainter::TextPainter(SDL_Renderer* renderer, FontFiles files, std::size_t maxBlocks)
    : renderer_(renderer),
      files_(files.regular.empty() ? SystemFonts() : std::move(files)),
      maxBlocks_(std::max<std::size_t>(maxBlocks, 1)) {
    ttfStarted_ = TTF_Init() == 0;
    if (!ttfStarted_) Log::Error(std::string("SDL_ttf failed to start: ") + TTF_GetError());
}

// Fonts have to be closed while SDL_ttf is still running, so TTF_Quit comes last.
TextPainter::~TextPainter() {
    index_.clear();
    blocks_.clear();
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
    fonts_.clear();
    // TTF_Init counts its callers; this balances ours only.
    if (ttfStarted_) TTF_Quit();
}

bool TextPainter::FontsLoaded() const {
    std::error_code ec;
    return std::filesystem::is_regular_file(files_.regular, ec);
}

// Opens each size and weight once. The pointer lasts until a later call finds the cache full and
// closes every font, so use it before asking for another; laid-out blocks hold textures, not
// fonts, and outlive that. A failed open is tried again at the next call but logged only once.
TTF_Font* TextPainter::Font(int pixelSize, bool bold) {
    const auto key = std::make_pair(pixelSize, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    if (fonts_.size() >= kMaxFonts) {
        // Sizes change with scale tweens; drop them all rather than keep every size ever seen.
        for (auto& [k, f] : fonts_) TTF_CloseFont(f);
        fonts_.clear();
    }
    std::error_code ec;
    const bool ownBold = bold && !files_.bold.empty() && files_.bold != files_.regular &&
                         std::filesystem::is_regular_file(files_.bold, ec);
    const auto& file = ownBold ? files_.bold : files_.regular;
    // SDL_ttf opens with a blocking open: anything but a regular file (a pipe) is refused first.
    const bool regular = std::filesystem::is_regular_file(file, ec);
    TTF_Font* font = regular ? TTF_OpenFont(file.string().c_str(), pixelSize) : nullptr;
    if (!font) {
        if (!warned_)
            Log::Error(file.empty() ? std::string("no font found through fontconfig; text is not drawn")
                                    : "cannot open font " + file.string() + ": " +
                                          (regular ? std::string(TTF_GetError()) : "it is not a regular file") +
                                          "; text is not drawn");
        warned_ = true;
        return nullptr;
    }
    // The style sticks to the open font, which is why bold has its own cache entry even when both
    // weights come from one file.
    if (bold && !ownBold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    fonts_[key] = font;
    return font;
}

// Rendered opaque, with the alpha left to Draw. Null for an empty line or a failure; otherwise the
// caller owns the texture.
SDL_Texture* TextPainter::RenderLine(TTF_Font* font, const std::string& line, Color color) {
    if (line.empty()) return nullptr;
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{color.r, color.g, color.b, 255});
    if (!surface) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

// Fills lines greedily. Neighbouring words on a line form one item, measured as a whole: in a box
// of 100, "Hello" at 40 and "Hello big" at 70 fit, "Hello big world" at 115 does not, so "world"
// starts the next line at x 0.
TextPainter::BlockPtr TextPainter::Layout(const DrawCommand& cmd, int pixelSize, float wrapWidth) {
    TTF_Font* font = Font(pixelSize, cmd.style.bold);
    if (!font) return nullptr;
    const float lineHeight = static_cast<float>(TTF_FontHeight(font));
    const float lineSkip = static_cast<float>(TTF_FontLineSkip(font));
    const float spaceWidth = static_cast<float>(TextWidth(font, " "));

    struct Item {
        std::string text;
        int icon = -1;
        float x = 0, w = 0;
    };
    // Starting with one line keeps `lines.size() - 1` and the search for the widest line valid for
    // text without words.
    std::vector<std::vector<Item>> lines(1);
    std::vector<float> widths(1, 0.0f);

    const auto newLine = [&] {
        lines.emplace_back();
        widths.push_back(0);
    };
    for (const auto& tok : Tokenize(cmd.runs)) {
        // Both references may dangle once newLine grows the vectors, so the branches that call it
        // go through back() afterwards.
        auto& line = lines.back();
        float& width = widths.back();
        if (tok.kind == Token::Kind::Break) {
            newLine();
            continue;
        }
        const bool space = tok.spaceBefore && !line.empty();
        if (tok.kind == Token::Kind::Icon) {
            const auto& icon = cmd.runs[static_cast<std::size_t>(tok.icon)].icon;
            // An icon is as tall as the line: 64x32 on a line of 20 becomes 40 wide.
            const float aspect = icon->height() > 0 ? static_cast<float>(icon->width()) / static_cast<float>(icon->height()) : 1.0f;
            const float w = lineHeight * aspect;
            const float gap = space ? spaceWidth : 0;
            if (wrapWidth > 0 && !line.empty() && width + gap + w > wrapWidth) {
                newLine();
                lines.back().push_back({{}, tok.icon, 0, w});
                widths.back() = w;
                continue;
            }
            line.push_back({{}, tok.icon, width + gap, w});
            width += gap + w;
            continue;
        }
        // After an icon the text starts a new item, and the space between them becomes that item's
        // first character.
        const bool extend = !line.empty() && line.back().icon < 0;
        const std::string candidate = (extend ? line.back().text : std::string{}) + (space ? " " : "") + tok.text;
        const float cw = static_cast<float>(TextWidth(font, candidate));
        const float start = extend ? line.back().x : width;
        // A word wider than the box stays whole on its own line and overflows; without the
        // empty-line test it would leave a blank line above it.
        if (wrapWidth > 0 && !line.empty() && start + cw > wrapWidth) {
            newLine();
            lines.back().push_back({tok.text, -1, 0, static_cast<float>(TextWidth(font, tok.text))});
            widths.back() = lines.back().back().w;
            continue;
        }
        if (extend) {
            line.back().text = candidate;
            line.back().w = cw;
        } else {
            line.push_back({candidate, -1, width, cw});
        }
        width = start + cw;
    }

    auto block = std::make_unique<Block>();
    const float boxWidth = wrapWidth > 0 ? wrapWidth : *std::max_element(widths.begin(), widths.end());
    block->width = boxWidth;
    // Three lines with a skip of 22 and a height of 20 make 2 * 22 + 20 = 64.
    block->height = static_cast<float>(lines.size() - 1) * lineSkip + lineHeight;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        float offset = 0;
        if (cmd.style.align == TextAlign::Center) offset = (boxWidth - widths[i]) / 2;
        if (cmd.style.align == TextAlign::Right) offset = boxWidth - widths[i];
        const float y = static_cast<float>(i) * lineSkip;
        for (auto& item : lines[i]) {
            Piece p;
            p.icon = item.icon;
            p.x = std::round(offset + item.x);
            p.y = y;
            p.h = lineHeight;
            p.w = item.w;
            if (item.icon < 0) {
                p.texture = RenderLine(font, item.text, cmd.style.color);
                if (!p.texture) continue;
                int tw = 0, th = 0;
                SDL_QueryTexture(p.texture, nullptr, nullptr, &tw, &th);
                // The texture's own size replaces the measured one, so the glyphs are not
                // stretched.
                p.w = static_cast<float>(tw);
                p.h = static_cast<float>(th);
            }
            block->pieces.push_back(p);
        }
    }
    return block;
}

void TextPainter::Draw(const DrawCommand& cmd, float pixelsPerUnit, const TextureDrawer& drawTexture,
                       const IconDrawer& drawIcon) {
    if (cmd.runs.empty() || cmd.style.fontSize <= 0) return;
    const int alpha = cmd.style.color.a * cmd.color.a / 255;
    if (alpha == 0) return;
    const float unitScale = pixelsPerUnit * cmd.transform.ScaleY();
    const int pixelSize = static_cast<int>(std::lround(cmd.style.fontSize * unitScale));
    // From here both the font size and k are above zero, so the divisions by them hold.
    if (pixelSize < 1) return;
    // Device pixels per local unit, after rounding the font size.
    const float k = static_cast<float>(pixelSize) / cmd.style.fontSize;
    const float wrapWidth = cmd.rect.w > 0 ? cmd.rect.w * k : 0;

    const std::string key = BlockKey(cmd, pixelSize, wrapWidth);
    Block* block = nullptr;
    if (auto it = index_.find(key); it != index_.end()) {
        // splice moves the node without invalidating its iterator, so the index entry stays right.
        blocks_.splice(blocks_.begin(), blocks_, it->second);
        block = it->second->second.get();
    } else {
        auto made = Layout(cmd, pixelSize, wrapWidth);
        if (!made) return;
        block = made.get();
        blocks_.emplace_front(key, std::move(made));
        index_[key] = blocks_.begin();
        while (blocks_.size() > maxBlocks_) {
            index_.erase(blocks_.back().first);
            blocks_.pop_back();
        }
    }

    // The block is centred in the rect both ways. In a rect of width 0 it is centred on rect.x,
    // and the alignment only places its lines against each other.
    const float left = cmd.rect.x + (cmd.rect.w - block->width / k) / 2;
    const float top = cmd.rect.y + (cmd.rect.h - block->height / k) / 2;
    for (const auto& p : block->pieces) {
        const Rect r{left + p.x / k, top + p.y / k, p.w / k, p.h / k};
        if (p.texture) {
            drawTexture(p.texture, cmd.transform, r, static_cast<std::uint8_t>(alpha));
        } else if (p.icon >= 0) {
            // The key lists icon ids run by run, so an index stored in a cached block fits this
            // command's runs too. White leaves the icon's colours as they are.
            drawIcon(cmd.runs[static_cast<std::size_t>(p.icon)].icon, cmd.transform, r,
                     Color{255, 255, 255, static_cast<std::uint8_t>(alpha)});
        }
    }
}

}  // namespace engine::sdl
