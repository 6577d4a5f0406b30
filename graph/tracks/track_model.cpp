/*
 * Stores and loads the track editor's data objects through an archive and keeps a track's legs as
 * an owned list. Each Serialize writes and reads the same fields in the same order, so its store
 * and load branches must change together. A track writes its header, sub-track percentages, pair
 * and dispersion counts and a leg count, then each leg as an object; loading empties the track
 * first and expects every leg to be of the class its kind selects. Removing, emptying and
 * destruction delete legs through their unique_ptr.
 */
#include "graph/tracks/track_model.h"

#include "platform/base/archive.h"

IMPLEMENT_SERIAL(CSegment, CObject, 0)
IMPLEMENT_SERIAL(CSegVector, CObject, 0)
IMPLEMENT_SERIAL(CInTrack, CObject, 0)
IMPLEMENT_SERIAL(CInRunway, CObject, 0)

namespace {

// The 8- and 16-bit images widen back without sign extension.
int LoadByte(CArchive& ar) {
    BYTE b = 0;
    ar >> b;
    return b;
}

int LoadWord(CArchive& ar) {
    WORD w = 0;
    ar >> w;
    return w;
}

}  // namespace

void CSegment::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_x << m_y << m_fHalfWidth << m_fReserved;
    } else {
        ar >> m_x >> m_y >> m_fHalfWidth >> m_fReserved;
    }
}

void CSegVector::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // The kind goes out as a 16-bit WORD and comes back unsigned through LoadWord, so only 0
        // to 65535 round-trip; the enum's 0 to 2 fit.
        ar << static_cast<WORD>(m_nKind) << m_fAngle << m_fRadius << m_fLength << m_flag;
    } else {
        m_nKind = LoadWord(ar);
        ar >> m_fAngle >> m_fRadius >> m_fLength >> m_flag;
    }
}

CSegment* CInTrack::GetPoint(int i) const {
    // DYNAMIC_DOWNCAST gives null when leg i is of the other class, so GetPoint on a vector track
    // is null even for a valid index; an index out of range gives null as well.
    return i >= 0 && i < GetLegCount() ? DYNAMIC_DOWNCAST(CSegment, m_legs[i].get()) : nullptr;
}

CSegVector* CInTrack::GetLeg(int i) const {
    return i >= 0 && i < GetLegCount() ? DYNAMIC_DOWNCAST(CSegVector, m_legs[i].get()) : nullptr;
}

void CInTrack::Empty() {
    while (!m_legs.empty()) m_legs.pop_back();  // from the tail
    m_nKind = 1;
    m_strTrackId.Empty();
    m_strRunwayId.Empty();
    m_fDelta = 0;
    m_nReserved1 = m_nReserved2 = 0;
    m_nPairs = 0;
    m_nDispersed = 0;
    m_nUnwritten = 1;
    m_nEdited = 0;
    for (float& percent : m_fPercent) percent = 0;
}

CInTrack& CInTrack::operator=(const CInTrack& other) {
    // Without this, Empty would delete the source's own legs before they are copied.
    if (this == &other) return *this;
    // Empty sets unwritten to 1 and edited to 0, and these are not copied afterwards, so every
    // assigned track is unwritten and unedited whatever the source was.
    Empty();
    m_nItem = other.m_nItem;
    m_strTrackId = other.m_strTrackId;
    m_nPairs = other.m_nPairs;
    m_nDispersed = other.m_nDispersed;
    m_strRunwayId = other.m_strRunwayId;
    m_fDelta = other.m_fDelta;
    m_nReserved1 = other.m_nReserved1;
    m_nReserved2 = other.m_nReserved2;
    m_nKind = other.m_nKind;
    for (int i = 0; i < kSubTrackCount; ++i) m_fPercent[i] = other.m_fPercent[i];
    // Legs are deep-copied by the source's kind; a leg of the other class becomes a
    // default-constructed one, so the leg count always matches the source.
    for (int i = 0; i < other.GetLegCount(); ++i) {
        if (other.m_nKind != 0) {
            const CSegment* point = other.GetPoint(i);
            AddLeg(point != nullptr ? new CSegment(*point) : new CSegment);
        } else {
            const CSegVector* leg = other.GetLeg(i);
            AddLeg(leg != nullptr ? new CSegVector(*leg) : new CSegVector);
        }
    }
    return *this;
}

void CInTrack::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // Item and kind are narrowed to one byte here and m_nDispersed below, so only values 0 to
        // 255 round-trip.
        ar << static_cast<BYTE>(m_nItem) << static_cast<BYTE>(m_nKind) << m_strTrackId << m_strRunwayId << m_fDelta;
        for (float percent : m_fPercent) ar << percent;
        ar << m_nPairs << static_cast<BYTE>(m_nDispersed) << static_cast<LONG>(GetLegCount());
        for (const auto& leg : m_legs) ar.WriteObject(leg.get());
        return;
    }
    // Emptying first drops the old legs and resets the unwritten and edited flags, so a loaded
    // track is marked unwritten.
    Empty();
    m_nItem = LoadByte(ar);
    m_nKind = LoadByte(ar);
    ar >> m_strTrackId >> m_strRunwayId >> m_fDelta;
    for (float& percent : m_fPercent) ar >> percent;
    ar >> m_nPairs;
    m_nDispersed = LoadByte(ar);
    LONG count = 0;
    ar >> count;
    // A negative count rejects the archive before any leg is read.
    if (count < 0) ar.Throw(CArchiveException::genericException);
    // The expected leg class comes from the kind just read, so the kind must be loaded before the
    // legs.
    const CRuntimeClass* legClass = m_nKind != 0 ? RUNTIME_CLASS(CSegment) : RUNTIME_CLASS(CSegVector);
    for (LONG i = 0; i < count; ++i) {
        AddLeg(ar.ReadOwnedObject(legClass));
    }
}

void CInRunway::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // Only ends, coordinates, width and reserved floats are archived; the displaced
        // thresholds, shown flags and label corner are not, and keep their current values on load.
        ar << m_strEnd1 << m_strEnd2 << m_x1 << m_y1 << m_x2 << m_y2 << m_fWidth << m_fReserved1 << m_fReserved2;
    } else {
        ar >> m_strEnd1 >> m_strEnd2 >> m_x1 >> m_y1 >> m_x2 >> m_y2 >> m_fWidth >> m_fReserved1 >> m_fReserved2;
    }
}

void CInTrack::InsertLeg(int before, CObject* leg) {
    // With 3 legs, before = 1 puts the new leg at index 1 and shifts the others to 2 and 3; before
    // = 3 or -1 appends it at index 3.
    if (before < 0 || before >= GetLegCount()) return AddLeg(leg);
    m_legs.emplace(m_legs.begin() + before, leg);
}

void CInTrack::RemoveLeg(int i) {
    // An index out of range is ignored; erasing deletes the leg.
    if (i >= 0 && i < GetLegCount()) m_legs.erase(m_legs.begin() + i);
}
