#pragma once
// The row bases of the military operations tables: CTDbfMilOps names a military airplane
// (or an aircraft group) and an operation type of the civil list; CTRwyMilOps also names a
// runway end. They stand beside the civil bases: no substitutions, no helicopter codes, and
// the aircraft texts of the pick lists are bare identifiers.
#include <cstdint>

#include "apx/core/tables/dbf_record.h"
#include "apx/operations/ops_rows.h"

namespace apx::operations {

// An aircraft pick-list text reduced to a military identifier: exactly 12 characters are
// taken whole, a longer text of list 651 gives its first 12, anything else nothing.
CString MilAircraftFromComboText(const CString& text, unsigned controlId);

class CTDbfMilOps : public core::CTDbfObj {
public:
    CTDbfMilOps(std::uint8_t flags, bool bDefaults);
    explicit CTDbfMilOps(char fill) : CTDbfObj(fill) {}

    void Copy(const core::CTDbfObj& other) override { CopyOpsBase(other); }
    bool IsEqual(const core::CTDbfObj* other) const override;
    void GetComboText(CString& out, unsigned controlId) const override;
    void SetKeyFromComboText(const CString& text, unsigned controlId) override;

    // Takes the operation code, profile identifier and stage of a military profile row.
    virtual void SetFromProfile(const core::CTDbfObj& profile) = 0;
    // Key text, flags, source link and operation code of another military operations row.
    void CopyOpsBase(const core::CTDbfObj& other);

    const CString& Aircraft() const { return m_key; }
    void SetAircraft(const CString& id) { m_key = id; }

    char opCode = 'D';
};

class CTRwyMilOps : public CTDbfMilOps {
public:
    CTRwyMilOps(std::uint8_t flags, bool bDefaults);
    explicit CTRwyMilOps(char fill) : CTDbfMilOps(fill) {}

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
