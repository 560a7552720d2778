#include "engine/resources.h"

#include <algorithm>

#include "engine/log.h"

namespace engine {

namespace {
std::size_t PixelBytes(const Sprite& s) {
    return s.picture ? static_cast<std::size_t>(s.picture->width()) *
                           static_cast<std::size_t>(s.picture->height()) * sizeof(Color)
                     : 0;
}
}  // namespace

void Resources::SetRoot(std::filesystem::path root) {
    root_ = std::move(root);
    ReleaseAll();
    undecodable_.clear();
}

SpritePtr Resources::LoadSprite(const std::string& path) {
    if (auto it = cache_.find(path); it != cache_.end()) {
        if (auto sprite = it->second.lock()) {
            Touch(path, sprite);
            return sprite;
        }
    }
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
        Log::Warning("Picture " + file.string() +
                     " cannot be shown: " + (why.empty() ? "it does not decode" : why));
        return nullptr;
    }
    auto pic = std::make_shared<const Picture>(std::move(*picture));
    auto sprite =
        Sprite::FromPicture(rel.filename().string(), pic, {0, 0, pic->width(), pic->height()}, {0.5f, 0.5f});
    DropExpired();
    cache_[path] = sprite;
    Touch(path, sprite);
    return sprite;
}

void Resources::Touch(const std::string& path, const SpritePtr& sprite) {
    if (auto it =
            std::find_if(recent_.begin(), recent_.end(), [&](const Recent& r) { return r.path == path; });
        it != recent_.end()) {
        recent_.splice(recent_.begin(), recent_, it);
        return;
    }
    const std::size_t bytes = PixelBytes(*sprite);
    if (bytes > kRecentBytes) return;
    recent_.push_front({path, sprite});
    recentBytes_ += bytes;
    while (recent_.size() > kRecentCount || recentBytes_ > kRecentBytes) {
        recentBytes_ -= PixelBytes(*recent_.back().sprite);
        recent_.pop_back();
    }
}

void Resources::DropExpired() {
    std::erase_if(cache_, [](const auto& entry) { return entry.second.expired(); });
}

void Resources::Release(const std::string& path) {
    // A sprite still held elsewhere stays findable, so loading it again never makes a second copy.
    if (auto it = cache_.find(path); it != cache_.end() && it->second.expired()) cache_.erase(it);
    if (auto it =
            std::find_if(recent_.begin(), recent_.end(), [&](const Recent& r) { return r.path == path; });
        it != recent_.end()) {
        recentBytes_ -= PixelBytes(*it->sprite);
        recent_.erase(it);
    }
}

void Resources::ReleaseAll() {
    cache_.clear();
    recent_.clear();
    recentBytes_ = 0;
}

bool Resources::IsLoaded(const std::string& path) const {
    auto it = cache_.find(path);
    return it != cache_.end() && !it->second.expired();
}

std::size_t Resources::LoadedCount() const {
    return static_cast<std::size_t>(std::count_if(cache_.begin(), cache_.end(),
                                                  [](const auto& entry) { return !entry.second.expired(); }));
}

std::size_t Resources::LoadedBytes() const {
    std::size_t bytes = 0;
    for (const auto& [path, weak] : cache_)
        if (auto sprite = weak.lock()) bytes += PixelBytes(*sprite);
    return bytes;
}

}  // namespace engine
