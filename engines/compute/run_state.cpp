/*
 * Holds the few behaviours of a run's state: the receiver engine built on first use from the run
 * itself and dropped on request, log text sent to the host's callback or else to standard output,
 * part-suffixed names, and the closing of the reader and both result tables.
 */
#include "run_state.h"

#include <cstdio>

#include "receiver_noise.h"
#include "result_tables.h"

namespace apx::compute {

RunState::RunState() = default;
RunState::~RunState() = default;

ReceiverEngine& RunState::receiverEngine() {
    if (!receiverEngine_) receiverEngine_ = std::make_unique<ReceiverEngine>(*this);
    return *receiverEngine_;
}

void RunState::releaseReceiverEngine() { receiverEngine_.reset(); }

void RunState::message(const std::string& text) const {
    if (messages) {
        messages(text);
        return;
    }
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

std::string RunState::withSuffix(std::string_view name) const {
    std::string result(name);
    if (!partSuffix.empty()) result += "_" + partSuffix;
    return result;
}

float RunState::segmentGroundHeight() const {
    // Without terrain the segment heights carry no airport elevation, so the ground sits at 0 ft.
    return terrain ? static_cast<float>(terrain->airportElevation()) : 0.0f;
}

void RunState::closeFiles() {
    reader.close();
    if (gridStd) closeResultTable(*gridStd);
    if (gridDtl) closeResultTable(*gridDtl);
}

}  // namespace apx::compute
