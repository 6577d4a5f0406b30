#pragma once
// What the runway and runway-end records share: the yes/no letters, the overflight
// pseudo-runway id, the helipad form of an id, the open study's airport and elevation, and
// the message ids of their checks.
#include <optional>
#include <vector>

#include "apx/core/tables/dbf_stream.h"
#include "apx/core/values/code_list.h"
#include "apx/core/values/field_format.h"
#include "platform/base/cstring.h"

class CStaticDoc;

namespace apx::airport {

// Width of a runway-end or helipad id, and of the airport id.
inline constexpr int kEndIdWidth = 8;
inline constexpr int kAirportIdWidth = 4;

// Messages of the record checks and the layout documents.
inline constexpr unsigned kValueInvalid = 12626;         // "The value %s is invalid."
inline constexpr unsigned kValueInvalidForType = 12628;  // "... invalid for this type."
inline constexpr unsigned kLengthIncorrect = 12629;      // "The length of %s is incorrect."
inline constexpr unsigned kRunwayEndsInUse = 12487;
inline constexpr unsigned kNoRunwayForRecord = 12686;

// The yes/no list ("No", "Yes"; letters "NY").
const core::CodeList& YesNoList();
// 'Y' for a non-zero index, else 'N'.
char YesNoLetter(int index);
bool IsYesNoLetter(char letter);

// The overflight pseudo-runway id: the overflight operation's text, blank-padded to 8.
const CString& OverflightRunwayId();
bool IsOverflightRunway(const CString& id);

// An id trimmed, upper-cased and blank-padded to `width`.
CString NormalizedId(const CString& id, int width);
// An id as part of an index key: blank-padded to `width`, or `width` key wildcards when it
// is empty.
CString IdIndexKey(const CString& id, int width);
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

// The layout check of a table at open: true, or false after the document showed 12468 or
// 12469 (naming the first field that does not match) under "File read error".
bool CheckTableLayout(const CStaticDoc& doc, const core::DbfStream& stream, int read,
                      const std::vector<core::DbfFieldCheck>& fields);

}  // namespace apx::airport
