// zentra-modelload: the helper program that reads a user's model file for the benchmark in a
// process of its own, so that a file that makes the loader crash, hang or take all memory costs
// the program only that model.
#include "benchmark/ModelLoadChild.h"

int main(int argc, char** argv) {
    return zentra::benchmark::RunModelLoadChild(argc, argv);
}
