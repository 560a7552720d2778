#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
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
    // No item name is longer (the item list refuses longer ones), so a longer id is no item.
    static constexpr std::size_t kMaxItemIdBytes = 64;

    static std::filesystem::path LooksPath();

    // The slot an item id goes to, or "" when the wardrobe has no such item (or it is never part of a look).
    using SlotOf = std::function<std::string(const std::string& id)>;

    // Reads the file (through the bounded data-file reader). No file: no looks. A file that cannot be used
    // (unreadable, too large or too deep, empty, no JSON, not an object, no list of looks) is logged and kept
    // aside as "Looks.json.broken-<time>"; where that fails too, nothing is written this run, so it is never
    // replaced. A look keeps at most one item per slot: repeated slots, unknown ids (by `slotOf`; without it,
    // the text before "_") and ids longer than any item are dropped with one warning, as are entries of the
    // wrong shape, and the file as it was is then kept beside (a copy) before anything is written over it.
    // Every look is kept, also past the twelve places the panel shows, so a write never drops one.
    void Load(const SlotOf& slotOf = {});
    // Writes every look the durable way; false (and logged) when it could not be written.
    bool Save();

    // The name as stored: blanks trimmed; nullopt with the reason when it is empty or too long.
    static std::optional<std::string> CleanName(const std::string& typed, std::string* why);
    static std::size_t CountChars(const std::string& utf8);

    // Saves `items` under `name` (trimmed), replacing a look of the same name; false with the reason when the
    // name is refused or all twelve places are taken (or more: a file may hold more than the panel shows).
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
