/*
 * Defines ComputeOperation's special members out of line, where HelicopterNoise is complete. It
 * also provides the segments accessor, which picks the path of the run variant.
 */
#include "operation_types.h"

#include "npd_blocks.h"

namespace apx::compute {

// Out of line: the owned helicopter noise is complete only here.
ComputeOperation::ComputeOperation() = default;
ComputeOperation::~ComputeOperation() = default;
ComputeOperation::ComputeOperation(ComputeOperation&&) noexcept = default;
ComputeOperation& ComputeOperation::operator=(ComputeOperation&&) noexcept = default;

std::span<SegmentState> ComputeOperation::segments() {
    // When both paths exist, the full path's segments win.
    if (fullPath) return fullPath->segments;
    if (compactPath) return compactPath->segments;
    return {};
}

std::span<const SegmentState> ComputeOperation::segments() const {
    if (fullPath) return fullPath->segments;
    if (compactPath) return compactPath->segments;
    return {};
}

}  // namespace apx::compute
