/*
 * Turns label strings into text draw commands. A plain label goes out as a single run, while a
 * rich one is first split into text and inline icons, with the result cached beside copies of the
 * string and icon list it came from. Both fill the rest of the command through the same helper,
 * which takes the rect and transform from the object and the alpha from the draw context.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/object.h"
#include "engine/ui/canvas.h"

namespace engine::ui {

namespace {

// Joins the piece to a text run before it, so a tag kept as text does not break its sentence into
// several runs. After an icon a new run starts.
void AppendText(std::vector<TextRun>& runs, std::string_view piece) {
    if (piece.empty()) return;
    if (!runs.empty() && !runs.back().icon) {
        runs.back().text += piece;
        return;
    }
    runs.push_back({std::string(piece), nullptr});
}

// The casts matter: std::isspace is undefined for negative values, which bytes of UTF-8 text can
// be where char is signed.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// The icon index of a tag body such as "sprite=2" or "sprite index=2", or -1.
int SpriteIndex(std::string_view body) {
    body = Trim(body);
    constexpr std::string_view kSprite = "sprite";
    if (body.substr(0, kSprite.size()) != kSprite) return -1;
    body.remove_prefix(kSprite.size());
    body = Trim(body);
    constexpr std::string_view kIndex = "index";
    if (body.substr(0, kIndex.size()) == kIndex) body = Trim(body.substr(kIndex.size()));
    if (body.empty() || body.front() != '=') return -1;
    body = Trim(body.substr(1));
    // Quotes are optional, as in sprite="2". The size check keeps a lone quote from counting as
    // both ends.
    if (body.size() >= 2 && body.front() == '"' && body.back() == '"') body = body.substr(1, body.size() - 2);
    int n = -1;
    const auto [end, err] = std::from_chars(body.data(), body.data() + body.size(), n);
    // The whole body has to be the number: "2x" parses as 2 but stops before the x and gives -1,
    // as does a number too large for int.
    if (err != std::errc{} || end != body.data() + body.size() || n < 0) return -1;
    return n;
}

DrawCommand TextCommand(const Object& o, const TextStyle& style, float alpha) {
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Text;
    cmd.transform = o.LocalToWorld();
    cmd.rect = LocalRect(o);
    cmd.style = style;
    cmd.color = WithAlpha({255, 255, 255, 255}, alpha);
    return cmd;
}

}  // namespace

// Each pass consumes the text up to a tag's end, or up to a later '<'. With one sprite,
// "a<b<sprite=0>c" first yields "a<b", then the icon, then "c".
std::vector<TextRun> ParseRichText(std::string_view text, const std::vector<SpritePtr>& sprites) {
    std::vector<TextRun> runs;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto open = text.find('<', pos);
        if (open == std::string_view::npos) break;
        const auto close = text.find('>', open + 1);
        if (close == std::string_view::npos) break;
        // When there is no inner '<', find returns npos, the largest value, and the test fails as
        // it should.
        if (const auto inner = text.find('<', open + 1); inner < close) {
            // A lone '<' before a real tag is plain text.
            AppendText(runs, text.substr(pos, inner - pos));
            pos = inner;
            continue;
        }
        const int index = SpriteIndex(text.substr(open + 1, close - open - 1));
        if (index >= 0 && static_cast<std::size_t>(index) < sprites.size() && sprites[index]) {
            AppendText(runs, text.substr(pos, open - pos));
            runs.push_back({{}, sprites[index]});
        } else {
            AppendText(runs, text.substr(pos, close + 1 - pos));
        }
        pos = close + 1;
    }
    // Takes what follows the last closed tag, including a '<' that is never closed.
    AppendText(runs, text.substr(std::min(pos, text.size())));
    return runs;
}

void Text::Awake() { InstallUi(Engine::Get()); }

void Text::Draw(DrawList& out, const DrawContext& ctx) const {
    if (text.empty()) return;
    DrawCommand cmd = TextCommand(object(), style, ctx.alpha);
    cmd.runs.push_back({text, nullptr});
    out.commands.push_back(std::move(cmd));
}

void RichText::Awake() { InstallUi(Engine::Get()); }

const std::vector<TextRun>& RichText::runs() const {
    if (!parsed_ || parsedText_ != text || parsedSprites_ != spriteAsset) {
        runs_ = ParseRichText(text, spriteAsset);
        parsedText_ = text;
        parsedSprites_ = spriteAsset;
        parsed_ = true;
    }
    return runs_;
}

void RichText::Draw(DrawList& out, const DrawContext& ctx) const {
    if (runs().empty()) return;
    DrawCommand cmd = TextCommand(object(), style, ctx.alpha);
    // A copy, so the cached runs stay in place for the next draw.
    cmd.runs = runs();
    // Inline icons loaded by name decode on their first draw.
    for (const auto& run : cmd.runs)
        if (run.icon) run.icon->Prepare();
    out.commands.push_back(std::move(cmd));
}

}  // namespace engine::ui
