/*
 * Keeps one program-wide table of labelled actions and runs, for an object, those under a label
 * until one returns true.
 */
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
    // Components are the outer loop, so an earlier component wins over an earlier added runner.
    for (const auto& c : object.components())
        for (auto it = from; it != to; ++it)
            if (it->second(*c)) return true;
    return false;
}

}  // namespace engine
