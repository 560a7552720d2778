#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/picture.h"

// Outfits the player saved under a name, kept in "Looks.json" beside the save file. The backdrop is never part
// of a look: the level chooses it.
struct SavedLook {
    std::string name;
    std::vector<std::string> items;  // item ids, back to front
    friend bool operator==(const SavedLook&, const SavedLook&) = default;
};

class LooksStore {
public:
    static constexpr std::size_t kMaxLooks = 12;
    static constexpr std::size_t kMaxNameChars = 24;

    static std::filesystem::path LooksPath();

    // Reads the file. No file: no looks. A file that cannot be used (unreadable, empty, no JSON, not an object)
    // is logged and kept aside as "Looks.json.broken-<time>"; where that fails too, nothing is written this run,
    // so it is never replaced.
    void Load();
    // Writes every look the durable way; false (and logged) when it could not be written.
    bool Save();

    // The name as stored: blanks trimmed; nullopt with the reason when it is empty or too long.
    static std::optional<std::string> CleanName(const std::string& typed, std::string* why);
    static std::size_t CountChars(const std::string& utf8);

    // Saves `items` under `name` (trimmed), replacing a look of the same name; false with the reason when the
    // name is refused or all twelve places are taken.
    bool Put(const std::string& name, std::vector<std::string> items, std::string* why);
    bool Remove(std::size_t index);

    const std::vector<SavedLook>& looks() const { return looks_; }
    bool writable() const { return writable_; }

private:
    std::vector<SavedLook> looks_;
    bool writable_ = true;
};

// A small portrait: the layers (whole figure canvases of one size, back to front) scaled down to `width` x
// `height` by averaging and laid over each other.
engine::Picture ComposePortrait(const std::vector<const engine::Picture*>& layers, int width, int height);
