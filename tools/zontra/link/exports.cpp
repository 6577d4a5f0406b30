// The entry points of libzontralk.so: one process-wide link state behind C calls with the
// names the program looks up.
#include <algorithm>
#include <cstring>

#include "apx/output/zrbgf/contour_link_abi.h"
#include "tools/zontra/link/link_state.h"

namespace {

// Created on first use and shared by every entry point, so all calls in the process act on one
// state.
apx::contour::ContourLink& Link() {
    static apx::contour::ContourLink link;
    return link;
}

// A null path becomes an empty string.
std::string Text(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

// The asm label gives each function the symbol name APX_CONTOUR_LINK_SYMBOL builds for the
// operation. Default visibility exports it even when the build hides symbols by default.
#define APX_LINK_EXPORT(op) __asm__(APX_CONTOUR_LINK_SYMBOL(op)) __attribute__((visibility("default")))

extern "C" {

int LinkInitialize(const char*, const char*, float, const char*) APX_LINK_EXPORT(Initialize);
// Returns 0 without touching the link state.
int LinkInitialize(const char*, const char*, float, const char*) { return 0; }

void LinkLoad(const char* path) APX_LINK_EXPORT(LoadZRBGFGrid);
void LinkLoad(const char* path) { Link().Load(Text(path)); }

void LinkStore(const char* path) APX_LINK_EXPORT(StoreZRBGFGrid);
void LinkStore(const char* path) { Link().Store(Text(path)); }

void LinkDelete() APX_LINK_EXPORT(DeleteZRBGFGrid);
void LinkDelete() { Link().Delete(); }

void LinkValue(float x, float y, float* value) APX_LINK_EXPORT(ComputeGridValue);
// The value is stored only when the caller passes somewhere to put it.
void LinkValue(float x, float y, float* value) {
    const float v = Link().ValueAt(x, y);
    if (value != nullptr) *value = v;
}

void LinkMerge(const char* path) APX_LINK_EXPORT(MergeWithSecondZRBGFGrid);
void LinkMerge(const char* path) { Link().Merge(Text(path)); }

void LinkCombine(const char* path, int second, int mode) APX_LINK_EXPORT(CombineWithSecondZRBGFGrid);
void LinkCombine(const char* path, int, int mode) { Link().Combine(Text(path), mode); }

void LinkAddLevel(float level) APX_LINK_EXPORT(AddContourLevel);
void LinkAddLevel(float level) { Link().AddLevel(level); }

void LinkClearLevels() APX_LINK_EXPORT(ClearContourLevels);
void LinkClearLevels() { Link().ClearLevels(); }

void LinkFormat(int format) APX_LINK_EXPORT(SetContourFileFormat);
void LinkFormat(int format) { Link().SetFormat(format); }

void LinkSmoothing(float tension, float maxAngle, float minLength) APX_LINK_EXPORT(SetSmoothingParameters);
void LinkSmoothing(float tension, float maxAngle, float minLength) { Link().SetSmoothing(tension, maxAngle, minLength); }

void LinkOutput(const char* path) APX_LINK_EXPORT(SetOutputFileName);
void LinkOutput(const char* path) { Link().SetOutput(Text(path)); }

void LinkCompute() APX_LINK_EXPORT(ComputeContours);
void LinkCompute() { Link().ComputeContours(); }

int LinkHasError() APX_LINK_EXPORT(HasErrorOccured);
// Turns the link's error state into 1 or 0 for C callers.
int LinkHasError() { return Link().HasError() ? 1 : 0; }

// A test build leaves this one out, to show how the program meets an incomplete library.
#ifndef APX_LINK_LACKS_RESET
void LinkReset() APX_LINK_EXPORT(ResetHasErrorOccured);
void LinkReset() { Link().ResetError(); }
#endif

// At most `size` characters and a NUL.
void LinkMessage(char* buffer, int size) APX_LINK_EXPORT(GetErrorMessage);
void LinkMessage(char* buffer, int size) {
    // A null buffer or a negative size writes nothing.
    if (buffer == nullptr || size < 0) return;
    const std::string& text = Link().Error();
    const size_t n = std::min(text.size(), static_cast<size_t>(size));
    std::memcpy(buffer, text.data(), n);
    // The NUL lands at index n, which can equal size, so the buffer needs size + 1 bytes. Example:
    // size 4 and the message "abcdef" write "abcd" and a NUL at index 4.
    buffer[n] = '\0';
}

}  // extern "C"
