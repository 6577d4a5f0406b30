#pragma once
// What the runway and runway-end records share: the yes/no letters, the overflight
// pseudo-runway id, the helipad form of an id, the open study's airport and elevation, and
// the message ids of their checks.
#include <functional>
#include <optional>

#include "apx/core/values/code_list.h"
#include "apx/core/values/field_format.h"
#include "platform/base/cstring.h"

namespace apx::airport {

// Width of a runway-end or helipad id, and of the airport id.
inline constexpr int kEndIdWidth = 8;
inline constexpr int kAirportIdWidth = 4;

// The yes/no list ("No", "Yes"; letters "NY").
const core::CodeList& YesNoList();
// Operation types ("DATVF"), helicopter operations ("ADXV"), track types ("VP") and
// segment types ("SLRP").
const core::CodeList& OperationTypeList();
const core::CodeList& HeloOperationList();
const core::CodeList& TrackTypeList();
const core::CodeList& SegmentTypeList();
// 'Y' for a non-zero index, else 'N'.
char YesNoLetter(int index);
bool IsYesNoLetter(char letter);

// The overflight pseudo-runway id: the overflight operation's text, blank-padded to 8.
const CString& OverflightRunwayId();
bool IsOverflightRunway(const CString& id);

// Whether `id` (8 characters) is not a helipad of the open runway document: runway ends,
// unknown ids and the pseudo-runway are not.
bool IsNotHelipadId(const CString& id);

// An id trimmed, upper-cased and blank-padded to `width`.
CString NormalizedId(const CString& id, int width);
// A runway-end id as part of an index key.
CString EndIndexKey(const CString& id);
// The helipad's second id: the name padded to 8 with its eighth character '$'.
CString HelipadSecondId(const CString& name);
// The runway key under which a helipad of that name is stored.
CString HelipadRunwayKey(const CString& name);

// The airport id of the open study; none without an open study.
std::optional<CString> StudyAirport();
// The open study's airport elevation in feet (metric: metres); none without a study.
std::optional<double> StudyElevation(bool metric);
// A number formatted by its field format (metric: in metres), and a number text trimmed
// and right-justified to its field.
CString FormattedInt(const core::IntFieldFormat& format, long value, bool metric);
void JustifyNumber(CString& text, const core::FieldFormat& format);
// A failed record check: the field into *pField, the message id returned.
int FailAtField(int* pField, int field, int id);

// The open study's origin in radians; 0, 0 without a study.
void StudyOrigin(double& lat, double& lon);

// What the layout records read of the open study and its runway table. The airport family
// sets it when it registers; without it there is no open study and no helipad.
struct LayoutSources {
    struct Study {
        CString airport;
        double elevation = 0.0;  // in the study's units
        bool metric = false;
        double originLat = 0.0;  // radians
        double originLon = 0.0;
    };
    std::function<std::optional<Study>()> study;
    std::function<bool(const CString& id)> isHelipad;
};
void SetLayoutSources(LayoutSources sources);

}  // namespace apx::airport
