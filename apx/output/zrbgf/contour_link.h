#pragma once
// Loading the contouring link library from the program folder, and the program's calls
// into it. Until the library is loaded every call does nothing and HasErrorOccured
// answers 1. Qt-free.
#include <string>

#include "apx/output/zrbgf/contour_link_abi.h"

// Loads libzontralk.so from the program folder (APX_HOME, else the executable's folder)
// unless it is loaded already: 0; 1 when the library does not load, 2 when it lacks a
// call. A failure shows "Zontra DLL did not load, error code = N". Never unloaded.
int LoadContourLinkOnce();

namespace apx::zrbgf {

// Loads the library at `path` (a failure leaves a library loaded before in use).
int LoadContourLinkFrom(const std::string& path);
bool ContourLinkLoaded();

// While one lives (a command's length), a library that did not load is not tried again: its
// code comes back without a second message, however many outputs and windows of the command
// ask for the link. The next command tries afresh.
class OneContourLinkAttempt {
public:
    OneContourLinkAttempt();
    ~OneContourLinkAttempt();
    OneContourLinkAttempt(const OneContourLinkAttempt&) = delete;
    OneContourLinkAttempt& operator=(const OneContourLinkAttempt&) = delete;
};

struct ContourSmoothing {
    float tension = 2.0f;
    float maxAngle = 5.0f;    // degrees
    float minLength = 50.0f;  // metres
};

// The study's smoothing settings when they are in range, else the defaults after telling
// the user to set them.
ContourSmoothing GetContourSmoothing(float tension, float maxAngle, float minLength);

}  // namespace apx::zrbgf

extern "C" {
#define APX_DECLARE_FORWARDER(op, result, params) result APX_Zontra_Link_##op params;
APX_CONTOUR_LINK_OPS(APX_DECLARE_FORWARDER)
#undef APX_DECLARE_FORWARDER
}
