#include "engine/authoring.h"

#include <map>

namespace engine {
namespace {

std::multimap<std::string, Authoring::Runner>& Commands() {
    static std::multimap<std::string, Authoring::Runner> commands;
    return commands;
}

}  // namespace

void Authoring::Add(const std::string& label, Runner run) { Commands().emplace(label, std::move(run)); }

bool Authoring::Run(Object& object, const std::string& label) {
    auto [from, to] = Commands().equal_range(label);
    for (const auto& c : object.components())
        for (auto it = from; it != to; ++it)
            if (it->second(*c)) return true;
    return false;
}

std::vector<std::string> Authoring::AllLabels() {
    std::vector<std::string> out;
    for (const auto& [label, run] : Commands())
        if (out.empty() || out.back() != label) out.push_back(label);
    return out;
}

}  // namespace engine
