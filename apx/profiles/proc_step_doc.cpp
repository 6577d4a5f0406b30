/*
 * Keeps the civil procedure steps consistent with the documents they depend on: profiles,
 * airplanes, and the flap and thrust coefficient rows. Adds and validation run ParentCheck through
 * CheckKeyUnique while a ParentCheckScope holds m_parentCheck, and updates run it directly.
 * Changes in other documents arrive through RelatedRecordAdded, DeleteRecordsWithKey and
 * RenameRecordKey, which turn the sender's record into step key patterns or coefficient keys
 * before acting. Opening a study, or restoring its standard rows, runs CheckThrustSettings, which
 * converts each stored thrust value to its airplane's noise unit or offers to drop the step.
 */
#include "apx/profiles/proc_step_doc.h"

#include <cstdlib>
#include <memory>

#include "apx/aircraft/acft_doc.h"
#include "apx/aircraft/acft_record.h"
#include "apx/aircraft/coefficient_docs.h"
#include "apx/aircraft/flap_record.h"
#include "apx/aircraft/thrust_records.h"
#include "apx/app/doc_lists.h"
#include "apx/app/documents/row_doc.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/core/text/general_helpers.h"
#include "apx/noise/noise_group_doc.h"
#include "apx/noise/npd_codes.h"
#include "apx/profiles/proc_step_record.h"
#include "apx/profiles/proc_step_rules.h"
#include "apx/profiles/profile_doc.h"
#include "apx/profiles/profile_point_record.h"
#include "apx/profiles/profile_record.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"

using apx::profiles::CProcStep;
using apx::profiles::CTProcStep;
using apx::profiles::CTProfile;

namespace {

// Field number reported when a stored thrust value does not parse in its airplane's unit.
constexpr int kThrustField = 11;

// Column headings of the step table, one for each of the eleven fields.
const std::vector<const char*> kHeadings = {"ACFT        ", "OP", "PROFILE ", "S",     " #",       "S",
                                            "FLAP  ",       "T",  " PARAM1", "PARM2", "   PARAM3"};

CString IndexKeyOf(const CStaticDoc::CTDbfObj& record) {
    CString key;
    record.GetIndexKey(key);
    return key;
}

CString KeyOf(const CStaticDoc::CTDbfObj& record) {
    CString key;
    record.GetKey(key);
    return key;
}

// Trims, then pads with blanks, so user text with stray spaces compares equal to fixed-width keys;
// for example "B206 " at width 12 becomes "B206" plus eight blanks.
CString Padded(CString text, int width) {
    apx::core::TrimBlanks(text);
    apx::core::PadRight(text, static_cast<std::uint8_t>(width), ' ');
    return text;
}

// The thrust-setting type sits in bits 8 to 15 of the packed value; for example 0x0203 gives 2. A
// negative packed value (airplane unknown) gives -1.
int ThrustTypeOf(int packed) { return packed < 0 ? -1 : (packed >> 8) & 0xFF; }

// Only airplanes whose noise thrust is in pounds or percent are listed, kept in sync or accepted
// for steps.
bool OwnUnit(int npdThrustType) {
    return npdThrustType == apx::noise::kThrustPounds || npdThrustType == apx::noise::kThrustPercent;
}

// The thrust coefficient rows a step's thrust type must have: MaxTakeOff to ReduceClimb.
bool NeedsThrustRow(int thrustType) {
    // Inclusive range of step thrust types that must have a coefficient row.
    return thrustType >= apx::profiles::kThrMaxTakeOff && thrustType <= apx::profiles::kThrReduceClimb;
}

template <class T>
T* OpenStudyDoc(const CRuntimeClass* cls) {
    // Null when there are no document lists or when the open document is not a T.
    apx::app::DocumentLists* lists = apx::app::DocumentLists::Current();
    return lists != nullptr ? dynamic_cast<T*>(lists->FindOpenDocument(cls, apx::app::kListStudy)) : nullptr;
}

// While it lives, the document checks the parents of a row.
class ParentCheckScope {
public:
    // Saves the previous value and restores it in the destructor, so nested scopes leave the flag
    // as they found it, and an exception unwinding through the scope also resets it.
    explicit ParentCheckScope(bool& flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    ~ParentCheckScope() { m_flag = m_was; }
    ParentCheckScope(const ParentCheckScope&) = delete;
    ParentCheckScope& operator=(const ParentCheckScope&) = delete;

private:
    bool& m_flag;
    bool m_was;
};

}  // namespace

IMPLEMENT_DYNCREATE(CProcStepDoc, CProfileRowDoc)

CProcStepDoc::CProcStepDoc() {
    m_bChildCascade = FALSE;
    m_bClientCascade = FALSE;
}

bool CProcStepDoc::StudyLevel() const { return (m_locationFlags & apx::app::kLocationStudy) != 0; }

int CProcStepDoc::GetAcftNoiseTypes(const CString& airplane) const {
    // The airplane is padded to the profile airplane width before the lookup so that it matches
    // the airplane document's keys.
    const CAcftDoc* airplanes = CAcftDoc::GetAcftDoc(m_locationFlags & apx::app::kLocationStudy);
    return airplanes != nullptr ? airplanes->GetNoiseGroupTypes(Padded(airplane, apx::profiles::kProfileAcftWidth), nullptr)
                                : -1;
}

int CProcStepDoc::FindStepsUsing(std::vector<CDbfObj*>& out, const CString& key, unsigned controlId) const {
    out.clear();
    std::vector<CDbfObj*> steps;
    // Candidates are the steps of the airplane in the first kProfileAcftWidth characters of key;
    // the rest of key is compared according to the control.
    m_index.FindMatches(IndexKeyOf(CTProcStep::AirplanePattern(key.Left(apx::profiles::kProfileAcftWidth))), steps);
    const CString wanted = key.Mid(apx::profiles::kProfileAcftWidth);
    for (CDbfObj* record : steps) {
        const auto* step = static_cast<const CProcStep*>(record);
        bool uses = false;
        if (controlId == kFlapCombo) {
            const CString flap = Padded(step->flapId, apx::profiles::kStepFlapWidth);
            uses = true;
            // Character-by-character flap match: a wanted text shorter than the width compares as
            // blanks, and the wildcard matches any character. For example, "UP" matches a step
            // flap "UP" padded with four blanks.
            for (int i = 0; i < apx::profiles::kStepFlapWidth; ++i) {
                const char c = i < wanted.GetLength() ? wanted.GetAt(i) : ' ';
                if (c != apx::core::kKeyWildcard && c != flap.GetAt(i)) uses = false;
            }
        } else if (controlId == kThrustCombo) {
            // An empty thrust code acts as the wildcard; otherwise the step's stored index is
            // compared with the code's position in StepThrustList.
            const char code = wanted.IsEmpty() ? apx::core::kKeyWildcard : wanted.GetAt(0);
            uses = code == apx::core::kKeyWildcard || step->thrustType == apx::profiles::StepThrustList().IndexOfCode(code);
        }
        if (uses) out.push_back(record);
    }
    return static_cast<int>(out.size());
}

int CProcStepDoc::FillKeyCombo(CComboBox* combo, const char* filter, unsigned controlId) const {
    // Only the aircraft combo is filtered by noise unit; other controls use the base fill.
    if (controlId != kAircraftCombo) return CProfileRowDoc::FillKeyCombo(combo, filter);
    combo->ResetContent();
    const CAcftDoc* airplanes = CAcftDoc::GetAcftDoc(m_locationFlags & apx::app::kLocationStudy);
    if (airplanes == nullptr) return 0;
    std::vector<CString> ids;
    airplanes->CAPXDoc::GetKeyList(ids, 1);
    for (const CString& id : ids) {
        const int packed = airplanes->GetNoiseGroupTypes(id, nullptr);
        // Airplanes outside pounds or percent are skipped, and the packed types are kept as item
        // data so the form can read them without another lookup.
        if (!OwnUnit(ThrustTypeOf(packed))) continue;
        CString shown = id;
        apx::core::TrimBlanks(shown);
        const int at = combo->AddString(shown);
        combo->SetItemData(at, static_cast<DWORD_PTR>(static_cast<long>(packed)));
    }
    return combo->GetCount();
}

// ---- Table

const std::vector<const char*>& CProcStepDoc::Headings() const { return kHeadings; }

// ---- Checks

unsigned CProcStepDoc::ParentCheck(const CTDbfObj* record) const {
    // Checks run in order and the first failure returns its message: profile present, airplane
    // noise known, unit supported, flap row when the step type uses flaps, then thrust
    // coefficients when needed.
    const auto* step = static_cast<const CTProcStep*>(record);
    if (const CProfDoc* profiles = CProfDoc::GetProfDoc(m_locationFlags & apx::app::kLocationStudy);
        profiles == nullptr || !profiles->HasKey(step->ProfileKey()))
        return IDS_NO_PROFILE;
    const int packed = GetAcftNoiseTypes(step->Aircraft());
    if (packed < 0) return IDS_NO_THRUST_DATA;
    if (!OwnUnit(ThrustTypeOf(packed))) return IDS_UNSUPPORTED_THRUST_TYPE;
    const CString airplane = Padded(step->Aircraft(), apx::profiles::kProfileAcftWidth);
    if (apx::profiles::StepHasFlaps(step->GetStepTypeIndex())) {
        const CFlapDoc* flaps = OpenStudyDoc<CFlapDoc>(RUNTIME_CLASS(CFlapDoc));
        if (flaps == nullptr || !flaps->HasKey(airplane + Padded(step->flapId, apx::profiles::kStepFlapWidth)))
            return IDS_NO_FLAPS;
    }
    if (step->UsesThrustType() && NeedsThrustRow(step->GetThrustTypeIndex())) {
        // The airplane's thrust kind picks the jet (0) or prop (1) coefficient document; any other
        // kind leaves no document and is reported as missing thrust data. The key is the padded
        // airplane followed by the step's thrust code.
        const CAcftDoc* airplanes = CAcftDoc::GetAcftDoc(1);
        const int kind = airplanes != nullptr ? airplanes->GetThrustTypeIndex(airplane) : -1;
        const CStaticDoc* thrusts = kind == 0   ? static_cast<const CStaticDoc*>(OpenStudyDoc<CJetThrustDoc>(RUNTIME_CLASS(CJetThrustDoc)))
                                    : kind == 1 ? static_cast<const CStaticDoc*>(OpenStudyDoc<CPropThrustDoc>(RUNTIME_CLASS(CPropThrustDoc)))
                                                : nullptr;
        if (thrusts == nullptr || !thrusts->HasKey(airplane + CString(step->thrustType, 1))) return IDS_NO_THRUST_DATA;
    }
    return 0;
}

unsigned CProcStepDoc::CheckKeyUnique(const CTDbfObj* record) const {
    // Parent checks run only while m_parentCheck is set and the document is at study level; the
    // key check runs afterwards in every case.
    if (m_parentCheck && StudyLevel())
        if (const unsigned id = ParentCheck(record); id != 0) return id;
    return CProfileRowDoc::CheckKeyUnique(record);
}

unsigned CProcStepDoc::ValidateRecord(CTDbfObj* record) {
    ParentCheckScope scope(m_parentCheck);
    const unsigned id = CheckKeyUnique(record);
    // A missing profile, airplane or parent is reported as IDS_RECORD_NOT_NEEDED; other results
    // pass through unchanged.
    return id == IDS_NO_PARENT || id == IDS_NO_CIVIL_AIRPLANE || id == IDS_NO_PROFILE ? IDS_RECORD_NOT_NEEDED : id;
}

std::unique_ptr<CStaticDoc::CTDbfObj> CProcStepDoc::ChartKeyOf(const CTDbfObj* row) const {
    // Rows that are not steps have no chart key.
    const auto* step = dynamic_cast<const CTProcStep*>(row);
    if (step == nullptr) return nullptr;
    // A point record carrying the step's profile key and an empty point number names the whole
    // profile to the charts.
    auto point = std::make_unique<apx::profiles::CTProfilePt>(step->GetFlags(), false);
    point->SetProfileKey(step->ProfileKey());
    point->pointNumber.Empty();
    return point;
}

unsigned CProcStepDoc::AddRecord(CView* sender, CTDbfObj* record, BOOL notify, BOOL senderLast) {
    // Any CheckKeyUnique call made during the base add runs the parent checks, and the flag
    // returns to its earlier value afterwards.
    ParentCheckScope scope(m_parentCheck);
    return CProfileRowDoc::AddRecord(sender, record, notify, senderLast);
}

unsigned CProcStepDoc::UpdateRecord(CView* view, CTDbfObj* edited, BOOL notify, BOOL senderLast, const CTDbfObj* old) {
    // The base checks only a changed key; a step's parents are checked on every commit.
    int field = 0;
    // Parents are checked only when the edited row passes its own validation; a failure is shown
    // and returned before the base update runs.
    if (StudyLevel() && edited->Validate(false, &field) == 0) {
        if (const unsigned id = ParentCheck(edited); id != 0) {
            ShowRecordError(id, edited, IDS_INPUT_ERROR, 0, 0, 0);
            return id;
        }
    }
    return CProfileRowDoc::UpdateRecord(view, edited, notify, senderLast, old);
}

// ---- Open

BOOL CProcStepDoc::OnOpenDocument(const char* path) {
    if (!CProfileRowDoc::OnOpenDocument(path)) return FALSE;
    // Thrust values are checked only for study documents that are not case files.
    if (!StudyLevel() || IsCaseFile()) return TRUE;
    return CheckThrustSettings();
}

BOOL CProcStepDoc::RestoreStandardRecords() {
    if (!CProfileRowDoc::RestoreStandardRecords()) return FALSE;
    return StudyLevel() ? CheckThrustSettings() : TRUE;
}

BOOL CProcStepDoc::CheckThrustSettings() {
    // Steps are walked in index order, and the airplane's noise type is looked up again only when
    // the airplane changes from one step to the next.
    std::vector<CDbfObj*> all, marked;
    m_index.GetAll(all);
    CString previous;
    int npdType = apx::noise::kThrustOther;
    bool reported = false, stopped = false;
    for (CDbfObj* record : all) {
        auto* step = static_cast<CProcStep*>(record);
        // A text copy of the step supplies the parameter captions and text, and it is the record
        // shown in any error.
        CTProcStep text(step->GetFlags(), false);
        step->CopyToText(&text, false);
        unsigned refused = 0;
        int field = 0;
        if (text.Aircraft() != previous) {
            previous = text.Aircraft();
            const int packed = GetAcftNoiseTypes(previous);
            npdType = packed < 0 ? apx::noise::kThrustOther : ThrustTypeOf(packed);
            // An airplane without known noise types is reported once, at the first step of its
            // run; the following steps of that airplane keep kThrustOther and pass unchecked.
            if (packed < 0) refused = IDS_NO_NOISE_GROUP;
        }
        const unsigned caption = text.ParamCaption(3);
        // Only a third parameter captioned as thrust is converted, and only when the airplane's
        // unit is known.
        if (refused == 0 && apx::profiles::IsThrustCaption(caption) && npdType != apx::noise::kThrustOther) {
            text.npdThrustType = apx::noise::GetNpdThrustTypeCode(npdType);
            CString value = text.params[2];
            // A value that does not parse in the unit's format marks the step for removal, with a
            // message that depends on whether the row is user data or standard.
            if (apx::profiles::GetNpdThrustValueFormat(npdType).Parse(value, false) != 0) {
                marked.push_back(step);
                refused = step->HasFlag(apx::core::kRecordUserData) ? IDS_USER_THRUST_INCOMPATIBLE : IDS_STANDARD_THRUST_INCOMPATIBLE;
                field = kThrustField;
            } else {
                // A value that parses is normalized and written to the typed step as a float, with
                // npdThrustType recording the unit.
                apx::profiles::NormalizeStepThrustText(value, apx::noise::kThrustOther);
                step->npdThrustType = npdType;
                step->params[2] = static_cast<float>(std::atof(value));
            }
        }
        if (refused == 0) continue;
        reported = true;
        // Answering no stops the walk; otherwise the document is marked modified and checking goes
        // on.
        if (ShowRecordError(refused, &text, IDS_FILE_READ_ERROR, field, 0, IDS_CONTINUE_INPUT) == IDNO) {
            stopped = true;
            break;
        }
        SetModifiedTime(TRUE);
    }
    if (!reported) return TRUE;
    // When anything was reported, the marked steps are removed only if the walk was not stopped
    // and OfferSaveOriginal succeeds; otherwise the result is FALSE and every step stays.
    if (stopped || !OfferSaveOriginal(TRUE)) return FALSE;
    // Each marked step is taken out of the index and freed.
    for (CDbfObj* step : marked) delete m_index.Remove(step);
    return TRUE;
}

// ---- Related records added

unsigned CProcStepDoc::CopySteps(const CTDbfObj* added, const CTDbfObj* source, BOOL notify) {
    // Every step of the source profile is inserted again under the added profile's key.
    const CString fromKey = KeyOf(*source), toKey = KeyOf(*added);
    return InsertCopiesOf(
        *this, IndexKeyOf(CTProcStep::ProfilePattern(fromKey)),
        [&](CTDbfObj& copy) { static_cast<CTProcStep&>(copy).SetProfileKey(toKey); }, notify, true);
}

unsigned CProcStepDoc::RelatedRecordAdded(CAPXDoc* sender, CTDbfObj* record, const CTDbfObj* source, BOOL notify) {
    if (dynamic_cast<CProfDoc*>(sender) != nullptr) {
        const unsigned told = CProfileRowDoc::UpdateViewsWithHint(sender, record, notify);
        const auto* to = dynamic_cast<const CTProfile*>(record);
        const auto* from = dynamic_cast<const CTProfile*>(source);
        // Steps are copied only when the view update returned 0 and both records are profiles with
        // the same operation code.
        if (told != 0 || to == nullptr || from == nullptr || from->opCode != to->opCode) return told;
        return CopySteps(record, source, notify);
    }
    if (dynamic_cast<CAcftDoc*>(sender) != nullptr) {
        const auto* airplane = dynamic_cast<const apx::aircraft::CTAcft*>(record);
        // An added airplane reaches the views only when notifying and when its noise is in pounds
        // or percent, the only airplanes the combo lists.
        if (notify && airplane != nullptr && OwnUnit(ThrustTypeOf(GetAcftNoiseTypes(airplane->Id()))))
            CProfileRowDoc::UpdateViewsWithHint(sender, record, notify);
        return 0;
    }
    CProfileRowDoc::UpdateViewsWithHint(sender, record, notify);
    return 0;
}

// ---- Related records deleted

unsigned CProcStepDoc::RefuseInUse() {
    ShowIdMessage(IDS_STEPS_IN_USE, IDS_INPUT_ERROR);
    return IDS_DEPENDENT_FAILED;
}

unsigned CProcStepDoc::DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                            std::vector<CDbfObj*>* removed) {
    // Deletions within this document go straight to the base.
    if (sender == this) return CProfileRowDoc::DeleteRecordsWithKey(sender, keyRecord, notify, removed);
    // A deleted profile removes every step that matches its profile pattern.
    if (const auto* profile = dynamic_cast<const CTProfile*>(keyRecord); dynamic_cast<CProfDoc*>(sender) && profile) {
        const CTProcStep pattern = CTProcStep::ProfilePattern(KeyOf(*profile));
        return CProfileRowDoc::DeleteRecordsWithKey(sender, &pattern, notify, removed);
    }
    if (const auto* airplane = dynamic_cast<const apx::aircraft::CTAcft*>(keyRecord);
        dynamic_cast<CAcftDoc*>(sender) && airplane) {
        // An airplane whose noise is not in pounds or percent returns 0 without deleting anything.
        if (!OwnUnit(ThrustTypeOf(GetAcftNoiseTypes(airplane->Id())))) return 0;
        const CTProcStep pattern = CTProcStep::AirplanePattern(airplane->Id());
        return CProfileRowDoc::DeleteRecordsWithKey(sender, &pattern, notify, removed);
    }
    // A deleted airplane reaches the steps through its profiles too, with the airplane's row.
    if (const auto* airplane = dynamic_cast<const apx::aircraft::CTAcft*>(keyRecord);
        dynamic_cast<CProfDoc*>(sender) && airplane) {
        const CTProcStep pattern = CTProcStep::AirplanePattern(airplane->Id());
        return CProfileRowDoc::DeleteRecordsWithKey(sender, &pattern, notify, removed);
    }
    std::vector<CDbfObj*> using_;
    unsigned control = 0;
    // A flap or thrust coefficient row is looked up in the steps by padded airplane plus flap
    // identifier (width 6) or thrust setting character; any use refuses the deletion.
    if (const auto* flap = dynamic_cast<const apx::aircraft::CTFlap*>(keyRecord); dynamic_cast<CFlapDoc*>(sender) && flap) {
        control = kFlapCombo;
        FindStepsUsing(using_, Padded(flap->airplane, apx::profiles::kProfileAcftWidth) + Padded(flap->FlapId(), 6), control);
    } else if (const auto* jet = dynamic_cast<const apx::aircraft::CTJetThrust*>(keyRecord);
               dynamic_cast<CJetThrustDoc*>(sender) && jet) {
        control = kThrustCombo;
        FindStepsUsing(using_, Padded(jet->Id(), apx::profiles::kProfileAcftWidth) + CString(jet->setting, 1), control);
    } else if (const auto* prop = dynamic_cast<const apx::aircraft::CTPropThrust*>(keyRecord);
               dynamic_cast<CPropThrustDoc*>(sender) && prop) {
        control = kThrustCombo;
        FindStepsUsing(using_, Padded(prop->Id(), apx::profiles::kProfileAcftWidth) + CString(prop->setting, 1), control);
    } else {
        // Any other sender and record pair is a document error.
        return IDS_DOCUMENT_ERROR;
    }
    if (!using_.empty()) return RefuseInUse();
    if (notify) {
        // Tells the lookup combo of the given control that the row is gone.
        ChangeHint hint{ChangeHint::kDeleted, ChangeHint::kOnly, const_cast<CTDbfObj*>(keyRecord), nullptr, control};
        SendLookupHints(sender, hint);
    }
    return 0;
}

// ---- Related records changed

unsigned CProcStepDoc::NoiseIdentifierChanged(const CTDbfObj* now, const CTDbfObj* before, BOOL notify) {
    const auto* airplane = static_cast<const apx::aircraft::CTAcft*>(now);
    const auto* old = static_cast<const apx::aircraft::CTAcft*>(before);
    // Only a change of noise identifier matters, and then only if it changes the thrust-setting
    // type.
    if (airplane->noiseId == old->noiseId) return 0;
    const CAcftDoc* airplanes = CAcftDoc::GetAcftDoc(m_locationFlags & apx::app::kLocationStudy);
    const CStaticDoc* noise = airplanes != nullptr ? airplanes->NoiseDoc() : nullptr;
    const int newType = CNoiseGroupDoc::GetThrustTypeIndex(noise, airplane->noiseId);
    const int oldType = CNoiseGroupDoc::GetThrustTypeIndex(noise, old->noiseId);
    if (newType == oldType) return 0;
    std::vector<CDbfObj*> steps;
    // Any step of the airplane blocks the change.
    m_index.FindMatches(IndexKeyOf(CTProcStep::AirplanePattern(old->Id())), steps);
    if (!steps.empty()) {
        ShowIdMessage(IDS_NOISE_PARAMETERS_DIFFER, IDS_INPUT_ERROR);
        return IDS_DEPENDENT_FAILED;
    }
    if (notify) {
        // The airplane list of the forms follows the unit: in, out or replaced.
        const bool wasListed = OwnUnit(oldType), isListed = OwnUnit(newType);
        // The hint follows the combo listing: for example, a pounds airplane moving to another
        // unit is kDeleted with the old row, and one that is listed before and after is kReplaced
        // from old to new. If it is listed in neither case, no hint is sent.
        const int kind = wasListed && isListed ? ChangeHint::kReplaced
                         : wasListed           ? ChangeHint::kDeleted
                                               : ChangeHint::kAdded;
        if (wasListed || isListed) {
            ChangeHint hint{kind, ChangeHint::kOnly, const_cast<CTDbfObj*>(kind == ChangeHint::kAdded ? now : before),
                            kind == ChangeHint::kReplaced ? const_cast<CTDbfObj*>(now) : nullptr, kAircraftCombo};
            SendLookupHints(CAcftDoc::GetAcftDoc(m_locationFlags & apx::app::kLocationStudy), hint);
        }
    }
    return 0;
}

unsigned CProcStepDoc::CoefficientRenamed(CAPXDoc* sender, const CString& oldKey, const CString& newValue,
                                          unsigned controlId, BOOL notify) {
    // Each step using the old key takes the new flap identifier or thrust code, with before and
    // after text copies sent as a batch hint where BatchOrigin gives the step's place among n.
    std::vector<CDbfObj*> steps;
    FindStepsUsing(steps, oldKey, controlId);
    const int n = static_cast<int>(steps.size());
    for (int i = 0; i < n; ++i) {
        auto* step = static_cast<CProcStep*>(steps[static_cast<std::size_t>(i)]);
        std::unique_ptr<CTDbfObj> before(NewRecord(1, FALSE));
        step->CopyToText(before.get(), false);
        if (controlId == kFlapCombo)
            step->flapId = newValue;
        else
            step->thrustType = apx::profiles::StepThrustList().IndexOfCode(newValue.GetAt(0));
        step->SetFlags(static_cast<std::uint8_t>(step->GetFlags() | 0x05));
        if (notify) {
            std::unique_ptr<CTDbfObj> after(NewRecord(1, FALSE));
            step->CopyToText(after.get(), false);
            ChangeHint hint{ChangeHint::kReplaced, apx::app::BatchOrigin(i, n), before.get(), after.get(), controlId};
            SendLookupHints(sender, hint);
        }
    }
    // The document is marked modified only when at least one step changed.
    if (n > 0) SetModifiedTime(TRUE);
    return 0;
}

unsigned CProcStepDoc::RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey, const CTDbfObj* oldKey, BOOL notify) {
    // A profile rename is turned into old and new profile patterns so that all of its steps are
    // re-keyed.
    const auto* profile = dynamic_cast<const CTProfile*>(newKey);
    const auto* before = dynamic_cast<const CTProfile*>(oldKey);
    if (dynamic_cast<CProfDoc*>(sender) != nullptr && profile != nullptr && before != nullptr) {
        const CTProcStep newPattern = CTProcStep::ProfilePattern(KeyOf(*profile));
        const CTProcStep oldPattern = CTProcStep::ProfilePattern(KeyOf(*before));
        return CProfileRowDoc::RenameRecordKey(sender, &newPattern, &oldPattern, notify);
    }
    // An airplane's new identifier comes through its profiles: the steps move with them.
    if (dynamic_cast<CProfDoc*>(sender) != nullptr) {
        const auto* airplane = dynamic_cast<const apx::aircraft::CTAcft*>(newKey);
        const auto* old = dynamic_cast<const apx::aircraft::CTAcft*>(oldKey);
        if (airplane != nullptr && old != nullptr) {
            // An unchanged airplane identifier leaves the steps as they are.
            if (airplane->Id() == old->Id()) return 0;
            const CTProcStep newPattern = CTProcStep::AirplanePattern(airplane->Id());
            const CTProcStep oldPattern = CTProcStep::AirplanePattern(old->Id());
            return CProfileRowDoc::RenameRecordKey(sender, &newPattern, &oldPattern, notify);
        }
    }
    if (dynamic_cast<CAcftDoc*>(sender) != nullptr) {
        const auto* airplane = dynamic_cast<const apx::aircraft::CTAcft*>(newKey);
        const auto* old = dynamic_cast<const apx::aircraft::CTAcft*>(oldKey);
        // From the airplane document, a change to an airplane row is handled only as a possible
        // noise identifier change; other records go to the base.
        if (airplane != nullptr && old != nullptr) return NoiseIdentifierChanged(newKey, oldKey, notify);
        return CProfileRowDoc::RenameRecordKey(sender, newKey, oldKey, notify);
    }
    using apx::profiles::kProfileAcftWidth;
    if (const auto* flap = dynamic_cast<const apx::aircraft::CTFlap*>(newKey); dynamic_cast<CFlapDoc*>(sender) && flap) {
        const auto* was = static_cast<const apx::aircraft::CTFlap*>(oldKey);
        // The old key is built from the old flap row and the new value from the new one, each flap
        // identifier padded to 6.
        return CoefficientRenamed(sender, Padded(was->airplane, kProfileAcftWidth) + Padded(was->FlapId(), 6),
                                  Padded(flap->FlapId(), 6), kFlapCombo, notify);
    }
    if (const auto* jet = dynamic_cast<const apx::aircraft::CTJetThrust*>(newKey); dynamic_cast<CJetThrustDoc*>(sender) && jet) {
        const auto* was = static_cast<const apx::aircraft::CTJetThrust*>(oldKey);
        return CoefficientRenamed(sender, Padded(was->Id(), kProfileAcftWidth) + CString(was->setting, 1),
                                  CString(jet->setting, 1), kThrustCombo, notify);
    }
    if (const auto* prop = dynamic_cast<const apx::aircraft::CTPropThrust*>(newKey); dynamic_cast<CPropThrustDoc*>(sender) && prop) {
        const auto* was = static_cast<const apx::aircraft::CTPropThrust*>(oldKey);
        return CoefficientRenamed(sender, Padded(was->Id(), kProfileAcftWidth) + CString(was->setting, 1),
                                  CString(prop->setting, 1), kThrustCombo, notify);
    }
    // Renames within this document go to the base; any other sender is an unrecoverable error.
    if (sender == this) return CProfileRowDoc::RenameRecordKey(sender, newKey, oldKey, notify);
    ShowIdMessage(IDS_UNRECOVERABLE_ERROR, IDS_DOCUMENT_ERROR);
    return IDS_UNRECOVERABLE_ERROR;
}
