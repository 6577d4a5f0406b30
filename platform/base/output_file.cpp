#include "platform/base/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace apx::platform {

int openOutputDescriptor(const char* path) {
    // Without waiting: a pipe in the file's place has no reader to wait for.
    constexpr int kOwn = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(path, kOwn | O_TRUNC, 0666);
    if (fd < 0 && errno == ELOOP && ::unlink(path) == 0) fd = ::open(path, kOwn | O_EXCL, 0666);
    if (fd < 0) return -1;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

std::FILE* openOutputFile(const std::filesystem::path& path) {
    const int fd = openOutputDescriptor(path.c_str());
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) ::close(fd);
    return file;
}

}  // namespace apx::platform
