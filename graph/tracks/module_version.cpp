// The library's version, read by the program's version check.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) std::uint64_t ApxModuleVersion() {
    constexpr std::uint64_t ms = (std::uint64_t{APX_VERSION_MAJOR} << 16) | APX_VERSION_MINOR;
    constexpr std::uint64_t ls = std::uint64_t{APX_VERSION_PATCH} << 16;
    return (ms << 32) | ls;
}
