#pragma once

// The program: parses the command line, answers --help and --version, makes sure an X display is
// there (exit status 2 when not), then runs the application object. Returns the exit status.
namespace zentra::app {

int RunZentraChecker(int argc, char** argv);

}  // namespace zentra::app
