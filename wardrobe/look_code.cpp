/*
 * Turns a saved look into one line of text and back. Encode builds everything up to the last colon
 * and appends a hash of it; Decode tests length and prefix, compares the hash, then still
 * validates name and items one by one. Both directions share the hash, its eight-digit spelling
 * and the set of escaped characters, so changing one of these can make codes already handed out
 * unreadable.
 */
#include "wardrobe/look_code.h"

#include <cstdint>
#include <cstdio>

namespace look_code {

namespace {

// The multiplication is meant to wrap at 32 bits, which unsigned arithmetic guarantees. Reading
// the bytes as unsigned char gives the same hash whether plain char is signed or not.
std::uint32_t Hash(std::string_view text) {
    std::uint32_t h = 2166136261u;  // FNV-1a
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

// Nine bytes hold eight digits and the terminator. Small values are padded, so 0x2a becomes
// "0000002a", and Decode compares this text exactly: a check in capitals is refused.
std::string Hex8(std::uint32_t v) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(v));
    return buf;
}

// Colon, comma and percent sign must stay out of this set: Decode splits on the first two, and
// PercentDecode reads the third as an escape.
bool Plain(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~';
}

std::string PercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (Plain(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Refuses a byte PercentEncode would have escaped, and an escape cut short: in "%4" i + 2 equals
// the size, so no digit is read past the end.
std::optional<std::string> PercentDecode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '%') {
            if (i + 2 >= text.size()) return std::nullopt;
            const int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else if (Plain(c)) {
            out += static_cast<char>(c);
        } else {
            return std::nullopt;
        }
    }
    return out;
}

std::string_view TrimBlanks(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

// Splits at the last underscore, so "hair_long_12" is category "hair_long" and number 12; "_12"
// and "hair_" fail because one side is empty.
bool IsItemName(std::string_view id) {
    const auto underscore = id.rfind('_');
    if (underscore == std::string_view::npos || underscore == 0 || underscore + 1 >= id.size() || id.size() > 64)
        return false;
    for (std::size_t i = 0; i < underscore; ++i) {
        const char c = id[i];
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_')) return false;
    }
    for (std::size_t i = underscore + 1; i < id.size(); ++i)
        if (id[i] < '0' || id[i] > '9') return false;
    return true;
}

std::string Encode(const SavedLook& look) {
    std::string body(kPrefix);
    body += PercentEncode(look.name) + ":";
    for (std::size_t i = 0; i < look.items.size(); ++i) body += (i ? "," : "") + look.items[i];
    // The hash covers prefix, name and items but not the colon added here; Decode cuts its body at
    // the same spot.
    return body + ":" + Hex8(Hash(body));
}

std::optional<SavedLook> Decode(std::string_view code, std::string* why) {
    const auto refuse = [why](const std::string& text) -> std::optional<SavedLook> {
        if (why) *why = text;
        return std::nullopt;
    };
    code = TrimBlanks(code);
    if (code.empty()) return refuse("The clipboard holds no look code: copy one first");
    if (code.size() > kMaxChars) return refuse("That text is far too long to be a look code");
    if (code.size() > 8 && code.substr(0, 7) == "MODAVEL" && code[7] >= '2' && code[7] <= '9' && code[8] == ':')
        return refuse("That look code comes from a newer version of the game");
    if (code.substr(0, kPrefix.size()) != kPrefix) return refuse("That is not a look code");
    // The prefix has matched and ends in a colon, so one is always found. A code with no further
    // colon gives lastColon 8, below the prefix's 9 characters, and is refused as damaged.
    const auto lastColon = code.rfind(':');
    const std::string_view body = code.substr(0, lastColon);
    const std::string_view check = code.substr(lastColon + 1);
    if (lastColon < kPrefix.size() || check.size() != 8 || Hex8(Hash(body)) != check)
        return refuse("That look code is damaged: copy it again");
    // The check holds, so the parts are as Encode wrote them; still read them as outside text.
    const std::string_view rest = body.substr(kPrefix.size());
    const auto colon = rest.find(':');
    if (colon == std::string_view::npos) return refuse("That look code is damaged: copy it again");
    auto name = PercentDecode(rest.substr(0, colon));
    const std::string_view list = rest.substr(colon + 1);
    if (!name) return refuse("That look code is damaged: copy it again");
    SavedLook look;
    // A name no look could have (none, too long) gives way to the plain one.
    auto clean = LooksStore::CleanName(*name, nullptr);
    look.name = clean ? *clean : std::string(kUnnamed);
    // Every part between commas is an item name; an empty one (",," or a trailing comma) is damage.
    for (std::size_t pos = 0; !list.empty();) {
        // For "top_1," the second round starts at the end of the list, takes an empty id and is
        // refused. A wholly empty list skips the loop and gets the "no items" message.
        const auto comma = list.find(',', pos);
        const std::string_view id = list.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos);
        if (!IsItemName(id)) return refuse("That look code is damaged: copy it again");
        if (look.items.size() >= kMaxItems) return refuse("That look code names more items than a look can hold");
        look.items.emplace_back(id);
        if (comma == std::string_view::npos) break;
        pos = comma + 1;
    }
    if (look.items.empty()) return refuse("That look code holds no items");
    return look;
}

}  // namespace look_code
