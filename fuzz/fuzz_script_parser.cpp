// Automation scripts: the checker takes any text, and the escaping of error lines leaves no control byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = app::ParseScript(text);
    if (parsed.commands.size() > size) std::abort();  // at most one command a line
    for (const auto& c : parsed.commands)
        if (c.line < 1) std::abort();
    const auto shown = app::Printable(text);
    for (unsigned char ch : shown)
        if (ch < 0x20 || ch == 0x7f) std::abort();
    if (!parsed.error.empty())
        for (unsigned char ch : app::Printable(parsed.error))
            if (ch < 0x20 || ch == 0x7f) std::abort();
    return 0;
}
