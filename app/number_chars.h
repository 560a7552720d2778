#pragma once

#include <cerrno>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>
#include <type_traits>

namespace app {

// std::from_chars for every number type. The browser build's library has it only for integers; there the
// floating-point forms go through strtod with from_chars's rules (no leading space, sign '+' or hex prefix).
template <class T>
std::from_chars_result NumberFromChars(const char* first, const char* last, T& out) {
#if defined(__cpp_lib_to_chars)
    return std::from_chars(first, last, out);
#else
    if constexpr (std::is_integral_v<T>) {
        return std::from_chars(first, last, out);
    } else {
        const std::string text(first, last);
        if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])) || text[0] == '+' ||
            text.find_first_of("xX") != std::string::npos)
            return {first, std::errc::invalid_argument};
        errno = 0;
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        if (end == text.c_str()) return {first, std::errc::invalid_argument};
        const char* stop = first + (end - text.c_str());
        if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
        out = static_cast<T>(v);
        return {stop, std::errc{}};
    }
#endif
}

}  // namespace app
