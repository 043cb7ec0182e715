#pragma once

// The program's own entry point run in a child process, as the command line would start it, with
// what it printed on standard output and standard error captured.
#include "app/GuiDriver.h"

#include <functional>
#include <string>
#include <vector>

namespace zentra::test {

struct ProgramRun {
    ChildResult child;  // how the child ended, and what it recorded
    std::string out;    // standard output
    std::string err;    // standard error
    int status = -1;    // the entry point's return value; -1 when it never returned
};

// Runs the entry point with `args` (the program's name is put in front) in a child with a time
// limit. `before` runs in the child first (to change the environment, say); `scripts` answers the
// modal dialogs that open. The output goes through files in `folder`.
ProgramRun RunProgramInChild(const std::string& folder, std::vector<std::string> args,
                             const std::function<void()>& before = {},
                             std::vector<std::vector<Step>> scripts = {}, int timeoutSeconds = 45);

}  // namespace zentra::test
