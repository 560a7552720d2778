/*
 * Runs shell commands for tests and collects their output and exit code; the game's runs are built
 * on the same path, with the test store page put first.
 */
#include "support/run_binary.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>

namespace testing_support {

std::vector<std::string> WithTestStorePage(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"--store-page", kTestStorePage});
    return arguments;
}

BinaryRun RunCommand(const std::string& command) {
    BinaryRun out;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return out;
    std::array<char, 4096> buf{};
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) out.output.append(buf.data(), n);
    const int status = pclose(pipe);
    out.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

BinaryRun RunModavel(const std::string& arguments, const std::string& environment) {
    // `environment` comes before the program, so NAME=value there applies to this run alone.
    return RunCommand(environment + " '" + std::string(MODAVEL_BIN_DIR) + "/modavel' --store-page '" + kTestStorePage +
                      "' " + arguments);
}

}  // namespace testing_support
