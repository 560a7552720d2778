// The save file's text as the loader reads it: whatever it takes must write out and read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/saves_yg.h"
#include "engine/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::SetQuiet(true);
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> problems;
    const auto j = SavesYG::ParseText(text, &problems);
    if (j.is_discarded() || !j.is_object()) return 0;
    const SavesYG record = SavesYG::FromJson(j, &problems);
    const auto again = SavesYG::ParseText(record.ToText());
    if (again.is_discarded() || !(SavesYG::FromJson(again) == record)) std::abort();
    return 0;
}
