/*
 * Supplies the military noise identifier and NPD curve documents. Each constructor hands the civil
 * base its military settings, and the record factories return military records, so the inherited
 * reads, checks and cascades build military records.
 */
#include "apx/noise/mil_noise_docs.h"

#include "apx/noise/noise_curve_record.h"
#include "apx/noise/noise_graph.h"
#include "apx/noise/noise_group_record.h"
#include "apx/res/ids.h"

IMPLEMENT_DYNCREATE(CMilNoiseGroupDoc, CNoiseGroupDoc)

CMilNoiseGroupDoc::CMilNoiseGroupDoc() : CNoiseGroupDoc("CMilNoiseCurveDoc") {}

CStaticDoc::CTDbfObj* CMilNoiseGroupDoc::NewRecord(std::uint8_t flags, BOOL defaults) {
    return new apx::noise::CTMilNoiseGroup(flags, defaults != FALSE);
}

// Stored records start with the user-data flag, as in the civil documents.
CStaticDoc::CDbfObj* CMilNoiseGroupDoc::NewStoredRecord() {
    return new apx::noise::CMilNoiseGroup(apx::core::kRecordUserData);
}

IMPLEMENT_DYNCREATE(CMilNoiseCurveDoc, CNoiseCurveDoc)

CMilNoiseCurveDoc::CMilNoiseCurveDoc()
    : CNoiseCurveDoc(Family{apx::noise::NpdFamily::Military, IDR_MIL_NOISE_TEMPLATE, "CMilProfilePtDoc",
                            apx::noise::kMilitaryGraph}) {}

CStaticDoc::CTDbfObj* CMilNoiseCurveDoc::NewRecord(std::uint8_t flags, BOOL defaults) {
    return new apx::noise::CTMilNoiseCurve(flags, defaults != FALSE);
}

CStaticDoc::CDbfObj* CMilNoiseCurveDoc::NewStoredRecord() {
    return new apx::noise::CMilNoiseCurve(apx::core::kRecordUserData);
}
