/*
 * Hands the command line to RunFront and returns its result.
 */
#include "app/ReportEntry.h"

int main(int argc, char** argv) {
    return zentra::app::RunFront(argc, argv);
}
