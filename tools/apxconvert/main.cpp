// apxconvert 100 CONFIG: the converter the noise engine starts after each contour grid.
// This stand-in converts nothing: it accepts the engine's two words and ends, so that a run
// finds a converter in its program folder.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 3 || std::strcmp(argv[1], "100") != 0) {
        std::fprintf(stderr, "usage: apxconvert 100 CONFIG\n");
        return 2;
    }
    return 0;
}
