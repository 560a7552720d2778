// The promotion buttons read an icon address out of someone else's web page. Whatever the page holds, the
// search finds exactly the text between the first marker and the next quote, or nothing; and what it finds is
// requested only when it is an http(s) address.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/http.h"
#include "shell/app_promo_button.h"

namespace {

void Check(std::string_view page, std::string_view marker) {
    const auto found = AppPromoButton::Between(page, marker);
    const auto at = page.find(marker);
    if (at == std::string_view::npos) {
        if (found) std::abort();
        return;
    }
    const auto from = at + marker.size();
    const auto quote = page.find('"', from);
    if (quote == std::string_view::npos) {
        if (found) std::abort();
        return;
    }
    if (!found || *found != page.substr(from, quote - from)) std::abort();
    if (found->find('"') != std::string::npos) std::abort();
    // An address the button would fetch has a scheme and a host.
    if (engine::IsHttpAddress(*found) && found->find("://") == std::string::npos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The game's own marker on the whole input, then a marker taken from the input's start (its first byte
    // gives the length) on the rest, so empty and overlapping markers are tried too.
    Check(bytes, AppPromoButton::kMarker);
    if (!bytes.empty()) {
        const std::size_t n = std::min<std::size_t>(static_cast<unsigned char>(bytes[0]) % 16, bytes.size() - 1);
        Check(bytes.substr(1 + n), bytes.substr(1, n));
    }
    return 0;
}
