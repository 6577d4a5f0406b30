#pragma once
// CRunupDoc: the document of ops_rnup.dbf, the civil run-ups of a case; CMilRunupDoc the
// same for milops_rnup.dbf and the military airplanes. A run-up needs an airplane of the
// study with a noise identifier; its thrust is checked in that identifier's unit when the
// table opens, and airplanes with run-ups are neither deleted nor moved to a noise
// identifier of another thrust type.
#include <memory>

#include "apx/app/documents/apx_doc.h"
#include "apx/noise/npd_codes.h"
#include "apx/res/ids.h"

class CAcftDoc;
class CComboBox;
namespace apx::operations {
class CTRunUpOp;
}

class CRunupDoc : public CAPXDoc {
    DECLARE_DYNCREATE(CRunupDoc)
public:
    using CTRunUpOp = apx::operations::CTRunUpOp;

    CRunupDoc() = default;

    virtual apx::noise::NpdFamily Family() const { return apx::noise::NpdFamily::Civil; }
    // The study's open airplane document of the family, or null.
    virtual CAcftDoc* Airplanes() const;
    // The packed types of the airplane's noise identifier; -1 when unknown.
    int NoiseGroupTypes(const CString& aircraft) const;
    // A key pattern of the family: every run-up of the aircraft.
    std::unique_ptr<CTRunUpOp> Pattern(const CString& aircraft) const;

    BOOL OnOpenDocument(const char* path) override;
    // Format flag 0x80: X and Y are exported as "  LATITUDE" and " LONGITUDE".
    BOOL ExportToFile(const char* path, int format, BOOL append, const std::vector<CTDbfObj*>* records) override;
    // Control 484: the aircraft of the stored run-ups, each once; others the base list.
    int GetKeyList(std::vector<CString>& out, int source) const override;
    // Control 651: the airplanes, then the substitutions marked "(s)"; the count.
    int FillKeyCombo(CComboBox* combo, const char* text, unsigned controlId) const;
    using CAPXDoc::FillKeyCombo;
    // Rows read from the table need an airplane with a noise identifier.
    unsigned CheckKeyUnique(const CTDbfObj* record) const override;
    CTDbfObj* NewRecord(std::uint8_t flags, BOOL defaults) override;
    CDbfObj* NewStoredRecord() override;
    BOOL GetColumnHeading(CString& out, int field, int layout) const override;
    int GetColumnWidth(int field, int layout, BOOL withHeading) const override;
    BOOL ReadTableHeader(apx::core::DbfStream& stream) override;
    unsigned ReadAllRecords(apx::core::DbfStream& stream, std::uint8_t recordFlags) override;
    unsigned UpdateViewsWithHint(CAPXDoc* sender, CTDbfObj* record, BOOL notify) override;
    unsigned DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                  std::vector<CDbfObj*>* removed) override;
    unsigned RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey, const CTDbfObj* oldKey, BOOL notify) override;

    // IDS_NO_CIVIL_AIRPLANE for a civil airplane, IDS_NO_MIL_AIRPLANE for a military one.
    virtual unsigned NoAirplaneMessage() const { return IDS_NO_CIVIL_AIRPLANE; }

protected:
    virtual const char* AirplaneTable() const { return "aircraft.dbf"; }

private:
    bool FromAirplanes(const CAPXDoc* sender) const;
    // The opening pass: each run-up's thrust in its airplane's unit.
    BOOL CheckThrustTypes();

    bool m_bReadingRows = false;
};

class CMilRunupDoc : public CRunupDoc {
    DECLARE_DYNCREATE(CMilRunupDoc)
public:
    apx::noise::NpdFamily Family() const override { return apx::noise::NpdFamily::Military; }
    CAcftDoc* Airplanes() const override;
    CTDbfObj* NewRecord(std::uint8_t flags, BOOL defaults) override;
    CDbfObj* NewStoredRecord() override;

    unsigned NoAirplaneMessage() const override { return IDS_NO_MIL_AIRPLANE; }

protected:
    const char* AirplaneTable() const override { return "milacft.dbf"; }
};
