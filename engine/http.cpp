#include "engine/http.h"

#include <cctype>

namespace engine {

namespace {
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}
}  // namespace

bool IsHttpAddress(std::string_view url) {
    std::string_view rest;
    if (StartsWithNoCase(url, "http://")) rest = url.substr(7);
    else if (StartsWithNoCase(url, "https://")) rest = url.substr(8);
    else return false;
    // A host must follow; control characters and spaces never belong in an address.
    if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#') return false;
    for (const char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    return true;
}

std::string RefusedAddressError(std::string_view url) {
    // Keep the message one readable line even for odd input.
    std::string shown;
    for (const char c : url.substr(0, 200))
        shown += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    return "refused address (only http and https are allowed): \"" + shown + "\"";
}

}  // namespace engine
