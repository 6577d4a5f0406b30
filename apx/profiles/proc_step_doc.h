#pragma once
// CProcStepDoc: the document of procedur.dbf, the civil procedure steps. Steps follow their
// profile identifier (copied, deleted and renamed with it) and hold on to the flap and
// thrust coefficient rows they fly with: such a row cannot go while a step uses it, and a
// renamed one renames the steps. Stored changes are told to the open profile charts. A step's airplane must have noise in pounds or percent,
// and at open a study's thrust values are checked against that unit.
#include <vector>

#include "apx/profiles/proc_step_record.h"
#include "apx/profiles/profile_row_doc.h"
#include "apx/profiles/profile_table_doc.h"
#include "apx/res/ids.h"

class CProcStepDoc
    : public TProfileTableDoc<CProfileRowDoc, apx::profiles::CTProcStep, apx::profiles::CProcStep> {
    DECLARE_DYNCREATE(CProcStepDoc)
public:
    static constexpr unsigned kAircraftCombo = IDC_ACFT_COMBO;
    static constexpr unsigned kFlapCombo = IDC_STEP_FLAP;
    static constexpr unsigned kThrustCombo = IDC_THRUST_SETTING;

    CProcStepDoc();

    // The packed noise types of an airplane ((thrust-setting type << 8) | model), -1 when
    // the airplane document is not open or does not know it.
    int GetAcftNoiseTypes(const CString& airplane) const;
    // The stored steps of the airplane of key[0..11] (in key order) using the flap of
    // key[12..17] (548) or the thrust code key[12] (613); 0x1F matches any. The count.
    int FindStepsUsing(std::vector<CDbfObj*>& out, const CString& key, unsigned controlId) const;
    // 484: the airplanes whose noise is in pounds or percent, each with its packed types as
    // item data; others as the base. The combo's count.
    int FillKeyCombo(CComboBox* combo, const char* filter, unsigned controlId) const;
    using CProfileRowDoc::FillKeyCombo;
    // The stored steps' thrust values against their airplane's unit; FALSE when one that
    // does not fit is kept.
    BOOL CheckThrustSettings();

    BOOL OnOpenDocument(const char* path) override;
    BOOL RestoreStandardRecords() override;
    const std::vector<const char*>& Headings() const override;

    // On commit and merge: the profile (IDS_NO_PROFILE), the airplane's noise (IDS_NO_THRUST_DATA, IDS_UNSUPPORTED_THRUST_TYPE), the
    // flap (IDS_NO_FLAPS) and the thrust coefficients (IDS_NO_THRUST_DATA), then the key. Otherwise the key.
    unsigned CheckKeyUnique(const CTDbfObj* record) const override;
    unsigned ValidateRecord(CTDbfObj* record) override;
    unsigned AddRecord(CView* sender, CTDbfObj* record, BOOL notify, BOOL senderLast) override;
    unsigned UpdateRecord(CView* view, CTDbfObj* edited, BOOL notify, BOOL senderLast,
                          const CTDbfObj* old = nullptr) override;

    unsigned RelatedRecordAdded(CAPXDoc* sender, CTDbfObj* record, const CTDbfObj* source, BOOL notify) override;
    unsigned DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                  std::vector<CDbfObj*>* removed) override;
    unsigned RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey, const CTDbfObj* oldKey, BOOL notify) override;

protected:
    // The charts know a civil profile by a fixed-point key of its profile.
    std::unique_ptr<CTDbfObj> ChartKeyOf(const CTDbfObj* row) const override;

private:
    unsigned ParentCheck(const CTDbfObj* record) const;
    unsigned CopySteps(const CTDbfObj* added, const CTDbfObj* source, BOOL notify);
    unsigned RefuseInUse();
    unsigned NoiseIdentifierChanged(const CTDbfObj* now, const CTDbfObj* before, BOOL notify);
    // Steps using a renamed flap or thrust row take its new identifier or code.
    unsigned CoefficientRenamed(CAPXDoc* sender, const CString& oldKey, const CString& newValue, unsigned controlId,
                                BOOL notify);
    bool StudyLevel() const;

    mutable bool m_parentCheck = false;
};
