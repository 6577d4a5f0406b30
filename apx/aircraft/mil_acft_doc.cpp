/*
 * Configures the military airplane document as a row document over CTMilAcft and CMilAcft records.
 * Its Family names its related document classes. The open check inherited from the study aircraft
 * document calls three of these overrides for each airplane missing from the study's military
 * list: UsedByOtherList picks the question and MissingAircraftQuestion words it.
 * KeepMissingAircraft then moves the identifier onto the military list. GetMilAcftDoc finds the
 * open study-level instance.
 */
#include "apx/aircraft/mil_acft_doc.h"

#include "apx/aircraft/mil_acft_record.h"
#include "apx/app/doc_lists.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/study/study_settings.h"
#include "apx/res/ids.h"

using apx::app::DocumentLists;

namespace {

// Runtime class names, looked up by name, of the military profile and fixed-point profile
// documents.
constexpr const char* kMilProfiles = "CMilProfDoc";
constexpr const char* kMilFixedPoints = "CMilProfilePtDoc";

}  // namespace

IMPLEMENT_DYNCREATE(CMilAcftDoc, CAcftDoc)

CMilAcftDoc::CMilAcftDoc()
    : TRowDoc(
          Family{IDR_MIL_NOISE_TEMPLATE,
                 apx::app::kListMilitary,
                 "MILITARY",
                 kMilProfiles,
                 {kMilProfiles, kMilFixedPoints},
                 true,
                 {kMilFixedPoints},
                 {kMilProfiles, kMilFixedPoints, "CMilOpsFltDoc", "CMilRunupDoc", "COpsAprtDoc"},
                 false,
                 true}) {}

CMilAcftDoc* CMilAcftDoc::GetMilAcftDoc(unsigned flags) {
    DocumentLists* lists = DocumentLists::Current();
    // Returns null also when the open document found is not a CMilAcftDoc.
    if (!(flags & 1) || lists == nullptr) return nullptr;
    return dynamic_cast<CMilAcftDoc*>(
        lists->FindOpenDocument(RUNTIME_CLASS(CMilAcftDoc), apx::app::kListStudy));
}

// The study lists are checked with the untrimmed id; only the message shows it trimmed.
CString CMilAcftDoc::MissingAircraftQuestion(const CStudyDoc& study, const CString& id) const {
    const CString trimmed = TrimmedId(id);
    if (UsedByOtherList(study, id))
        return " APX Military Aircraft " + trimmed +
               " is already used as APX Aircraft or a non-APX substitution.\n" +
               "Do you want to use this APX military aircraft anyway?";
    return "Military Aircraft " + trimmed + " is not part of your study." +
           " Do you want to add it now?";
}

void CMilAcftDoc::KeepMissingAircraft(CStudyDoc& study, const CString& id) {
    // Removing the identifier from the substitution and civil lists first leaves it only on the
    // military list, which is what a Yes to the first question accepts.
    study.RemoveAircraft(id, apx::app::kListSubstitutions);
    study.RemoveAircraft(id, apx::app::kListCivil);
    study.AddAircraft(id, apx::app::kListMilitary);
}

bool CMilAcftDoc::UsedByOtherList(const CStudyDoc& study, const CString& id) const {
    return study.IsAircraftInStudy(id, apx::app::kListSubstitutions) != 0 ||
           study.IsAircraftInStudy(id, apx::app::kListCivil) != 0;
}

// The records and the key-change flag are ignored; every update names the fixed-point profile
// document alone.
std::vector<std::string> CMilAcftDoc::UpdateDependants(const apx::aircraft::CTAcft&,
                                                       const apx::aircraft::CTAcft&, bool) const {
    return {kMilFixedPoints};
}
