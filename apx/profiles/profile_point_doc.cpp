/*
 * Keeps the fixed-point profile table consistent with the documents it depends on. The document
 * checks its records while they are read. Profile, airplane and NPD curve documents report added,
 * deleted and renamed records to it through RelatedRecordAdded, DeleteRecordsWithKey and
 * RenameRecordKey, and it answers with copies, deletions, refusals or lookup hints. It finds the
 * family's airplane, profile and curve documents on each call and keeps none of them as state. The
 * only state it carries between calls is m_fullCheck, which is true only while ReadAllRecords
 * runs. CMilProfilePtDoc reuses all of this and changes only the headings and the key that charts
 * receive.
 */
#include "apx/profiles/profile_point_doc.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "apx/aircraft/acft_doc.h"
#include "apx/aircraft/acft_record.h"
#include "apx/app/doc_lists.h"
#include "apx/app/documents/row_doc.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/noise/noise_curve_doc.h"
#include "apx/noise/noise_curve_record.h"
#include "apx/noise/noise_group_doc.h"
#include "apx/noise/npd_codes.h"
#include "apx/profiles/profile_doc.h"
#include "apx/profiles/profile_family.h"
#include "apx/profiles/profile_point_record.h"
#include "apx/profiles/profile_record.h"
#include "apx/res/ids.h"

using apx::profiles::CMilProfilePt;
using apx::profiles::CProfilePt;
using apx::profiles::CTMilProfilePt;
using apx::profiles::CTProfile;
using apx::profiles::CTProfilePt;

namespace {

// The operation-mode code that CountCurves, FullCheck, PointsUsing and the curve handlers treat as
// level/afterburner; the form sets the same code in its thrust pattern.
constexpr char kLevelMode = 'X';
// The field number that ShowRecordError highlights for a refused thrust; the form's ValidateRecord
// also returns 9 for a blank thrust.
constexpr int kThrustField = 9;

// One heading for each of the ten table columns, with padding to the column width.
const std::vector<const char*> kHeadings = {"ACFT        ", "OP",         "PROFILE ", "S",
                                            "  #",          "  DISTANCE", "    ALT",  "SPEED",
                                            "  THRUST",     "M"};
// Differs from kHeadings only in the first, airplane heading.
const std::vector<const char*> kMilitaryHeadings = {
    " MIL ACFT   ", "OP",      "PROFILE ", "S",        "  #",
    "  DISTANCE",   "    ALT", "SPEED",    "  THRUST", "M"};

// Gives a record's index key as a value, so that patterns can be passed straight to FindMatches
// and CountRecordsWithKey.
CString IndexKeyOf(const CStaticDoc::CTDbfObj& record) {
    CString key;
    record.GetIndexKey(key);
    return key;
}

// A thrust text as every key holds it: the "other" format.
CString OtherThrust(CString text) {
    // Thrust texts typed in different formats compare equal only after this normalization, so
    // every comparison and curve key uses it on both sides.
    apx::profiles::NormalizePointThrust(text, apx::noise::kThrustOther);
    return text;
}

// The full check, the thrust-type check at open and ValidateRecord's full path run only when this
// study bit is set.
bool StudyLevel(std::uint8_t locationFlags) {
    return (locationFlags & apx::app::kLocationStudy) != 0;
}

}  // namespace

IMPLEMENT_DYNCREATE(CProfilePtDoc, CAPXDoc)
IMPLEMENT_DYNCREATE(CMilProfilePtDoc, CProfilePtDoc)

CProfilePtDoc::CProfilePtDoc() : CProfilePtDoc(apx::noise::NpdFamily::Civil) {}

// The default constructor delegates here with Civil; CMilProfilePtDoc passes Military, and every
// family lookup follows from m_family.
CProfilePtDoc::CProfilePtDoc(apx::noise::NpdFamily family) : m_family(family) {
    m_bChildCascade = FALSE;
    m_bClientCascade = FALSE;
}

apx::profiles::ProfileAirplanes CProfilePtDoc::Airplanes() const {
    // Only the study bit of the location flags is passed on, so the other flag bits do not change
    // which airplanes are used.
    return apx::profiles::ProfileAirplanes(m_family, m_locationFlags & apx::app::kLocationStudy);
}

bool CProfilePtDoc::IsAirplaneDoc(const CObject* doc) const {
    return apx::profiles::IsOfClass(doc, apx::profiles::FamilyOf(m_family).airplaneDoc);
}

CProfDoc* CProfilePtDoc::Profiles() const {
    // Null when no document of the family's profile class is found, or when the one found is not a
    // CProfDoc.
    return dynamic_cast<CProfDoc*>(apx::profiles::FindStudyDoc(
        apx::profiles::FamilyOf(m_family).profileDoc, m_locationFlags & apx::app::kLocationStudy));
}

CNoiseCurveDoc* CProfilePtDoc::Curves() const {
    return dynamic_cast<CNoiseCurveDoc*>(apx::profiles::FindStudyDoc(
        apx::profiles::FamilyOf(m_family).curveDoc, m_locationFlags & apx::app::kLocationStudy));
}

int CProfilePtDoc::GetAcftThrustType(const CString& airplane) const {
    return Airplanes().ThrustType(airplane);
}

int CProfilePtDoc::CountCurves(const CString& noiseId, const CString& thrust) const {
    // Without an open curve document the count is 0, so FullCheck reports IDS_NO_THRUST_DATA for
    // every level point.
    const CNoiseCurveDoc* curves = Curves();
    if (curves == nullptr) return 0;
    // The pattern takes the noise identifier, the thrust in the "other" format and the level mode,
    // so its index key counts the level curves of that identifier and thrust whatever format their
    // thrust was typed in.
    apx::noise::CTNoiseCurve pattern = apx::noise::CTNoiseCurve::Pattern(noiseId);
    pattern.thrust = OtherThrust(thrust);
    pattern.opMode = kLevelMode;
    int count = 0;
    curves->CountRecordsWithKey(IndexKeyOf(pattern), &count);
    return count;
}

void CProfilePtDoc::NotifyProfileCharts(int kind, CTDbfObj* profileRow) {
    ChangeHint hint{kind, ChangeHint::kOnly, profileRow, nullptr, IDC_RECORD_LIST};
    // Loops over a copy of the view list, so a chart that changes the list while handling the hint
    // does not disturb the loop.
    const std::vector<CView*> views = m_viewList;
    for (CView* view : views)
        if (auto* chart = dynamic_cast<apx::app::TableDocView*>(view);
            chart != nullptr && chart->GetTableViewKind() == apx::app::TableDocView::kChartView)
            chart->OnDocHint(nullptr, &hint);
}

namespace apx::profiles {

// Used from outside this class, so changes reach the charts, which are views of the open study
// civil document. It does nothing when there is no document list or no such document is open.
void NotifyStudyProfileCharts(int kind, CStaticDoc::CTDbfObj* key) {
    app::DocumentLists* lists = app::DocumentLists::Current();
    auto* points = lists != nullptr ? dynamic_cast<CProfilePtDoc*>(lists->FindOpenDocument(
                                          RUNTIME_CLASS(CProfilePtDoc), app::kListStudy))
                                    : nullptr;
    if (points != nullptr) points->NotifyProfileCharts(kind, key);
}

}  // namespace apx::profiles

void CProfilePtDoc::NotifyNpdChange(CTDbfObj* added, CTDbfObj* removed) {
    // Both records give kReplaced, only `added` gives kAdded, and anything else gives kDeleted.
    // For example, CurveChanged(now, before) calls NotifyNpdChange(now, before), which sends a
    // kReplaced hint carrying `before` and then `now`.
    const int kind = added != nullptr && removed != nullptr ? ChangeHint::kReplaced
                     : added != nullptr                     ? ChangeHint::kAdded
                                                            : ChangeHint::kDeleted;
    // The first record is the old curve for a replacement and the only curve otherwise; the second
    // record is set only for a replacement.
    ChangeHint hint{kind, ChangeHint::kOnly,
                    kind == ChangeHint::kDeleted ? removed : (removed != nullptr ? removed : added),
                    kind == ChangeHint::kReplaced ? added : nullptr, kThrustCombo};
    SendLookupHints(Curves(), hint);
}

// ---- Table

unsigned CProfilePtDoc::ReadAllRecords(apx::core::DbfStream& stream, std::uint8_t recordFlags) {
    // The flag is set only for the duration of the base read, so that CheckKeyUnique performs the
    // full check on read or merged records and the plain key check on any other call.
    m_fullCheck = true;
    const unsigned result = CAPXDoc::ReadAllRecords(stream, recordFlags);
    m_fullCheck = false;
    return result;
}

const std::vector<const char*>& CProfilePtDoc::Headings() const { return kHeadings; }

// ---- Checks

unsigned CProfilePtDoc::FullCheck(const CTDbfObj* record) const {
    // The checks run in a fixed order and the first failure is returned: the profile exists (also
    // failing when the profile document is closed), the key is unique, the airplane has a noise
    // group, and a level point has a curve of its thrust.
    const auto* point = static_cast<const CTProfilePt*>(record);
    if (const CProfDoc* profiles = Profiles();
        profiles == nullptr || !profiles->HasKey(point->ProfileKey()))
        return IDS_NO_PROFILE;
    if (const unsigned id = CAPXDoc::CheckKeyUnique(record); id != 0) return id;
    CString noiseId;
    if (Airplanes().NoiseGroupTypes(point->Aircraft(), &noiseId) < 0) return IDS_NO_NOISE_GROUP;
    if (point->opMode == kLevelMode && CountCurves(noiseId, point->thrust) == 0)
        return IDS_NO_THRUST_DATA;
    return 0;
}

unsigned CProfilePtDoc::CheckKeyUnique(const CTDbfObj* record) const {
    // The full check applies only to a study document that is being read.
    if (m_fullCheck && StudyLevel(m_locationFlags)) return FullCheck(record);
    return CAPXDoc::CheckKeyUnique(record);
}

unsigned CProfilePtDoc::ValidateRecord(CTDbfObj* record) {
    const unsigned id =
        StudyLevel(m_locationFlags) ? FullCheck(record) : CAPXDoc::CheckKeyUnique(record);
    // A point whose parent or profile is missing is reported as not needed rather than as an
    // error; for example, IDS_NO_PROFILE becomes IDS_RECORD_NOT_NEEDED.
    return id == IDS_NO_PARENT || id == IDS_NO_PROFILE ? IDS_RECORD_NOT_NEEDED : id;
}

void CProfilePtDoc::OnRecordLoaded(const CTDbfObj* record) {
    CAPXDoc::OnRecordLoaded(record);
    // A point that was renamed while loading marks the document as modified, so the new name is
    // saved.
    if (static_cast<const CTProfilePt*>(record)->WasRenamed()) SetModifiedTime(TRUE);
}

// ---- Open

BOOL CProfilePtDoc::OnOpenDocument(const char* path) {
    if (!CAPXDoc::OnOpenDocument(path)) return FALSE;
    // Case files and documents outside the study skip the thrust-unit check.
    if (!StudyLevel(m_locationFlags) || IsCaseFile()) return TRUE;
    return CheckThrustTypes();
}

// Checks each point's thrust text against the thrust type of its airplane's noise group. Refused
// points are shown one by one; the user can stop with No. Accepted points get their stored thrust
// type and their numeric thrust rewritten.
BOOL CProfilePtDoc::CheckThrustTypes() {
    const apx::profiles::ProfileAirplanes airplanes = Airplanes();
    const int other = apx::noise::OtherThrustType(m_family);
    std::vector<CDbfObj*> all, marked;
    m_index.GetAll(all);
    CString previous;
    int thrustType = -1;
    bool stopped = false;
    for (CDbfObj* record : all) {
        auto* point = static_cast<CProfilePt*>(record);
        CTProfilePt text(point->GetFlags(), false);
        point->CopyToText(&text, false);
        unsigned refused = 0;
        int field = 0;
        // The noise group is looked up again only when the airplane differs from the previous
        // record's airplane; otherwise the type found last is reused.
        if (text.Aircraft() != previous) {
            previous = text.Aircraft();
            const int types = airplanes.NoiseGroupTypes(previous, nullptr);
            // The thrust type is held in bits 8 to 15 of the result: for 0x0203 it is (0x0203 >>
            // 8) & 0xFF = 2. A negative result means that the airplane has no noise group.
            thrustType = types < 0 ? -1 : (types >> 8) & 0xFF;
            if (types < 0) refused = IDS_NO_NOISE_GROUP;
        }
        // Civil thrusts are checked in pounds or percent; every military type has one format.
        const bool checked = m_family == apx::noise::NpdFamily::Military
                                 ? thrustType != other
                                 : thrustType == apx::noise::kThrustPounds ||
                                       thrustType == apx::noise::kThrustPercent;
        if (refused == 0 && checked) {
            // Gives the text copy the family code of the unit, so that CheckThrust judges the text
            // in that unit; an unknown type is checked as the "other" type.
            text.thrustType =
                apx::noise::ThrustTypeCode(m_family, thrustType < 0 ? other : thrustType);
            if (text.CheckThrust(false, nullptr) != 0) {
                refused = point->HasFlag(apx::core::kRecordUserData)
                              ? IDS_USER_THRUST_INCOMPATIBLE
                              : IDS_STANDARD_THRUST_INCOMPATIBLE;
                field = kThrustField;
            }
        }
        if (refused == 0) {
            // The numeric thrust is parsed from the normalized text, so the stored value does not
            // depend on the format the text was typed in.
            point->thrustType = thrustType < 0 ? other : thrustType;
            point->thrust = static_cast<float>(std::atof(OtherThrust(text.thrust)));
            continue;
        }
        // A refused point stays in the index until the loop ends. An IDNO answer stops the loop,
        // and any later points are not checked.
        marked.push_back(point);
        if (ShowRecordError(refused, &text, IDS_FILE_READ_ERROR, field, 0, IDS_CONTINUE_INPUT) ==
            IDNO) {
            stopped = true;
            break;
        }
        SetModifiedTime(TRUE);
    }
    // Marked points are deleted only when the user did not stop and OfferSaveOriginal agrees. In
    // every other case they stay, and the open fails with FALSE.
    if (!marked.empty() && !stopped && OfferSaveOriginal(TRUE)) {
        // Each point is taken out of the index, and the object that Remove returns is deleted.
        for (CDbfObj* point : marked) delete m_index.Remove(point);
        marked.clear();
    }
    return marked.empty() ? TRUE : FALSE;
}

// ---- Related records added

unsigned CProfilePtDoc::CopyPoints(const CTDbfObj* added, const CTDbfObj* source, BOOL notify) {
    const auto* to = static_cast<const CTProfile*>(added);
    const auto* from = static_cast<const CTProfile*>(source);
    CString fromKey, toKey;
    from->GetKey(fromKey);
    to->GetKey(toKey);
    // Inserts a copy of every point that matches the source profile's key, with the added
    // profile's key written into the copy.
    return InsertCopiesOf(
        *this, IndexKeyOf(CTProfilePt::ProfilePattern(fromKey)),
        [&](CTDbfObj& copy) { static_cast<CTProfilePt&>(copy).SetProfileKey(toKey); }, notify,
        false);
}

unsigned CProfilePtDoc::RelatedRecordAdded(CAPXDoc* sender, CTDbfObj* record,
                                           const CTDbfObj* source, BOOL notify) {
    // A new profile gets points only when it was made from a source profile with a nonzero
    // operation code, and only when updating the views returned 0.
    if (dynamic_cast<CProfDoc*>(sender) != nullptr) {
        const unsigned told = CAPXDoc::UpdateViewsWithHint(sender, record, notify);
        const auto* from = dynamic_cast<const CTProfile*>(source);
        if (told != 0 || from == nullptr || from->opCode == '\0') return told;
        return CopyPoints(record, source, notify);
    }
    if (IsAirplaneDoc(sender))
        return notify ? CAPXDoc::UpdateViewsWithHint(sender, record, notify) : 0;
    if (dynamic_cast<CNoiseCurveDoc*>(sender) != nullptr) {
        const auto* curve = dynamic_cast<const apx::noise::CTNoiseCurve*>(record);
        // Only an added level curve can offer a new thrust to the thrust combos.
        if (notify && curve != nullptr && curve->opMode == kLevelMode)
            NotifyNpdChange(record, nullptr);
    }
    return 0;
}

// ---- Related records deleted

std::vector<CStaticDoc::CDbfObj*> CProfilePtDoc::PointsUsing(const CString& noiseId,
                                                             const CString& thrust) const {
    // Collects points through the airplanes that use the noise identifier, because points are
    // indexed by airplane, not by noise identifier.
    std::vector<CDbfObj*> found;
    const std::vector<CString> users = Airplanes().UsingNoise(noiseId);
    const CString wanted = OtherThrust(thrust);
    for (const CString& airplane : users) {
        std::vector<CDbfObj*> points;
        m_index.FindMatches(IndexKeyOf(CTProfilePt::AirplanePattern(airplane)), points);
        for (CDbfObj* record : points) {
            CTProfilePt text(record->GetFlags(), false);
            record->CopyToText(&text, false);
            if (text.opMode == kLevelMode && OtherThrust(text.thrust) == wanted)
                found.push_back(record);
        }
    }
    return found;
}

unsigned CProfilePtDoc::RefuseInUse() {
    ShowIdMessage(IDS_POINTS_IN_USE, IDS_INPUT_ERROR);
    // Shows the message, then returns the status that makes the sender's change fail.
    return IDS_DEPENDENT_FAILED;
}

unsigned CProfilePtDoc::DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord,
                                             BOOL notify, std::vector<CDbfObj*>* removed) {
    if (dynamic_cast<CNoiseCurveDoc*>(sender) == nullptr) {
        // Points are indexed by their profile key, so a profile record is turned into a point
        // pattern of that key before deletion.
        if (const auto* profile = dynamic_cast<const CTProfile*>(keyRecord)) {
            CString key;
            profile->GetKey(key);
            const CTProfilePt pattern = CTProfilePt::ProfilePattern(key);
            return CAPXDoc::DeleteRecordsWithKey(sender, &pattern, notify, removed);
        }
        return CAPXDoc::DeleteRecordsWithKey(sender, keyRecord, notify, removed);
    }
    const auto* curve = dynamic_cast<const apx::noise::CTNoiseCurve*>(keyRecord);
    // Deleting a curve never deletes points; only level curves are checked at all.
    if (curve == nullptr || curve->opMode != kLevelMode) return 0;
    // The curve being deleted is still counted, so a count below 2 means that no level curve with
    // this thrust would remain. The deletion is refused if any point uses that thrust.
    if (CountCurves(curve->Id(), curve->thrust) < 2 &&
        !PointsUsing(curve->Id(), curve->thrust).empty())
        return RefuseInUse();
    if (notify) NotifyNpdChange(nullptr, const_cast<CTDbfObj*>(keyRecord));
    return 0;
}

// ---- Related records changed

unsigned CProfilePtDoc::NoiseIdentifierChanged(const CTDbfObj* now, const CTDbfObj* before,
                                               BOOL notify) {
    const auto* airplane = static_cast<const apx::aircraft::CTAcft*>(now);
    const auto* old = static_cast<const apx::aircraft::CTAcft*>(before);
    const CNoiseCurveDoc* curves = Curves();
    const CStaticDoc* noise = curves != nullptr ? curves->NoiseDoc() : nullptr;
    // Points keep their thrust texts, so the airplane may change to a new noise identifier only if
    // its thrust type index stays the same.
    const int newType = CNoiseGroupDoc::GetThrustTypeIndex(noise, airplane->noiseId);
    const int oldType = CNoiseGroupDoc::GetThrustTypeIndex(noise, old->noiseId);
    std::vector<CDbfObj*> points;
    m_index.FindMatches(IndexKeyOf(CTProfilePt::AirplanePattern(old->Id())), points);
    if (newType != oldType) {
        // A different thrust type is refused whenever the airplane has any points.
        if (!points.empty()) return RefuseInUse();
    } else {
        for (CDbfObj* record : points) {
            CTProfilePt text(record->GetFlags(), false);
            record->CopyToText(&text, false);
            // With the same thrust type, each level point still needs a curve of the new noise
            // identifier with its thrust.
            if (text.opMode == kLevelMode && CountCurves(airplane->noiseId, text.thrust) == 0) {
                ShowIdMessage(IDS_POINTS_IN_USE, IDS_INPUT_ERROR);
                return IDS_POINTS_IN_USE;
            }
        }
    }
    ChangeHint hint{ChangeHint::kReplaced, ChangeHint::kOnly, const_cast<CTDbfObj*>(before),
                    const_cast<CTDbfObj*>(now), kThrustCombo};
    // The hint is sent to the airplane document's lookups with the thrust combo as target, so that
    // forms refill their thrust lists.
    if (notify) SendLookupHints(Airplanes().Document(), hint);
    return 0;
}

unsigned CProfilePtDoc::CurveChanged(const CTDbfObj* now, const CTDbfObj* before, BOOL notify) {
    const auto* curve = static_cast<const apx::noise::CTNoiseCurve*>(now);
    const auto* old = static_cast<const apx::noise::CTNoiseCurve*>(before);
    const int newMode = apx::noise::GetNpdOpModeIndex(curve->opMode);
    const int oldMode = apx::noise::GetNpdOpModeIndex(old->opMode);
    // An unknown mode code on either side stops the change as an unrecoverable error.
    if (newMode < 0 || oldMode < 0) {
        ShowIdMessage(IDS_UNRECOVERABLE_ERROR, IDS_DOCUMENT_ERROR);
        return IDS_UNRECOVERABLE_ERROR;
    }
    const bool newIsLevel = curve->opMode == kLevelMode, oldIsLevel = old->opMode == kLevelMode;
    // The new curve adds a thrust to the combos only when no level curve of its thrust exists yet,
    // and when it does not simply keep the old level thrust.
    const bool added = newIsLevel && notify && CountCurves(curve->Id(), curve->thrust) == 0 &&
                       (!oldIsLevel || OtherThrust(old->thrust) != OtherThrust(curve->thrust));
    // The old thrust disappears only when the old curve was level, it loses that level thrust, and
    // it was the only level curve with that thrust.
    bool leaves = oldIsLevel &&
                  (!newIsLevel || OtherThrust(old->thrust) != OtherThrust(curve->thrust)) &&
                  CountCurves(old->Id(), old->thrust) < 2;
    if (leaves) {
        // PointsUsing needs the airplane document to find the points, so without it the change is
        // refused.
        if (!Airplanes().IsOpen()) {
            ShowIdMessage(IDS_DOCUMENT_ERROR, IDS_INPUT_ERROR);
            return IDS_DOCUMENT_ERROR;
        }
        const std::vector<CDbfObj*> points = PointsUsing(old->Id(), old->thrust);
        // If the curve stops being level, points that use its thrust are left with no curve, so
        // the change is refused. If it stays level with a new thrust, the points follow it.
        if (!points.empty() && !newIsLevel) return RefuseInUse();
        // For example, when the only level curve with thrust 9000 changes to 9500, every point
        // with 9000 gets 9500 and the modified flag.
        const float thrust = static_cast<float>(std::atof(OtherThrust(curve->thrust)));
        for (CDbfObj* record : points) {
            static_cast<CProfilePt*>(record)->thrust = thrust;
            record->SetFlags(
                static_cast<std::uint8_t>(record->GetFlags() | apx::core::kRecordModified));
        }
        if (!points.empty()) SetModifiedTime(TRUE);
    }
    if (notify && (added || leaves))
        NotifyNpdChange(added ? const_cast<CTDbfObj*>(now) : nullptr,
                        leaves ? const_cast<CTDbfObj*>(before) : nullptr);
    return 0;
}

unsigned CProfilePtDoc::RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey,
                                        const CTDbfObj* oldKey, BOOL notify) {
    if (dynamic_cast<CNoiseCurveDoc*>(sender) != nullptr)
        return CurveChanged(newKey, oldKey, notify);
    const auto* airplane = dynamic_cast<const apx::aircraft::CTAcft*>(newKey);
    const auto* old = dynamic_cast<const apx::aircraft::CTAcft*>(oldKey);
    // A noise identifier change is checked first, so a refusal stops the change before any key is
    // renamed. An airplane whose identifier is unchanged leaves the points' keys alone.
    if (IsAirplaneDoc(sender) && airplane != nullptr && old != nullptr) {
        if (airplane->noiseId != old->noiseId)
            if (const unsigned id = NoiseIdentifierChanged(newKey, oldKey, notify); id != 0)
                return id;
        if (airplane->Id() == old->Id()) return 0;
    }
    const auto* profile = dynamic_cast<const CTProfile*>(newKey);
    const auto* before = dynamic_cast<const CTProfile*>(oldKey);
    // A renamed profile renames its points through point patterns of the old and new profile keys.
    if (profile != nullptr && before != nullptr) {
        CString to, from;
        profile->GetKey(to);
        before->GetKey(from);
        const CTProfilePt newPattern = CTProfilePt::ProfilePattern(to);
        const CTProfilePt oldPattern = CTProfilePt::ProfilePattern(from);
        return CAPXDoc::RenameRecordKey(sender, &newPattern, &oldPattern, notify);
    }
    return CAPXDoc::RenameRecordKey(sender, newKey, oldKey, notify);
}

// ---- Military fixed points

CMilProfilePtDoc::CMilProfilePtDoc() : TProfileChartNotice(apx::noise::NpdFamily::Military) {}

// The charts know a profile by a civil point key, so the military row is given as a civil record
// with the same profile key and an empty point number. Null is returned for any row that is not
// military.
std::unique_ptr<CStaticDoc::CTDbfObj> CMilProfilePtDoc::ChartKeyOf(const CTDbfObj* row) const {
    const auto* point = dynamic_cast<const CTMilProfilePt*>(row);
    if (point == nullptr) return nullptr;
    auto key = std::make_unique<CTProfilePt>(point->GetFlags(), false);
    key->SetProfileKey(point->ProfileKey());
    key->pointNumber.Empty();
    return key;
}

const std::vector<const char*>& CMilProfilePtDoc::Headings() const { return kMilitaryHeadings; }
