/*
 * Turns the player record into JSON text and back, keeping what it can of a damaged record.
 * ToText() prints what ToJson() lays out; on the way in, ParseText() yields a JSON value and
 * FromJson() fills a default record from it, member by member. A reader that cannot take its
 * member leaves the default in place and notes why through Report. The keys in ToJson() and
 * FromJson() must match, or a saved value comes back as its default.
 */
#include "core/saves_yg.h"

#include <limits>

#include "engine/json_file.h"

namespace {

using nlohmann::json;

// Where the reader notes what it could not take.
struct Report {
    // Either pointer may be null, and that half of the report is then skipped.
    std::vector<std::string>* problems = nullptr;
    bool* replaced = nullptr;
};

void Problem(std::vector<std::string>* problems, const std::string& text) {
    if (problems) problems->push_back(text);
}
// Nothing there: the fresh value loses nothing.
void Missing(const Report& r, const char* key) { Problem(r.problems, std::string(key) + " is missing"); }
// Something there that could not be taken.
void Replaced(const Report& r, const std::string& text) {
    Problem(r.problems, text);
    // Only ever set to true, never cleared, so the caller must start it at false. A missing member
    // does not touch it.
    if (r.replaced) *r.replaced = true;
}

// `out` changes only when a whole number in range is found; 3.0 is parsed as a floating-point
// value and is refused. The unsigned test has to come first, because is_number_integer() is true
// for unsigned values as well.
void ReadInt(const json& j, const char* key, std::int32_t& out, const Report& problems) {
    auto it = j.find(key);
    if (it == j.end()) return Missing(problems, key);
    // Whole numbers above the signed 64-bit range come in unsigned; read as signed they would wrap.
    if (it->is_number_unsigned()) {
        // 2147483647 is taken; 2147483648 is not, and drops through to the report at the end with
        // `out` untouched.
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
    Replaced(problems, std::string(key) + " is not a 32-bit integer");
}

void ReadBool(const json& j, const char* key, bool& out, const Report& problems) {
    auto it = j.find(key);
    if (it == j.end()) return Missing(problems, key);
    if (!it->is_boolean()) return Replaced(problems, std::string(key) + " is not a boolean");
    out = it->get<bool>();
}

void ReadText(const json& j, const char* key, std::string& out, const Report& problems) {
    auto it = j.find(key);
    if (it == j.end()) return Missing(problems, key);
    if (!it->is_string()) return Replaced(problems, std::string(key) + " is not a text");
    out = it->get<std::string>();
}

// Keeps the elements of the right type, so one damaged entry does not cost the player every other unlock.
template <class T>
void ReadList(const json& j, const char* key, std::vector<T>& out, const Report& problems) {
    auto it = j.find(key);
    if (it == j.end()) return Missing(problems, key);
    if (!it->is_array()) return Replaced(problems, std::string(key) + " is not a list");
    // Gathered aside and moved into `out` at the end, so the saved list replaces the default
    // instead of adding to it. ["a", 7, "b"] read as texts gives "a" and "b" with one entry
    // dropped, and an empty array gives an empty list.
    std::vector<T> items;
    std::size_t dropped = 0;
    for (const auto& e : *it) {
        // Knows two element types: any T other than bool is checked as a text. A list of another
        // type needs its own test here, or its entries would be wrongly dropped or make get()
        // throw.
        const bool ok = std::is_same_v<T, bool> ? e.is_boolean() : e.is_string();
        if (!ok) {
            ++dropped;
            continue;
        }
        items.push_back(e.get<T>());
    }
    // One line for the list, however many entries went.
    if (dropped == 1) Replaced(problems, std::string(key) + " holds an entry of the wrong type");
    if (dropped > 1)
        Replaced(problems, std::string(key) + " holds " + std::to_string(dropped) + " entries of the wrong type");
    out = std::move(items);
}

}  // namespace

json SavesYG::ParseText(const std::string& text, std::vector<std::string>* problems) {
    auto read = engine::ParseJsonText(text, engine::kSaveFile);
    // Failure is told by the value itself, so callers must test is_discarded(). An empty object
    // would instead pass for a record with all its members missing.
    if (!read.problem.empty()) return json(json::value_t::discarded);
    for (auto& n : read.notes) Problem(problems, n);
    return std::move(read.value);
}

// An ordered_json keeps members in the order they are assigned, so the order of these lines is the
// order in the file.
nlohmann::ordered_json SavesYG::ToJson() const {
    nlohmann::ordered_json j;
    j["idSave"] = idSave;
    j["isFirstSession"] = isFirstSession;
    j["language"] = language;
    j["promptDone"] = promptDone;
    j["money"] = money;
    j["newPlayerName"] = newPlayerName;
    // Set to an array before the loop, so that an empty list is still written as [] and does not
    // read back as missing.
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

// Indents by two spaces and ends with a newline. By default dump() throws on invalid UTF-8; the
// replace handler writes U+FFFD for the bad bytes, so such a text reads back changed.
std::string SavesYG::ToText() const {
    // Broken UTF-8 in a text member must not stop the save.
    return ToJson().dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

SavesYG SavesYG::FromJson(const nlohmann::json& j, std::vector<std::string>* list, bool* replaced) {
    const Report problems{list, replaced};
    // Starts from the defaults, which is what a member keeps when its reader refuses it. The
    // readers work independently, so one bad member does not stop those after it. If `j` is not an
    // object, find() matches nothing and the whole record stays at its defaults, with each member
    // reported as missing.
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
