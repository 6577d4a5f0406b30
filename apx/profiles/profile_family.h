#pragma once
// What sets the civil and military profile families apart: the classes of their own
// documents and of the airplane, noise identifier and NPD curve documents they follow.
// Each document is the study's open one, found by its class name.
#include <functional>
#include <vector>

#include "apx/app/documents/apx_doc.h"
#include "apx/noise/npd_codes.h"

namespace apx::profiles {

struct ProfileFamily {
    noise::NpdFamily npd;
    const char* profileDoc;
    const char* pointDoc;
    const char* airplaneDoc;
    const char* noiseDoc;
    const char* curveDoc;
};

const ProfileFamily& FamilyOf(noise::NpdFamily npd);
// The study's open document of that class when bit 0 of flags is set; never opens it.
CAPXDoc* FindStudyDoc(const char* docClass, unsigned flags);
// Whether the object is of that class or derived from it (a stand-in counts by its name).
bool IsOfClass(const CObject* object, const char* docClass);
// A profile record whose reserved identifier was marked as the user's own on its way into
// its table saves the open study.
void SaveStudyAfterReservedRename(const core::CTDbfObj* record);

// How a military airplane document that is not a civil one answers for its airplanes; its
// family sets it when it registers. Without it, the rows of a generic table are read: the
// identifier is field 1, the noise identifier field 7.
struct AirplaneLookup {
    // The airplane's noise identifier; false when the airplane is not stored.
    std::function<bool(CAPXDoc& doc, const CString& id, CString& noiseId)> noiseId;
};
void SetMilitaryAirplaneLookup(AirplaneLookup lookup);

// The airplanes of a family, as its open airplane document holds them.
class ProfileAirplanes {
public:
    ProfileAirplanes(noise::NpdFamily family, unsigned flags);

    CAPXDoc* Document() const { return m_doc; }
    bool IsOpen() const { return m_doc != nullptr; }
    bool Has(const CString& id) const;
    // The packed types of the airplane's noise identifier (-1: airplane or identifier not
    // stored, or no noise identifier document); noiseId gets the identifier.
    int NoiseGroupTypes(const CString& id, CString* noiseId) const;
    // The thrust-type index of the airplane's noise identifier; -1 when unknown.
    int ThrustType(const CString& id) const;
    std::vector<CString> Ids() const;
    // The airplanes whose noise identifier is `noiseId`.
    std::vector<CString> UsingNoise(const CString& noiseId) const;

private:
    bool NoiseIdOf(const CString& id, CString& noiseId) const;

    const ProfileFamily& m_family;
    unsigned m_flags;
    CAPXDoc* m_doc;
};

}  // namespace apx::profiles
