// sonlink-host [--library FILE] [--no-status] [--cd FOLDER] CASE_PATH...
// A test host for the compute interface library: loads it (from FILE, else libsonlink.so
// beside this program), changes to FOLDER if asked, runs ComputeNoise on each case path in
// turn and prints each result, each call of its status callback and whether the current
// folder is the one of load time again. The library's own messages go to standard error.
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "sonlink/sonlink.h"

namespace {

using ComputeNoiseEntry = int (*)(const char*, ComputeStatusCallback);

std::string currentFolder() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

std::string programFolder() {
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return ".";
    const std::string program(buffer, static_cast<size_t>(n));
    return program.substr(0, program.rfind('/'));
}

int onStatus(int value) {
    std::printf("status %d\n", value);
    std::fflush(stdout);
    return 0;
}

int usage() {
    std::fputs("usage: sonlink-host [--library FILE] [--no-status] [--cd FOLDER] CASE_PATH...\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string library = programFolder() + "/libsonlink.so";
    std::string folder;
    bool withStatus = true;
    std::vector<const char*> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--library" && i + 1 < argc)
            library = argv[++i];
        else if (arg == "--cd" && i + 1 < argc)
            folder = argv[++i];
        else if (arg == "--no-status")
            withStatus = false;
        else
            paths.push_back(argv[i]);
    }
    if (paths.empty()) return usage();

    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        std::fprintf(stderr, "sonlink-host: %s\n", dlerror());
        return 2;
    }
    const auto computeNoise = reinterpret_cast<ComputeNoiseEntry>(dlsym(handle, "ComputeNoise"));
    if (computeNoise == nullptr) {
        std::fprintf(stderr, "sonlink-host: %s has no ComputeNoise\n", library.c_str());
        return 2;
    }
    const std::string loadFolder = currentFolder();
    if (!folder.empty() && chdir(folder.c_str()) != 0) {
        std::fprintf(stderr, "sonlink-host: cannot change to %s: %s\n", folder.c_str(),
                     std::strerror(errno));
        return 2;
    }
    for (const char* path : paths) {
        std::fflush(stdout);
        const int result = computeNoise(path, withStatus ? onStatus : nullptr);
        std::printf("result %d\n", result);
        const std::string now = currentFolder();
        if (now == loadFolder)
            std::printf("current folder: as loaded\n");
        else
            std::printf("current folder: %s, loaded in %s\n", now.c_str(), loadFolder.c_str());
        std::fflush(stdout);
    }
    dlclose(handle);
    return 0;
}
