// zentra-glprobe: the helper program that does the report's OpenGL probe in a process of its own,
// so that a driver that faults or hangs costs the program only the OpenGL facts.
#include "check/GlProbeChild.h"

int main(int argc, char** argv) {
    return zentra::check::RunGlProbeChild(argc, argv);
}
