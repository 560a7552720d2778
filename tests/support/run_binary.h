#pragma once

#include <string>

namespace testing_support {

struct BinaryRun {
    int code = -1;       // exit status; -1 when it did not exit normally
    std::string output;  // standard output and error together
};

// Runs the built `modavel` through the shell, as someone typing the command would.
BinaryRun RunModavel(const std::string& arguments, const std::string& environment = "");

}  // namespace testing_support
