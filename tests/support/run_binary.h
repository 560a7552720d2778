#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct BinaryRun {
    int code = -1;       // exit status; -1 when it did not exit normally
    std::string output;  // standard output and error together
};

// The store page every test run of the game is given: a refused port on this machine, so the menu's promotion
// fetch (and a store link) never leaves it. It goes first, so a test's own --store-page wins.
inline constexpr const char* kTestStorePage = "http://127.0.0.1:9/store?id=";
// `arguments` (without the program's name) with `--store-page kTestStorePage` in front.
std::vector<std::string> WithTestStorePage(std::vector<std::string> arguments);

// Runs `command` through the shell, its standard error joined to its output.
BinaryRun RunCommand(const std::string& command);

// Runs the built `modavel` through the shell, as someone typing the command would, on the test store page.
BinaryRun RunModavel(const std::string& arguments, const std::string& environment = "");

}  // namespace testing_support
