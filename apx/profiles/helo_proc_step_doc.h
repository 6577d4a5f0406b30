#pragma once
// CHProcStepDoc: the document of proc_helo.dbf, the helicopter procedure steps. Steps
// follow their helicopter profile (copied, deleted and renamed with it) and every stored
// change of a step is told to the open profile charts, which compute that profile again.
#include <vector>

#include "apx/profiles/helo_proc_step_record.h"
#include "apx/profiles/profile_row_doc.h"
#include "apx/profiles/profile_table_doc.h"
#include "apx/res/ids.h"

class CHProcStepDoc : public TProfileTableDoc<CProfileRowDoc, apx::profiles::CTHProcStep,
                                              apx::profiles::CHProcStep> {
    DECLARE_DYNCREATE(CHProcStepDoc)
public:
    static constexpr unsigned kHelicopterCombo = IDC_HELO_COMBO;

    CHProcStepDoc();

    // The open step document of the study when bit 0 of flags is set; never opens it.
    static CHProcStepDoc* GetHProcStepDoc(unsigned flags);

    // 871: the helicopters with steps, when the helicopter document is open.
    int FillKeyCombo(CComboBox* combo, const char* filter, unsigned controlId) const;
    using CAPXDoc::FillKeyCombo;

    const std::vector<const char*>& Headings() const override;

    // While a table is read or merged: the helicopter (IDS_NO_HELICOPTER), the key (IDS_DUPLICATE_KEY) and the
    // profile (IDS_NO_PROFILE); otherwise the key only.
    unsigned CheckKeyUnique(const CTDbfObj* record) const override;
    unsigned ValidateRecord(CTDbfObj* record) override;
    unsigned ReadAllRecords(apx::core::DbfStream& stream, std::uint8_t recordFlags) override;

    // A profile pasted from another of the same operation takes copies of its steps.
    unsigned RelatedRecordAdded(CAPXDoc* sender, CTDbfObj* record, const CTDbfObj* source, BOOL notify) override;
    // From the helicopter profiles (a profile or a helicopter), or from this document.
    unsigned DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                  std::vector<CDbfObj*>* removed) override;
    unsigned RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey, const CTDbfObj* oldKey, BOOL notify) override;
    // Stored steps taken out by DeleteRecordsWithKey go back in.
    void PutBack(std::vector<CDbfObj*>& taken);

protected:
    // The charts know a helicopter profile by its profile row.
    std::unique_ptr<CTDbfObj> ChartKeyOf(const CTDbfObj* row) const override;

private:
    bool m_fullCheck = false;
};
