#pragma once
// The row bases of the operations tables: CTDbfOps names an aircraft (or a substitution,
// group or helicopter) and an operation type; CTRwyOps also names a runway end or helipad.
// The pick-list texts of the operation forms and the operations-count format live here.
#include <cstdint>

#include "apx/core/tables/dbf_record.h"
#include "apx/core/values/code_list.h"
#include "apx/core/values/field_format.h"
#include "apx/res/ids.h"

namespace apx::operations {

inline constexpr int kAircraftWidth = 12;
inline constexpr int kRunwayWidth = 8;

// Controls whose texts the rows give and take.
inline constexpr unsigned kRecordListControl = 400;
inline constexpr unsigned kOperationCombo = IDC_OP_COMBO;
inline constexpr unsigned kProfileCombo = IDC_OPS_PROFILE_COMBO;
inline constexpr unsigned kRunwayCombo = IDC_RUNWAY_COMBO;
inline constexpr unsigned kTrackSubCombo = 678;
inline constexpr unsigned kTrackCombo = IDC_TRACK_COMBO;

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
// A count in the operations-count format (English).
CString CountText(double value);
// The identifier of an aircraft of an older table layout whose field was 6 characters wide
// (the field text with its blanks); any other text as it is.
CString RenamedOldAircraft(const CString& text);

// ---- Text helpers of every operations row
// Trimmed, upper-cased and blank-padded on the right to `width`.
CString NormalizedId(const CString& text, int width);
bool IsBlankText(const CString& text);
// A key part of a stored row: blank-padded to width; only the missing characters become
// wildcards when blank, so a part that is stored as blanks keeps its blanks in the key.
CString KeyPart(const CString& text, int width);
// The character at `at` of a key; a blank past its end.
inline char KeyCharAt(const CString& key, int at) { return at < key.GetLength() ? key.GetAt(at) : ' '; }
// The value in the format (in metric units when bMetric).
CString FormattedValue(double value, const core::RealFieldFormat& format, bool bMetric = false);
// Sets the failing field and gives back the message id.
inline int FailOnField(int* pField, int field, int id) {
    if (pField != nullptr) *pField = field;
    return id;
}
inline int FailOnField(int* pField, int field, unsigned id) { return FailOnField(pField, field, static_cast<int>(id)); }
// A key part of a pattern: padded with blanks to `width`, or all key wildcards when blank
// (the core rule).
CString IndexKeyPart(const CString& text, int width);
// The display text of a code of an operation-type list; "" for another code.
CString OperationText(const core::CodeList& list, char code);
inline CString CivilOperationText(char code) { return OperationText(CivilOperationList(), code); }

// The placeholders of a new row: aircraft "XX" and runway "00X".
CString PlaceholderAircraft();
CString PlaceholderRunway();

// The row base of every family. A family gives the aircraft texts of the pick lists:
//   static void AircraftComboText(CString& out, const CString& id, unsigned controlId);
//   static CString AircraftFromComboText(const CString& text, unsigned controlId);
template <class Family>
class TDbfOps : public core::CTDbfObj {
public:
    TDbfOps(std::uint8_t flags, bool bDefaults) : CTDbfObj(flags, bDefaults) {
        opCode = CivilOperationList().CodeAt(0);
        if (bDefaults) m_key = PlaceholderAircraft();
    }
    explicit TDbfOps(char fill) : CTDbfObj(fill) {}

    void Copy(const core::CTDbfObj& other) override { CopyOpsBase(other); }
    bool IsEqual(const core::CTDbfObj* other) const override {
        const auto* ops = dynamic_cast<const TDbfOps*>(other);
        return ops != nullptr && ops->opCode == opCode && CTDbfObj::IsEqual(other);
    }
    void GetComboText(CString& out, unsigned controlId) const override {
        if (controlId == IDC_OPS_ACFT_COMBO || controlId == IDC_ACFT_COMBO)
            Family::AircraftComboText(out, m_key, controlId);
        else if (controlId == kOperationCombo)
            out = CivilOperationText(opCode);
        else
            out = m_key;
    }
    void SetKeyFromComboText(const CString& text, unsigned controlId) override {
        if (controlId == IDC_OPS_ACFT_COMBO || controlId == IDC_ACFT_COMBO)
            m_key = Family::AircraftFromComboText(text, controlId);
    }

    // Takes the operation code, profile identifier and stage of a profile row.
    virtual void SetFromProfile(const core::CTDbfObj& profile) = 0;
    // Key text, flags, source link and operation code of another row of the family.
    void CopyOpsBase(const core::CTDbfObj& other) {
        if (&other == this) return;
        CTDbfObj::Copy(other);
        if (const auto* ops = dynamic_cast<const TDbfOps*>(&other)) opCode = ops->opCode;
    }

    const CString& Aircraft() const { return m_key; }
    void SetAircraft(const CString& id) { m_key = id; }

    char opCode = 'D';
};

// A row base that also names a runway end.
template <class Base>
class TRwyOps : public Base {
public:
    TRwyOps(std::uint8_t flags, bool bDefaults) : Base(flags, bDefaults) {
        if (bDefaults) runway = PlaceholderRunway();
    }
    explicit TRwyOps(char fill) : Base(fill) {}

    void Copy(const core::CTDbfObj& other) override { CopyOpsFields(other); }
    bool IsEqual(const core::CTDbfObj* other) const override {
        const auto* ops = dynamic_cast<const TRwyOps*>(other);
        return ops != nullptr && ops->runway == runway && Base::IsEqual(other);
    }
    void GetComboText(CString& out, unsigned controlId) const override {
        if (controlId == kRunwayCombo)
            out = runway;
        else
            Base::GetComboText(out, controlId);
    }
    void SetKeyFromComboText(const CString& text, unsigned controlId) override {
        if (controlId != kRunwayCombo)
            Base::SetKeyFromComboText(text, controlId);
        else if (text.GetLength() == kRunwayWidth)
            runway = text;
    }

    // Takes the operation code, runway and track identifier of a track row.
    virtual void SetFromTrack(const core::CTDbfObj& track) = 0;
    void CopyOpsFields(const core::CTDbfObj& other) {
        if (&other == this) return;
        this->CopyOpsBase(other);
        if (const auto* ops = dynamic_cast<const TRwyOps*>(&other)) runway = ops->runway;
    }

    CString runway;
};

// Civil rows name an aircraft, substitution, group or helicopter; the pick lists show the
// civil aircraft texts.
struct CivilOpsRows {
    static void AircraftComboText(CString& out, const CString& id, unsigned controlId);
    static CString AircraftFromComboText(const CString& text, unsigned) { return StripToIdentifier(text); }
};

class CTDbfOps : public TDbfOps<CivilOpsRows> {
public:
    using TDbfOps::TDbfOps;
    void SetSourceRecord(const core::CDbfObj* source) { m_source = source; }
};

class CTRwyOps : public TRwyOps<CTDbfOps> {
public:
    using TRwyOps::TRwyOps;
};

}  // namespace apx::operations
