#include "apx/profiles/profile_family.h"

#include <cstring>
#include <memory>

#include "apx/aircraft/acft_doc.h"
#include "apx/app/doc_lists.h"
#include "apx/app/study_app.h"
#include "apx/app/documents/stand_in_doc.h"
#include "apx/core/text/general_helpers.h"
#include "apx/noise/noise_group_doc.h"
#include "apx/profiles/profile_record.h"
#include "apx/profiles/profile_row_record.h"

namespace apx::profiles {
namespace {

// Airplane keys are compared as blank-padded 12-character strings: Padded("F16") gives "F16"
// followed by nine blanks.
constexpr int kAirplaneWidth = 12;
constexpr int kNoiseField = 7;

// The function-local static is built on first use and shared by every ProfileAirplanes; its
// noiseId stays empty until SetMilitaryAirplaneLookup installs one.
AirplaneLookup& MilitaryLookup() {
    static AirplaneLookup lookup;
    return lookup;
}

CString Padded(CString id) {
    core::TrimBlanks(id);
    core::PadRight(id, kAirplaneWidth, ' ');
    return id;
}

}  // namespace

// Both descriptors are static, so the returned reference stays valid for the whole run;
// ProfileAirplanes relies on this by storing it as a reference. Any value other than Military
// yields the civil descriptor.
const ProfileFamily& FamilyOf(noise::NpdFamily npd) {
    static const ProfileFamily civil{noise::NpdFamily::Civil, "CProfDoc", "CProfilePtDoc", "CAcftDoc",
                                     "CNoiseGroupDoc", "CNoiseCurveDoc"};
    static const ProfileFamily military{noise::NpdFamily::Military, "CMilProfDoc", "CMilProfilePtDoc", "CMilAcftDoc",
                                        "CMilNoiseGroupDoc", "CMilNoiseCurveDoc"};
    return npd == noise::NpdFamily::Military ? military : civil;
}

// With bit 0 of flags clear, the result is null even when the document is open. The cast gives
// null when the open document of that name is not a CAPXDoc.
CAPXDoc* FindStudyDoc(const char* docClass, unsigned flags) {
    app::DocumentLists* lists = app::DocumentLists::Current();
    if (!(flags & 1) || lists == nullptr) return nullptr;
    return dynamic_cast<CAPXDoc*>(lists->FindOpenDocument(std::string(docClass), app::kListStudy));
}

// Does nothing unless the record is a profile or profile row whose WasRenamed is true; only then
// is the whole study saved, and only when the application is a CStudyApp.
void SaveStudyAfterReservedRename(const core::CTDbfObj* record) {
    const auto* profile = dynamic_cast<const CTProfile*>(record);
    const auto* row = dynamic_cast<const CTProfileRow*>(record);
    if (!(profile != nullptr && profile->WasRenamed()) && !(row != nullptr && row->WasRenamed())) return;
    if (auto* app = dynamic_cast<CStudyApp*>(AfxGetApp())) app->SaveStudy(nullptr);
}

// Walks the m_pBaseClass chain, so an object of a derived class matches its base's name; the test
// compares class names, not CRuntimeClass pointers.
bool IsOfClass(const CObject* object, const char* docClass) {
    if (object == nullptr) return false;
    for (const CRuntimeClass* cls = object->GetRuntimeClass(); cls != nullptr; cls = cls->m_pBaseClass)
        if (std::strcmp(cls->m_lpszClassName, docClass) == 0) return true;
    return false;
}

// Replaces the whole lookup; installing one with an empty noiseId puts NoiseIdOf back on the
// generic-row path.
void SetMilitaryAirplaneLookup(AirplaneLookup lookup) { MilitaryLookup() = std::move(lookup); }

// m_family is declared before m_doc, so it is initialised first; m_doc's lookup reads
// m_family.airplaneDoc and depends on that order.
ProfileAirplanes::ProfileAirplanes(noise::NpdFamily family, unsigned flags)
    : m_family(FamilyOf(family)), m_flags(flags), m_doc(FindStudyDoc(m_family.airplaneDoc, flags)) {}

bool ProfileAirplanes::Has(const CString& id) const { return m_doc != nullptr && m_doc->HasKey(Padded(id)); }

bool ProfileAirplanes::NoiseIdOf(const CString& id, CString& noiseId) const {
    if (m_doc == nullptr) return false;
    if (const AirplaneLookup& lookup = MilitaryLookup(); m_family.npd == noise::NpdFamily::Military && lookup.noiseId)
        return lookup.noiseId(*m_doc, Padded(id), noiseId);
    std::vector<std::unique_ptr<core::CTDbfObj>> rows;
    if (!m_doc->GetRecords(nullptr, rows, Padded(id)) || rows.size() != 1) return false;
    const auto* row = dynamic_cast<const app::CTStandInRow*>(rows[0].get());
    if (row == nullptr) return false;
    noiseId = row->GetField(kNoiseField);
    return true;
}

// A civil airplane document answers directly. Otherwise the noise identifier comes from NoiseIdOf
// and its types from the family's noise-group document, found with the same flags; when that
// document is not open, noiseId is cleared and -1 is returned.
int ProfileAirplanes::NoiseGroupTypes(const CString& id, CString* noiseId) const {
    if (const auto* civil = dynamic_cast<const CAcftDoc*>(m_doc)) return civil->GetNoiseGroupTypes(Padded(id), noiseId);
    CString noise;
    if (!NoiseIdOf(id, noise)) return -1;
    const CAPXDoc* groups = FindStudyDoc(m_family.noiseDoc, m_flags);
    if (noiseId != nullptr) *noiseId = groups != nullptr ? noise : CString();
    return groups != nullptr ? CNoiseGroupDoc::GetNoiseGroupTypes(groups, noise) : -1;
}

// The thrust index sits in bits 8–15 of the packed types: 0x0302 gives 3; a negative result passes
// through as -1.
int ProfileAirplanes::ThrustType(const CString& id) const {
    const int types = NoiseGroupTypes(id, nullptr);
    return types < 0 ? -1 : (types >> 8) & 0xFF;
}

// The qualified call uses CAPXDoc's GetKeyList directly, with no virtual dispatch to a derived
// document's version.
std::vector<CString> ProfileAirplanes::Ids() const {
    std::vector<CString> ids;
    if (m_doc != nullptr) m_doc->CAPXDoc::GetKeyList(ids, 1);
    return ids;
}

// A civil document filters its keys by the noise combo itself. Any other document takes one
// NoiseIdOf lookup per airplane, in key order.
std::vector<CString> ProfileAirplanes::UsingNoise(const CString& noiseId) const {
    std::vector<CString> users;
    if (const auto* civil = dynamic_cast<const CAcftDoc*>(m_doc)) {
        civil->GetKeyList(users, CNoiseGroupDoc::kNoiseCombo, noiseId);
        return users;
    }
    for (const CString& id : Ids()) {
        CString noise;
        if (NoiseIdOf(id, noise) && noise == noiseId) users.push_back(id);
    }
    return users;
}

}  // namespace apx::profiles
