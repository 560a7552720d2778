// ExitDate text: any input reads as a valid date, and a date read writes out as text that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/save_manager.h"
#include "engine/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::SetQuiet(true);
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto t = SaveManager::ParseDate(text);
    if (!t.IsValid()) std::abort();
    const auto formatted = SaveManager::FormatDate(t);
    const auto back = SaveManager::ParseDate(formatted);
    if (SaveManager::FormatDate(back) != formatted) std::abort();
    return 0;
}
