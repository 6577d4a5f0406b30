#pragma once
// CMilAcftDoc: the document of milacft.dbf, the military airplanes. It is the civil airplane
// document run against the study's military list and the military noise identifiers: an
// identifier the study uses as a civil airplane or substitution is a duplicate, there is no
// static thrust check, and an update reaches only the military fixed-point profiles (the
// military profile identifiers follow through the document relations). The noise identifier
// document it needs is opened first when it is not open.
#include "apx/aircraft/acft_doc.h"
#include "apx/aircraft/mil_acft_record.h"
#include "apx/app/documents/row_doc.h"

class CMilAcftDoc : public TRowDoc<CAcftDoc, apx::aircraft::CTMilAcft, apx::aircraft::CMilAcft> {
    DECLARE_DYNCREATE(CMilAcftDoc)
public:
    CMilAcftDoc();

    // The study's open document when bit 0 of `flags` is set; else null.
    static CMilAcftDoc* GetMilAcftDoc(unsigned flags);

protected:
    CString MissingAircraftQuestion(const CStudyDoc& study, const CString& id) const override;
    void KeepMissingAircraft(CStudyDoc& study, const CString& id) override;
    bool UsedByOtherList(const CStudyDoc& study, const CString& id) const override;
    std::vector<std::string> UpdateDependants(const apx::aircraft::CTAcft& now,
                                              const apx::aircraft::CTAcft& before,
                                              bool keyChanged) const override;
};
