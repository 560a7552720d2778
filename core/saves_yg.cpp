#include "core/saves_yg.h"

#include <limits>

namespace {

using nlohmann::json;

void Problem(std::vector<std::string>* problems, const std::string& text) {
    if (problems) problems->push_back(text);
}

void ReadInt(const json& j, const char* key, std::int32_t& out, std::vector<std::string>* problems) {
    auto it = j.find(key);
    if (it == j.end()) return Problem(problems, std::string(key) + " is missing");
    // Whole numbers above the signed 64-bit range come in unsigned; read as signed they would wrap.
    if (it->is_number_unsigned()) {
        if (it->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
            out = static_cast<std::int32_t>(it->get<std::uint64_t>());
            return;
        }
    } else if (it->is_number_integer()) {
        const auto v = it->get<std::int64_t>();
        if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max()) {
            out = static_cast<std::int32_t>(v);
            return;
        }
    }
    Problem(problems, std::string(key) + " is not a 32-bit integer");
}

void ReadBool(const json& j, const char* key, bool& out, std::vector<std::string>* problems) {
    auto it = j.find(key);
    if (it == j.end()) return Problem(problems, std::string(key) + " is missing");
    if (!it->is_boolean()) return Problem(problems, std::string(key) + " is not a boolean");
    out = it->get<bool>();
}

void ReadText(const json& j, const char* key, std::string& out, std::vector<std::string>* problems) {
    auto it = j.find(key);
    if (it == j.end()) return Problem(problems, std::string(key) + " is missing");
    if (!it->is_string()) return Problem(problems, std::string(key) + " is not a text");
    out = it->get<std::string>();
}

// Keeps the elements of the right type, so one damaged entry does not cost the player every other unlock.
template <class T>
void ReadList(const json& j, const char* key, std::vector<T>& out, std::vector<std::string>* problems) {
    auto it = j.find(key);
    if (it == j.end()) return Problem(problems, std::string(key) + " is missing");
    if (!it->is_array()) return Problem(problems, std::string(key) + " is not a list");
    std::vector<T> items;
    for (const auto& e : *it) {
        const bool ok = std::is_same_v<T, bool> ? e.is_boolean() : e.is_string();
        if (!ok) {
            Problem(problems, std::string(key) + " holds an entry of the wrong type");
            continue;
        }
        items.push_back(e.get<T>());
    }
    out = std::move(items);
}

// Finds why a text is no JSON, with the place of the offending token.
struct ErrorFinder : nlohmann::json_sax<json> {
    std::size_t position = 0;
    std::string token;
    int id = 0;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t pos, const std::string& last, const nlohmann::detail::exception& e) override {
        position = pos;
        token = last;
        id = e.id;
        return false;
    }
};

constexpr int kNumberOverflow = 406;  // the parser's "number overflow" error

}  // namespace

json SavesYG::ParseText(const std::string& text, std::vector<std::string>* problems) {
    // A number too large for a double stops the parser; it becomes null (a wrong-typed member, which keeps its
    // fresh value) so the rest of the record still loads. Bounded: a file of nothing but such numbers is damaged.
    std::string work = text;
    for (int fixes = 0; fixes < 64; ++fixes) {
        auto j = json::parse(work, nullptr, false);
        if (!j.is_discarded()) return j;
        ErrorFinder why;
        json::sax_parse(work, &why);
        if (why.id != kNumberOverflow || why.token.empty() || why.position < why.token.size()) return j;
        const std::size_t start = why.position - why.token.size();
        if (work.compare(start, why.token.size(), why.token) != 0) return j;
        work.replace(start, why.token.size(), "null");
        Problem(problems, "the number " + why.token.substr(0, 40) + (why.token.size() > 40 ? "..." : "") +
                              " is too large to read");
    }
    return json(json::value_t::discarded);
}

nlohmann::ordered_json SavesYG::ToJson() const {
    nlohmann::ordered_json j;
    j["idSave"] = idSave;
    j["isFirstSession"] = isFirstSession;
    j["language"] = language;
    j["promptDone"] = promptDone;
    j["money"] = money;
    j["newPlayerName"] = newPlayerName;
    j["openLevels"] = nlohmann::ordered_json::array();
    for (bool b : openLevels) j["openLevels"].push_back(b);
    j["boughtCategories"] = boughtCategories;
    j["AccessoryNames"] = AccessoryNames;
    j["unlockedChars"] = unlockedChars;
    j["currLevel"] = currLevel;
    j["lastRandomGirl"] = lastRandomGirl;
    j["RewardIndex"] = RewardIndex;
    j["ExitDate"] = ExitDate;
    return j;
}

std::string SavesYG::ToText() const {
    // Broken UTF-8 in a text member must not stop the save.
    return ToJson().dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

SavesYG SavesYG::FromJson(const nlohmann::json& j, std::vector<std::string>* problems) {
    SavesYG s;
    ReadInt(j, "idSave", s.idSave, problems);
    ReadBool(j, "isFirstSession", s.isFirstSession, problems);
    ReadText(j, "language", s.language, problems);
    ReadBool(j, "promptDone", s.promptDone, problems);
    ReadInt(j, "money", s.money, problems);
    ReadText(j, "newPlayerName", s.newPlayerName, problems);
    ReadList(j, "openLevels", s.openLevels, problems);
    ReadList(j, "boughtCategories", s.boughtCategories, problems);
    ReadList(j, "AccessoryNames", s.AccessoryNames, problems);
    ReadList(j, "unlockedChars", s.unlockedChars, problems);
    ReadInt(j, "currLevel", s.currLevel, problems);
    ReadInt(j, "lastRandomGirl", s.lastRandomGirl, problems);
    ReadInt(j, "RewardIndex", s.RewardIndex, problems);
    ReadText(j, "ExitDate", s.ExitDate, problems);
    return s;
}
