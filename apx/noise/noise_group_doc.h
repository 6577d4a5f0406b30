#pragma once
// CNoiseGroupDoc: the document of nois_grp.dbf, the civil noise identifiers. The airplanes
// that use an identifier follow it (a deletion is refused while one does, a new key reaches
// them); its NPD curves are the identifier's children. Other tables read an identifier's
// thrust type and noise model through the lookups here.
#include "apx/app/documents/apx_doc.h"
#include "apx/res/ids.h"

class CNoiseGroupDoc : public CAPXDoc {
    DECLARE_DYNCREATE(CNoiseGroupDoc)
public:
    // The noise identifier combo box of the airplane forms.
    static constexpr unsigned kNoiseCombo = IDC_NOISE_COMBO;

    CNoiseGroupDoc();

    CTDbfObj* NewRecord(std::uint8_t flags, BOOL defaults) override;
    CDbfObj* NewStoredRecord() override;
    // Nothing in the table has units.
    BOOL UsesMetricUnits() const override { return FALSE; }
    BOOL ReadTableHeader(apx::core::DbfStream& stream) override;
    BOOL GetColumnHeading(CString& out, int field, int layout) const override;
    int GetColumnWidth(int field, int layout, BOOL withHeading) const override;

    // Control 540: every key in key order, each entry's item data the identifier's packed
    // type word (-1 for a key that is not 12 characters). The number of entries.
    int FillKeyCombo(CComboBox* combo, unsigned controlId) const;
    using CAPXDoc::FillKeyCombo;

    // Lookups on a noise identifier document of either family: the packed type word
    // (thrust-type index << 8 | model index) and the thrust-type index of a stored
    // identifier; -1 for a text that is not 12 characters or not stored.
    static int GetNoiseGroupTypes(const CStaticDoc* doc, const CString& id);
    static int GetThrustTypeIndex(const CStaticDoc* doc, const CString& id);

protected:
    // The military twin names its own NPD document class.
    explicit CNoiseGroupDoc(const char* curveDocClass);
    // A paste needs the NPD curve document of the same level, which stays open.
    std::vector<std::string> PasteDependants() const override { return {m_curveDocClass}; }
    bool KeepsPasteDependantsOpen() const override { return true; }

private:
    const char* m_curveDocClass;
};
