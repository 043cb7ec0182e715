#pragma once

#include "app/CommandLine.h"

#include <string>

// The check report printed by the program (--report, --report --json), and the program's small
// front: `zentra-checker` itself handles --report without loading the GUI toolkit, so that the
// report's OpenGL probe starts a few milliseconds after the program does, and hands every other
// command line to the interactive program (zentra-checker-gui) by exec, in the same process.
namespace zentra::app {

// Builds the report of this machine with the stored settings applied as in the information dialog
// and prints it to standard output with Unix line ends, or its facts and grades as one JSON object.
// Returns the exit status: 0, 1 when the output could not be written, 2 without an X display.
int PrintCheckReport(const std::string& program, bool json);

// The command lines both programs answer without the GUI toolkit: --report [--json], --help,
// --version and wrong ones. Returns the exit status, or -1 for a command line that needs the
// interactive program (--bench, a file or none).
int AnswerWithoutToolkit(const CommandLineRequest& request, const std::string& program);

// Where the front finds the interactive program: "zentra-checker-gui" beside itself, then
// ../libexec/zentra-checker/ relative to it (the installed layout, which the build tree has too).
// Empty when none is an executable file.
std::string FindInteractiveProgram();

// The front: --report [--json], --help, --version and wrong command lines are answered here, as the
// interactive program answers them; any other command line is passed unchanged to it. Returns the
// exit status (only when it answered itself or the exec failed).
int RunFront(int argc, char** argv);

}  // namespace zentra::app
