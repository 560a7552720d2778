#include "engine/sdl/fonts.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace engine::sdl {

namespace {

// The first scalable font file of fontconfig's ranking for the pattern, or empty.
std::filesystem::path Best(FcConfig* config, const std::string& pattern) {
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> p(
        FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str())), FcPatternDestroy);
    if (!p) return {};
    FcConfigSubstitute(config, p.get(), FcMatchPattern);
    FcDefaultSubstitute(p.get());
    FcResult result = FcResultNoMatch;
    std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> set(FcFontSort(config, p.get(), FcTrue, nullptr, &result),
                                                                FcFontSetDestroy);
    if (!set) return {};
    for (int i = 0; i < set->nfont; ++i) {
        FcBool scalable = FcFalse;
        FcChar8* file = nullptr;
        // Bitmap fonts come in fixed sizes; text is drawn at whatever size it shows.
        if (FcPatternGetBool(set->fonts[i], FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable) continue;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file) continue;
        std::error_code ec;
        const std::filesystem::path path(reinterpret_cast<const char*>(file));
        if (std::filesystem::is_regular_file(path, ec)) return path;
    }
    return {};
}

}  // namespace

FontFiles FindFonts(const std::string& families) {
    FontFiles files{{}, {}};
    // A configuration of our own, dropped afterwards: nothing of fontconfig stays behind for the run.
    std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)> config(FcInitLoadConfigAndFonts(), FcConfigDestroy);
    if (!config) return files;
    files.regular = Best(config.get(), families + ":weight=regular:slant=roman");
    if (files.regular.empty()) return files;
    const auto bold = Best(config.get(), families + ":weight=bold:slant=roman");
    // Fontconfig falls back to the regular face when there is no bold one; the renderer emboldens that itself.
    if (bold != files.regular) files.bold = bold;
    return files;
}

const FontFiles& SystemFonts() {
    static const FontFiles found = FindFonts();
    return found;
}

}  // namespace engine::sdl
