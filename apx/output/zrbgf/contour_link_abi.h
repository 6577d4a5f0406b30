/*
 * Lists every call of the link library once as an X-macro: each OP entry gives the call's name,
 * its result type and its parameter list in parentheses. One definition of OP can then declare the
 * pointers, look up the symbols or declare the forwarders from the same list, so these never
 * disagree. The list's order is the order of lookup, and the first missing symbol ends a load.
 */
#pragma once
// The calls of the contouring link library libzontralk.so, in the order they are looked up.
// Each is exported as "_APX_Zontra_Link_<Op>_Imp" with these C signatures.

#define APX_CONTOUR_LINK_OPS(OP)                                                                 \
    OP(Initialize, int, (const char* caller, const char* extra, float version, const char* program)) \
    OP(LoadZRBGFGrid, void, (const char* path))                                                  \
    OP(StoreZRBGFGrid, void, (const char* path))                                                 \
    OP(DeleteZRBGFGrid, void, ())                                                                \
    OP(ComputeGridValue, void, (float x, float y, float* value))                                 \
    OP(MergeWithSecondZRBGFGrid, void, (const char* path))                                       \
    OP(CombineWithSecondZRBGFGrid, void, (const char* path, int second, int mode))               \
    OP(AddContourLevel, void, (float level))                                                     \
    OP(ClearContourLevels, void, ())                                                             \
    OP(SetContourFileFormat, void, (int format))                                                 \
    OP(SetSmoothingParameters, void, (float tension, float maxAngle, float minLength))           \
    OP(SetOutputFileName, void, (const char* path))                                              \
    OP(ComputeContours, void, ())                                                                \
    OP(HasErrorOccured, int, ())                                                                 \
    OP(ResetHasErrorOccured, void, ())                                                           \
    OP(GetErrorMessage, void, (char* buffer, int size))

// Stringizes the name and joins the adjacent literals, so APX_CONTOUR_LINK_SYMBOL(ComputeContours)
// becomes "_APX_Zontra_Link_ComputeContours_Imp".
#define APX_CONTOUR_LINK_SYMBOL(op) "_APX_Zontra_Link_" #op "_Imp"

// Combine modes.
inline constexpr int kCombineSum = 0;         // time-above metrics
inline constexpr int kCombineDifference = 1;  // first minus second
inline constexpr int kCombineLogAdd = 2;
