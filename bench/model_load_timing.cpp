// Loads one model file through the program's loader (LoadModelFile: the helper zentra-modelload,
// the pipe, the reader) and prints the wall time in milliseconds; for bench/model-load-vs-assimp.sh.
#include "benchmark/ModelLoad.h"

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: model_load_timing FILE\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const zentra::benchmark::ModelLoadResult result = zentra::benchmark::LoadModelFile(argv[1]);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    if (!result.model) {
        std::fprintf(stderr, "%s\n", zentra::benchmark::ModelLoadErrorLine(argv[1], result).c_str());
        return 1;
    }
    std::printf("%lld\n", static_cast<long long>(ms.count()));
    return 0;
}
