#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "wardrobe/looks.h"

// A saved look as a short line of text to pass on: "MODAVEL1:<name>:<item>,<item>,...:<check>". It names items,
// never places, so a code still reads when the item list has grown; the name is percent-encoded (the code is
// plain ASCII with no separator inside a part) and <check> is eight hex digits of a hash of everything before
// it, so a damaged code is told apart from a look.
namespace look_code {

constexpr std::string_view kPrefix = "MODAVEL1:";
// Far more than any look needs (one item per category): anything longer is refused unread.
constexpr std::size_t kMaxChars = 1024;
constexpr std::size_t kMaxItems = 32;
constexpr const char* kUnnamed = "Shared look";

std::string Encode(const SavedLook& look);

// The look a code holds (blanks around it are ignored; an empty name reads as kUnnamed), or nullopt with a line
// for the player saying why it is refused: foreign text, a code of a newer game, too long, damaged.
std::optional<SavedLook> Decode(std::string_view code, std::string* why);

// Whether `id` has the form of an item name: a category of lower-case letters, digits and '-', '_', a number.
bool IsItemName(std::string_view id);

}  // namespace look_code
