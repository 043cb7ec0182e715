#include <cstdio>
#include <cstring>

// Program skeleton: answers --version and --help until the application object takes over.
int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("zentra-checker %s\n", ZC_VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("Usage: zentra-checker [--version] [--help]\n");
            return 0;
        }
    }
    std::printf("zentra-checker %s\n", ZC_VERSION);
    return 0;
}
