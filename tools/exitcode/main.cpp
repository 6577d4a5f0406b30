// exitcode: an engine's own exit code and its meaning from the status a shell saw.
//   exitcode flight|compute STATUS    prints "CODE, meaning"; exit 0, or 2 on bad usage
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engines/common/exit_codes.h"

int main(int argc, char** argv) {
    using apx::engines::Engine;
    const std::string engine = argc == 3 ? argv[1] : "";
    char* end = nullptr;
    const long status = argc == 3 ? std::strtol(argv[2], &end, 10) : -1;
    if ((engine != "flight" && engine != "compute") || end == argv[2] || *end != '\0' || status < 0 ||
        status > 255) {
        std::fprintf(stderr, "usage: exitcode flight|compute STATUS\n");
        return 2;
    }
    const Engine e = engine == "flight" ? Engine::Flight : Engine::Compute;
    const auto code = apx::engines::exitCodeFromByte(e, static_cast<int>(status));
    if (!code) {
        std::printf("status %ld, unknown exit code\n", status);
        return 0;
    }
    const std::string_view meaning = apx::engines::exitMeaning(e, *code);
    std::printf("%d, %.*s\n", *code, static_cast<int>(meaning.size()), meaning.data());
    return 0;
}
