// A graphics library of version 6.5.4, to tell a library's own version from the build's.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) std::uint64_t ApxModuleVersion() {
    return (std::uint64_t{(6u << 16) | 5u} << 32) | (4u << 16);
}
