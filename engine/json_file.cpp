/*
 * Loads JSON text under a byte limit and a nesting limit, and reports bad input through the
 * problem string of the returned struct. ReadJsonFile turns the file layer's outcomes into missing
 * or problem and hands the text on to ParseJsonText. That runs Checker over the text first and
 * builds the document only after the check succeeds. When the check stops on a number overflow,
 * the text is rewritten with null for such numbers and checked again, and the rewritten copy is
 * then parsed.
 */
#include "engine/json_file.h"

#include <cmath>
#include <cstdlib>

#include "engine/files.h"

namespace engine {
namespace {

using nlohmann::json;

// Checks depth and syntax without building anything.
struct Checker : nlohmann::json_sax<json> {
    int maxDepth = 64;
    int depth = 0;
    // Kept apart from errorId: when Open stops the parse, the parser does not call parse_error, so
    // errorId stays 0 and this flag is the only sign.
    bool tooDeep = false;
    int errorId = 0;
    std::string errorText;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return Open(); }
    bool key(string_t&) override { return true; }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        errorId = e.id;
        errorText = e.what();
        return false;
    }
    bool Open() {
        // Returning false ends the parse at once. With maxDepth 64 the 64th nested container
        // passes and the 65th stops it.
        if (++depth <= maxDepth) return true;
        tooDeep = true;
        return false;
    }
    bool Close() {
        --depth;
        return true;
    }
};

constexpr int kNumberOverflow = 406;  // the parser's "number overflow" error
constexpr std::size_t kNamedNumbers = 8;

bool NumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// One pass over the text: numbers outside strings that a double cannot hold become null.
std::string NullOverflowingNumbers(const std::string& text, std::vector<std::string>& notes) {
    std::string out;
    out.reserve(text.size());
    // Tracks quotes so that digits inside a string, such as "1e400", are copied untouched.
    bool inString = false;
    std::size_t nulled = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (inString) {
            out += c;
            if (c == '\\' && i + 1 < text.size()) {
                out += text[i + 1];
                i += 2;
                continue;
            }
            if (c == '"') inString = false;
            ++i;
            continue;
        }
        if (c == '"') {
            inString = true;
            out += c;
            ++i;
            continue;
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
            std::size_t end = i;
            while (end < text.size() && NumberChar(text[end])) ++end;
            const std::string token = text.substr(i, end - i);
            const double v = std::strtod(token.c_str(), nullptr);
            // strtod gives infinity on overflow, for 1e400 or -1e400 alike. A number too small for
            // a double gives zero or nearly zero, and its text is kept.
            if (std::isinf(v)) {
                out += "null";
                // A few named, the rest counted: a file of nothing else must not flood the log.
                if (++nulled <= kNamedNumbers)
                    notes.push_back("the number " + token.substr(0, 40) + (token.size() > 40 ? "..." : "") +
                                    " is too large to read");
            } else {
                out += token;
            }
            i = end;
            continue;
        }
        out += c;
        ++i;
    }
    // With 11 such numbers, eight get their own note and this one says "3 more".
    if (nulled > kNamedNumbers)
        notes.push_back(std::to_string(nulled - kNamedNumbers) + " more numbers are too large to read");
    return out;
}

std::string Mb(std::size_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

}  // namespace

JsonRead ParseJsonText(const std::string& text, const JsonLimits& limits) {
    JsonRead r;
    if (text.size() > limits.maxBytes) {
        r.problem = "it is larger than " + Mb(limits.maxBytes);
        return r;
    }
    if (text.empty()) {
        r.problem = "the file is empty";
        return r;
    }
    const auto check = [&](const std::string& t) {
        Checker c;
        c.maxDepth = limits.maxDepth;
        json::sax_parse(t, &c);
        return c;
    };
    Checker c = check(text);
    std::string fixed;
    const std::string* source = &text;
    // The first check stopped at the overflow and saw nothing after it, so the rewritten text
    // needs a full check of its own for depth and syntax.
    if (c.errorId == kNumberOverflow && !c.tooDeep) {
        fixed = NullOverflowingNumbers(text, r.notes);
        source = &fixed;
        c = check(fixed);
    }
    if (c.tooDeep) {
        r.problem = "it nests deeper than " + std::to_string(limits.maxDepth) + " levels";
        return r;
    }
    if (c.errorId != 0) {
        r.problem = "it is not valid JSON (" + c.errorText.substr(0, 160) + ")";
        return r;
    }
    // The false turns exceptions off: a failure comes back as a discarded value, tested next.
    r.value = json::parse(*source, nullptr, false);
    if (r.value.is_discarded()) r.problem = "it is not valid JSON";
    return r;
}

JsonRead ReadJsonFile(const std::filesystem::path& file, const JsonLimits& limits) {
    auto read = Files::Read(file, limits.maxBytes);
    if (read.missing) {
        JsonRead r;
        // The value stays null and problem stays empty here, just as for a file holding only null,
        // so callers must look at this flag to tell them apart.
        r.missing = true;
        return r;
    }
    if (!read.text) {
        JsonRead r;
        r.problem = read.tooLarge ? "it is larger than " + Mb(limits.maxBytes) : "it cannot be read: " + read.error;
        return r;
    }
    return ParseJsonText(*read.text, limits);
}

}  // namespace engine
