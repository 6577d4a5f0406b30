#pragma once
// Files the program writes under a fixed name, opened by their path in folders that others
// may write (a study, its scratch and temporary files): never written through a link.
#include <cstdio>
#include <filesystem>

namespace apx::platform {

// A descriptor for writing `path` from its start, the file made when missing. A link in its
// place is removed and a file of its own made, so that nothing a link leads to is written.
// -1, with errno, when it cannot be had (a folder in its place, say). Makes only the calls a
// forked child may make before exec, for its redirected output.
int openOutputDescriptor(const char* path);

// The same as a stream for binary writing; null when it cannot be had.
std::FILE* openOutputFile(const std::filesystem::path& path);

}  // namespace apx::platform
