#pragma once
// How the converters ask the user for a new identifier when one collides with a standard or
// taken identifier. The program answers with its dialogs; without one, nothing is asked.
#include <optional>
#include <string>

#include "apx/conversion/conversion_lists.h"
#include "apx/core/tables/sorted_key_array.h"

namespace apx::conversion {

class StudyConversionMaps;

// Each answer is upper case and none of the identifiers it must differ from; none when the
// user cancels (the caller then keeps its own proposal).
class IdentifierRequests {
public:
    virtual ~IdentifierRequests() = default;
    // Free of the standard aircraft and the new study's four aircraft lists; the box starts
    // with the proposal.
    virtual std::optional<std::string> AskAircraftId(const std::string& proposal,
                                                     const core::SortedKeyArray& stdAircraft,
                                                     const StudyConversionMaps& newHeader) = 0;
    // Free of the standard civil and military noise identifiers and the study's.
    virtual std::optional<std::string> AskNoiseId(const StandardLists& standard,
                                                  const core::SortedKeyArray& renamedNoiseIds) = 0;
    // Free of the keys of `seen`.
    virtual std::optional<std::string> AskGroupId(const core::SortedKeyArray& seen) = 0;
    // Free of the profile identifiers of both profile lists; at most 8 characters.
    virtual std::optional<std::string> AskProfileId(const core::SortedKeyArray& first,
                                                    const core::SortedKeyArray& second) = 0;
};

}  // namespace apx::conversion
