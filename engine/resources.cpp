#include "engine/resources.h"

#include "engine/log.h"

namespace engine {

SpritePtr Resources::LoadSprite(const std::string& path) {
    if (auto it = cache_.find(path); it != cache_.end()) return it->second;
    if (!decoder_ || path.empty() || undecodable_.count(path)) return nullptr;
    // Resource paths are relative names from the scene data; never leave the resource folder.
    const std::filesystem::path rel(path);
    if (rel.is_absolute()) return nullptr;
    for (const auto& part : rel)
        if (part == "..") return nullptr;
    auto file = root_ / rel;
    file += ".png";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
    std::string why;
    auto picture = decoder_(file, &why);
    if (!picture) {
        undecodable_.insert(path);
        Log::Warning("Picture " + file.string() + " cannot be shown: " + (why.empty() ? "it does not decode" : why));
        return nullptr;
    }
    auto pic = std::make_shared<const Picture>(std::move(*picture));
    auto sprite = Sprite::FromPicture(rel.filename().string(), pic, {0, 0, pic->width(), pic->height()},
                                      {0.5f, 0.5f});
    cache_[path] = sprite;
    return sprite;
}

void Resources::Release(const std::string& path) { cache_.erase(path); }

}  // namespace engine
