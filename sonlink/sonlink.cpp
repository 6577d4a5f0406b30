/*
 * Exports ComputeNoise from the library and passes each call's path and callback unchanged to
 * TheComputeLink().
 */
#include "sonlink/sonlink.h"

#include "sonlink/compute_link.h"

extern "C" __attribute__((visibility("default"))) int ComputeNoise(const char* path,
                                                                   ComputeStatusCallback status) {
    return apx::sonlink::TheComputeLink().ComputeNoise(path, status);
}
