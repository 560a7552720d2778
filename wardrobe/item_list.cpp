/*
 * Turns the item list's text into the names the catalogue is built from. Read loads the file under
 * a size cap and hands its text to Parse, which cuts it into lines, drops unusable ones and keeps
 * the rest in file order, duplicates included.
 */
#include "wardrobe/item_list.h"

#include <algorithm>
#include <string_view>

#include "engine/files.h"
#include "engine/log.h"
#include "wardrobe/game_manager.h"

namespace Log = engine::Log;

std::vector<std::string> ItemList::Parse(const std::string& text, const std::string& source) {
    std::vector<std::string> names;
    std::size_t longNames = 0, unknown = 0;
    const auto known = [](std::string_view category) {
        return std::any_of(GameManager::categoriesOrder.begin(), GameManager::categoriesOrder.end(),
                           [&](const char* c) { return category == c; });
    };
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + at, end - at);
        // Steps past the newline; after a last line without one this exceeds the size, which ends
        // the loop.
        at = end + 1;
        // Goes before the empty and length checks, so a CRLF blank line counts as empty and the
        // "\r" never counts towards the 64 bytes.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        if (line.size() > kMaxNameBytes) {
            ++longNames;
            continue;
        }
        // Without a "_" find gives npos, so the whole line is compared as the category.
        if (!known(line.substr(0, line.find('_')))) {
            ++unknown;
            continue;
        }
        names.emplace_back(line);
    }
    if (longNames || unknown)
        Log::Warning("The item list " + source + ": skipped " + std::to_string(longNames) + " names longer than " +
                     std::to_string(kMaxNameBytes) + " characters and " + std::to_string(unknown) +
                     " of no known category");
    return names;
}

std::vector<std::string> ItemList::Read(const std::filesystem::path& file) {
    const auto read = engine::Files::Read(file, kMaxBytes);
    if (!read.text) {
        // A missing file yields an empty list silently; other failures are logged.
        if (!read.missing)
            Log::Error("The item list " + file.filename().string() + " cannot be used: " +
                       (read.tooLarge ? "it is larger than " + std::to_string(kMaxBytes >> 20) + " MiB" : read.error));
        return {};
    }
    return Parse(*read.text, file.filename().string());
}
