#pragma once
// CProfilePtDoc: the document of prof_pts.dbf, the civil fixed-point profiles. Points follow
// their profile identifier (copied, deleted and renamed with it) and their airplane, and
// hold on to the level/afterburner NPD curves whose thrust they use: such a curve cannot
// go while a point uses its thrust, and a changed thrust moves the points with it. At open
// a study's points are checked against their airplane's thrust unit.
#include <vector>

#include "apx/app/documents/apx_doc.h"
#include "apx/noise/npd_codes.h"
#include "apx/profiles/profile_chart_notice.h"
#include "apx/profiles/profile_family.h"
#include "apx/profiles/profile_point_record.h"
#include "apx/profiles/profile_table_doc.h"
#include "apx/res/ids.h"

class CNoiseCurveDoc;
class CProfDoc;

namespace apx::profiles {
class ProfileAirplanes;
}

class CProfilePtDoc
    : public TProfileTableDoc<CAPXDoc, apx::profiles::CTProfilePt, apx::profiles::CProfilePt> {
    DECLARE_DYNCREATE(CProfilePtDoc)
public:
    static constexpr unsigned kThrustCombo = IDC_POINT_THRUST_LIST;

    CProfilePtDoc();

    apx::noise::NpdFamily Family() const { return m_family; }
    apx::profiles::ProfileAirplanes Airplanes() const;
    // The open profile identifier document of the family, or null.
    CProfDoc* Profiles() const;
    // The open NPD curve document of the family, or null.
    CNoiseCurveDoc* Curves() const;

    // The thrust-type index of the airplane's noise identifier; -1 when the airplane
    // document is not open or does not know the airplane.
    int GetAcftThrustType(const CString& airplane) const;
    // Tells every view of a level/afterburner curve added, removed or both (replaced).
    void NotifyNpdChange(CTDbfObj* added, CTDbfObj* removed);
    // Tells every profile chart of the document that the steps of the profile in `profileRow`
    // were added to (1), deleted from (2) or changed (3), so that it computes the profile again.
    void NotifyProfileCharts(int kind, CTDbfObj* profileRow);

    BOOL OnOpenDocument(const char* path) override;
    unsigned ReadAllRecords(apx::core::DbfStream& stream, std::uint8_t recordFlags) override;
    const std::vector<const char*>& Headings() const override;

    // While a table is read or merged: the profile (IDS_NO_PROFILE), the key (IDS_DUPLICATE_KEY),
    // the airplane's noise identifier (IDS_NO_NOISE_GROUP) and, for a level/afterburner point, a
    // curve of its thrust (IDS_NO_THRUST_DATA). Otherwise the key only.
    unsigned CheckKeyUnique(const CTDbfObj* record) const override;
    unsigned ValidateRecord(CTDbfObj* record) override;
    void OnRecordLoaded(const CTDbfObj* record) override;
    void OnFormRecordStored(const CTDbfObj* record) override {
        apx::profiles::SaveStudyAfterReservedRename(record);
    }

    unsigned RelatedRecordAdded(CAPXDoc* sender, CTDbfObj* record, const CTDbfObj* source,
                                BOOL notify) override;
    unsigned DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                  std::vector<CDbfObj*>* removed) override;
    unsigned RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey, const CTDbfObj* oldKey,
                             BOOL notify) override;

protected:
    explicit CProfilePtDoc(apx::noise::NpdFamily family);

private:
    unsigned FullCheck(const CTDbfObj* record) const;
    // The study's points whose thrust does not fit their airplane's unit are reported;
    // FALSE when one is kept.
    BOOL CheckThrustTypes();
    bool IsAirplaneDoc(const CObject* doc) const;
    // How many level/afterburner curves of the noise identifier have this thrust text.
    int CountCurves(const CString& noiseId, const CString& thrust) const;
    // The stored level/afterburner points of the airplanes using the noise identifier whose
    // thrust is `thrust`.
    std::vector<CDbfObj*> PointsUsing(const CString& noiseId, const CString& thrust) const;
    unsigned NoiseIdentifierChanged(const CTDbfObj* now, const CTDbfObj* before, BOOL notify);
    unsigned CurveChanged(const CTDbfObj* now, const CTDbfObj* before, BOOL notify);
    unsigned RefuseInUse();
    // The points of a profile copied from the source profile to the added one.
    unsigned CopyPoints(const CTDbfObj* added, const CTDbfObj* source, BOOL notify);

    apx::noise::NpdFamily m_family;
    bool m_fullCheck = false;
};

// The military fixed-point profiles (milprof_pts.dbf) of the military profile identifiers.
// The profile charts are views of the civil document: every stored change of a point is
// passed on to them.
class CMilProfilePtDoc
    : public TProfileChartNotice<
          TRowDoc<CProfilePtDoc, apx::profiles::CTMilProfilePt, apx::profiles::CMilProfilePt>> {
    DECLARE_DYNCREATE(CMilProfilePtDoc)
public:
    CMilProfilePtDoc();

    const std::vector<const char*>& Headings() const override;

protected:
    // The charts know a military profile by a civil fixed-point key of its profile.
    std::unique_ptr<CTDbfObj> ChartKeyOf(const CTDbfObj* row) const override;
};
