#pragma once
// The documents of the military noise identifiers (milnois_grp.dbf) and military NPD curves
// (milnpd_curv.dbf). They are the civil documents run for the military family: the same
// cascades, open checks, merge filter and noise graph, with the military thrust setting
// types and every thrust in the "other" format.
#include "apx/noise/noise_curve_doc.h"
#include "apx/noise/noise_group_doc.h"

class CMilNoiseGroupDoc : public CNoiseGroupDoc {
    DECLARE_DYNCREATE(CMilNoiseGroupDoc)
public:
    CMilNoiseGroupDoc();

    CTDbfObj* NewRecord(std::uint8_t flags, BOOL defaults) override;
    CDbfObj* NewStoredRecord() override;
};

class CMilNoiseCurveDoc : public CNoiseCurveDoc {
    DECLARE_DYNCREATE(CMilNoiseCurveDoc)
public:
    CMilNoiseCurveDoc();

    CTDbfObj* NewRecord(std::uint8_t flags, BOOL defaults) override;
    CDbfObj* NewStoredRecord() override;
};
