#pragma once
// The peak of the memory this process holds, for tests that bound what a step may hold.
//
// Under AddressSanitizer the measure is the heap: the bytes allocated and not yet freed,
// counted by the sanitizer's allocation hooks. That peak depends only on what the step
// allocates, not on what ran before it in the process (freed memory that the allocator keeps
// resident, or quarantines, would otherwise hide a step's peak or add to it). Without the
// sanitizer it is the resident set's peak.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                  std::size_t),
                                              void (*free_hook)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void* p);
}
#endif

namespace apx::testing {

#if defined(__SANITIZE_ADDRESS__)
namespace detail {
// Bytes held since the hooks went in (less whatever they see freed of earlier allocations),
// and their peak since the last reset.
inline std::atomic<long long> heapHeld{0};
inline std::atomic<long long> heapPeak{0};

inline void OnAllocated(const volatile void*, std::size_t size) {
    const long long held =
        heapHeld.fetch_add(static_cast<long long>(size)) + static_cast<long long>(size);
    for (long long peak = heapPeak.load();
         held > peak && !heapPeak.compare_exchange_weak(peak, held);) {
    }
}
inline void OnFreed(const volatile void* p) {
    heapHeld.fetch_sub(static_cast<long long>(__sanitizer_get_allocated_size(p)));
}
inline void InstallHeapHooks() {
    static const bool installed =
        __sanitizer_install_malloc_and_free_hooks(OnAllocated, OnFreed) != 0;
    (void)installed;
}
}  // namespace detail

// The peak since the last resetPeakMemory(), in kB; compare it with its value right after the
// reset.
inline long peakMemoryKb() {
    detail::InstallHeapHooks();
    return static_cast<long>(detail::heapPeak.load() / 1024);
}

// The peak starts anew from the memory held now.
inline void resetPeakMemory() {
    detail::InstallHeapHooks();
    detail::heapPeak.store(detail::heapHeld.load());
}
#else
// The peak since the process started or since the last resetPeakMemory(), in kB.
inline long peakMemoryKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// The peak starts anew from the memory held now.
inline void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }
#endif

}  // namespace apx::testing
