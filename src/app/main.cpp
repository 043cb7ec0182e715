/*
 * Hands the command line to RunZentraChecker and returns its result.
 */
#include "app/ProgramEntry.h"

int main(int argc, char** argv) {
    return zentra::app::RunZentraChecker(argc, argv);
}
