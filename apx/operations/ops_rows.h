#pragma once
// The row bases of the operations tables: CTDbfOps names an aircraft (or a substitution,
// group or helicopter) and an operation type; CTRwyOps also names a runway end or helipad.
// The pick-list texts of the operation forms and the operations-count format live here.
#include <cstdint>

#include "apx/core/tables/dbf_record.h"
#include "apx/core/values/code_list.h"
#include "apx/core/values/field_format.h"

namespace apx::operations {

inline constexpr int kAircraftWidth = 12;
inline constexpr int kRunwayWidth = 8;

// Controls whose texts the rows give and take.
inline constexpr unsigned kRecordListControl = 400;
inline constexpr unsigned kOpsAircraftCombo = 651;
inline constexpr unsigned kOtherAircraftCombo = 484;
inline constexpr unsigned kOperationCombo = 485;
inline constexpr unsigned kProfileCombo = 673;
inline constexpr unsigned kRunwayCombo = 677;
inline constexpr unsigned kTrackSubCombo = 678;
inline constexpr unsigned kTrackCombo = 679;

// "DATVF": DEP APP TGO OVF CIR; and the helicopter list "ADXV": APP DEP TAX OVF.
const core::CodeList& CivilOperationList();
const core::CodeList& HeloOperationList();
inline constexpr char kOverflightCode = 'V';
inline constexpr char kTouchAndGoCode = 'T';
inline constexpr char kCircuitCode = 'F';
// Circuits fly touch-and-go tracks.
inline char TrackOperation(char code) { return code == kCircuitCode ? kTouchAndGoCode : code; }

// The count of operations of every operations table: 11 wide, 6 decimals, 0 to 9999.999999.
const core::RealFieldFormat& OpsCountFormat();

// Trimmed of blanks and blank-padded on the right to `width`.
CString PaddedText(const CString& text, int width);
inline CString AircraftId(const CString& text) { return PaddedText(text, kAircraftWidth); }
inline CString RunwayId(const CString& text) { return PaddedText(text, kRunwayWidth); }
// An aircraft combo text reduced to its identifier: a text longer than 12 keeps its first
// 12, one of exactly 12 is kept, any other becomes empty.
CString StripToIdentifier(const CString& text);
// A count in the operations-count format (English), and a count text right-justified to it.
CString CountText(double value);
CString JustifiedCount(const CString& text);
// The identifier of an aircraft of an older table layout whose field was 6 characters wide
// (the field text with its blanks); any other text as it is.
CString RenamedOldAircraft(const CString& text);

// ---- Text helpers of every operations row
// Trimmed, upper-cased and blank-padded on the right to `width`.
CString NormalizedId(const CString& text, int width);
// Trimmed and right-justified in the width of `format`.
CString RightJustified(const CString& text, const core::RealFieldFormat& format);
bool IsBlankText(const CString& text);
// An index key part: blank-padded to width, or all wildcards when blank.
CString KeyPart(const CString& text, int width);
// The character at `at` of a key; a blank past its end.
inline char KeyCharAt(const CString& key, int at) { return at < key.GetLength() ? key.GetAt(at) : ' '; }
CString FormattedValue(double value, const core::RealFieldFormat& format);
// Sets the failing field and gives back the message id.
inline int FailOnField(int* pField, int field, int id) {
    if (pField != nullptr) *pField = field;
    return id;
}
inline int FailOnField(int* pField, int field, unsigned id) { return FailOnField(pField, field, static_cast<int>(id)); }
// Trimmed and right-justified to `width`.
CString RightJustifiedNumber(const CString& text, int width);
// Padded with blanks to `width`, or all key wildcards when blank.
CString IndexKeyPart(const CString& text, int width);
// The three day, evening and night texts, fields first..first+2: 0 or the format's message.
int ValidatePeriodTexts(CString* const (&texts)[3], int firstField, int* pField, const core::RealFieldFormat& format);
// The display text of a code of the civil operation-type list; "" for another code.
CString CivilOperationText(char code);

class CTDbfOps : public core::CTDbfObj {
public:
    CTDbfOps(std::uint8_t flags, bool bDefaults);
    explicit CTDbfOps(char fill) : CTDbfObj(fill) {}

    void Copy(const core::CTDbfObj& other) override { CopyOpsBase(other); }
    bool IsEqual(const core::CTDbfObj* other) const override;
    void GetComboText(CString& out, unsigned controlId) const override;
    void SetKeyFromComboText(const CString& text, unsigned controlId) override;

    // Takes the operation code, profile identifier and stage of a civil profile row.
    virtual void SetFromProfile(const core::CTDbfObj& profile) = 0;
    // Key text, flags, source link and operation code of another operations row.
    void CopyOpsBase(const core::CTDbfObj& other);

    const CString& Aircraft() const { return m_key; }
    void SetAircraft(const CString& id) { m_key = id; }
    void SetSourceRecord(const core::CDbfObj* source) { m_source = source; }

    char opCode = 'D';
};

class CTRwyOps : public CTDbfOps {
public:
    CTRwyOps(std::uint8_t flags, bool bDefaults);
    explicit CTRwyOps(char fill) : CTDbfOps(fill) {}

    void Copy(const core::CTDbfObj& other) override { CopyOpsFields(other); }
    bool IsEqual(const core::CTDbfObj* other) const override;
    void GetComboText(CString& out, unsigned controlId) const override;
    void SetKeyFromComboText(const CString& text, unsigned controlId) override;

    // Takes the operation code, runway and track identifier of a track row.
    virtual void SetFromTrack(const core::CTDbfObj& track) = 0;
    void CopyOpsFields(const core::CTDbfObj& other);

    CString runway;
};

}  // namespace apx::operations
