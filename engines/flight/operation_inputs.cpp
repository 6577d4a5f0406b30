/*
 * Builds a case's operation records and the texts that identify them. Each create call places the
 * new record directly in its case's own list, which then holds it. Table rows are keyed by their
 * number written as five zero-padded digits. The identity texts join the subject's key, the
 * operation name, the profile, the stage and any track split, for use in messages.
 */
#include "engines/flight/operation_inputs.h"

#include <cstdio>

#include "engines/flight/case.h"
#include "engines/flight/enums.h"

namespace apx::flight {

namespace {
std::string recordNumber(int number) {
    char text[16];
    // For example, row 42 is keyed "00042", so text order matches number order for numbers up to
    // 99999.
    std::snprintf(text, sizeof text, "%05d", number);
    return text;
}
}  // namespace

GroupOperation& GroupOperation::create(Case& owner, std::string_view key) {
    return owner.groupOperations.emplace<GroupOperation>(key, owner);
}

OperationRow::OperationRow(int number, Case& owner)
    : NamedRecord(recordNumber(number)), owner(&owner) {}

const std::string& OperationRow::subjectKey() const {
    // A static empty string lets the method return a reference even when the row names neither an
    // aircraft nor a substitution.
    static const std::string none;
    // When both are set, the aircraft's key is the one returned.
    if (aircraft) return aircraft->key;
    return substitution ? substitution->key : none;
}

AirportOperation& AirportOperation::create(Case& owner, int number) {
    return owner.airportOperations.emplace<AirportOperation>(number, owner);
}

// An airport operation names no profile: its stage stands in the place of one.
std::string AirportOperation::identity() const {
    return subjectKey() + "-" + operationTypes.name_of(operation) + "-" + stage;
}

FlightOperationInput& FlightOperationInput::create(Case& owner, int number) {
    return owner.flightOperationInputs.emplace<FlightOperationInput>(number, owner);
}

std::string FlightOperationInput::identity() const {
    std::string text = subjectKey() + "-" + operationTypes.name_of(operation) + "-" + profileId +
                       "-" + stage;
    // Runway and track ids are appended only when the row has a track split; otherwise the text
    // ends at the stage.
    if (trackSplit) text += "-" + trackSplit->runwayId + "-" + trackSplit->trackId;
    return text;
}

}  // namespace apx::flight
