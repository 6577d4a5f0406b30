// The track model: defaults, Empty, deep assignment, and the archive images.
#include "graph/tracks/track_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/base/archive.h"
#include "platform/base/testing/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Helpers return newly allocated legs that are handed straight to AddLeg.
CSegment* point(float x, float y, float w) {
    auto* p = new CSegment;
    p->m_x = x;
    p->m_y = y;
    p->m_fHalfWidth = w;
    return p;
}

CSegVector* leg(int kind, float angle, float radius, float length) {
    auto* v = new CSegVector;
    v->m_nKind = kind;
    v->m_fAngle = angle;
    v->m_fRadius = radius;
    v->m_fLength = length;
    return v;
}

// A vector track with every stored member set away from its default.
std::unique_ptr<CInTrack> vectorTrack() {
    auto t = std::make_unique<CInTrack>();
    t->m_nItem = kItemAppVectorTrack;
    t->m_nKind = 0;
    t->m_strTrackId = "A1";
    t->m_strRunwayId = "09";
    for (int i = 0; i < kSubTrackCount; ++i) t->m_fPercent[i] = 10.0f * static_cast<float>(i) + 0.5f;
    t->m_fDelta = 250;
    t->m_nReserved1 = 7;
    t->m_nReserved2 = 8;
    t->m_nPairs = 2;
    t->m_nDispersed = 1;
    t->m_nUnwritten = 0;
    t->m_nEdited = 1;
    t->m_nLabelCorner = 2;
    t->AddLeg(leg(CSegVector::kStraight, 0, 0, 1.5f));
    t->AddLeg(leg(CSegVector::kLeftTurn, 1.25f, 0.75f, 0));
    return t;
}

// A fresh test directory each call, so tests do not see one another's files.
fs::path scratchFile() { return apx::testing::freshTestDir("graph", "model") / "model.bin"; }

// Writes the object with its class header, reads it back expecting the same runtime class, and
// checks nothing is left unread; the caller owns the result.
std::unique_ptr<CObject> roundTrip(const CObject& object) {
    const fs::path file = scratchFile();
    CArchive out(file, CArchive::store);
    out.WriteObject(&object);
    out.Close();
    CArchive in(file, CArchive::load);
    std::unique_ptr<CObject> back(in.ReadObject(object.GetRuntimeClass()));
    EXPECT_TRUE(in.IsAtEnd());
    return back;
}

}  // namespace

TEST(TrackModel, DefaultsAndEmpty) {
    CInTrack t;
    EXPECT_EQ(t.m_nItem, kItemSelectedTrack);
    EXPECT_EQ(t.m_nKind, 1);
    EXPECT_EQ(t.m_nUnwritten, 1);
    EXPECT_EQ(t.m_nEdited, 0);
    CInRunway r;
    EXPECT_EQ(r.m_fWidth, 3.0f);
    EXPECT_EQ(r.m_bShown + r.m_bEnd1Shown + r.m_bEnd2Shown, 3);
    EXPECT_EQ(CSegVector().m_flag, 1);

    // Empty clears the legs, identifiers, percents and counters and resets kind and the
    // written/edited flags to a new track's values, but keeps the item and label corner.
    auto v = vectorTrack();
    v->Empty();
    EXPECT_EQ(v->GetLegCount(), 0);
    EXPECT_EQ(v->m_nKind, 1);
    EXPECT_EQ(v->m_nUnwritten, 1);
    EXPECT_EQ(v->m_nEdited, 0);
    EXPECT_TRUE(v->m_strTrackId.IsEmpty() && v->m_strRunwayId.IsEmpty());
    EXPECT_EQ(v->m_fPercent[4], 0);
    EXPECT_EQ(v->m_nPairs + v->m_nDispersed + v->m_nReserved1 + v->m_nReserved2, 0);
    EXPECT_EQ(v->m_nItem, kItemAppVectorTrack);
    EXPECT_EQ(v->m_nLabelCorner, 2);
}

TEST(TrackModel, AssigningAVectorTrackOntoAPointsTrackCopiesItsLegs) {
    const auto source = vectorTrack();
    CInTrack target;
    target.AddLeg(point(1, 2, 0));
    target.m_nLabelCorner = 3;
    target.m_nUnwritten = 0;
    target.m_nEdited = 1;
    // Assignment copies the stored members and replaces the target's point leg with copies of the
    // source's vector legs.
    target = *source;

    EXPECT_EQ(target.m_nKind, 0);
    EXPECT_EQ(target.m_nItem, kItemAppVectorTrack);
    EXPECT_EQ(target.m_strTrackId, "A1");
    EXPECT_EQ(target.m_strRunwayId, "09");
    EXPECT_EQ(target.m_fPercent[8], 80.5f);
    EXPECT_EQ(target.m_fDelta, 250);
    EXPECT_EQ(target.m_nReserved1, 7);
    EXPECT_EQ(target.m_nPairs, 2);
    EXPECT_EQ(target.m_nDispersed, 1);
    // The target keeps its own label corner, and its flags become unwritten and unedited, not the
    // source's.
    EXPECT_EQ(target.m_nLabelCorner, 3);
    EXPECT_EQ(target.m_nUnwritten, 1);
    EXPECT_EQ(target.m_nEdited, 0);
    ASSERT_EQ(target.GetLegCount(), 2);
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(target.GetLeg(i), nullptr);
        // Different addresses show the legs were copied, not shared.
        EXPECT_NE(target.GetLeg(i), source->GetLeg(i));
        EXPECT_EQ(target.GetLeg(i)->m_nKind, source->GetLeg(i)->m_nKind);
        EXPECT_EQ(target.GetLeg(i)->m_fLength, source->GetLeg(i)->m_fLength);
        EXPECT_EQ(target.GetLeg(i)->m_fAngle, source->GetLeg(i)->m_fAngle);
    }
    // The legs are now vectors, so there is no point at index 0.
    EXPECT_EQ(target.GetPoint(0), nullptr);

    const CInTrack copy(target);
    EXPECT_EQ(copy.GetLegCount(), 2);
    // Copy construction starts the label corner at 0 instead of copying it.
    EXPECT_EQ(copy.m_nLabelCorner, 0);
}

TEST(TrackModel, ATrackImageKeepsWhatItStores) {
    auto source = vectorTrack();
    // The item is stored as one byte, so 200 must come back as 200 and not as a negative value.
    source->m_nItem = 200;  // a byte above 127 widens without sign
    const auto back = roundTrip(*source);
    auto* t = dynamic_cast<CInTrack*>(back.get());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_nItem, 200);
    EXPECT_EQ(t->m_nKind, 0);
    EXPECT_EQ(t->m_strTrackId, "A1");
    EXPECT_EQ(t->m_strRunwayId, "09");
    EXPECT_EQ(t->m_fDelta, 250);
    for (int i = 0; i < kSubTrackCount; ++i) EXPECT_EQ(t->m_fPercent[i], source->m_fPercent[i]) << i;
    EXPECT_EQ(t->m_nPairs, 2);
    EXPECT_EQ(t->m_nDispersed, 1);
    // The reserved members, the edit flags and the label corner are not in the image and come back
    // at their defaults.
    EXPECT_EQ(t->m_nReserved1 + t->m_nReserved2, 0);
    EXPECT_EQ(t->m_nUnwritten, 1);
    EXPECT_EQ(t->m_nEdited, 0);
    EXPECT_EQ(t->m_nLabelCorner, 0);
    ASSERT_EQ(t->GetLegCount(), 2);
    EXPECT_EQ(t->GetLeg(0)->m_fLength, 1.5f);
    EXPECT_EQ(t->GetLeg(1)->m_nKind, CSegVector::kLeftTurn);
    EXPECT_EQ(t->GetLeg(1)->m_fAngle, 1.25f);
    EXPECT_EQ(t->GetLeg(1)->m_fRadius, 0.75f);

    CInTrack points;
    points.AddLeg(point(1, -2, 0.5f));
    const auto pointsBack = roundTrip(points);
    const CSegment* p = static_cast<CInTrack*>(pointsBack.get())->GetPoint(0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_x, 1);
    EXPECT_EQ(p->m_y, -2);
    EXPECT_EQ(p->m_fHalfWidth, 0.5f);
}

TEST(TrackModel, LegAndRunwayImages) {
    const fs::path file = scratchFile();
    CSegVector turn;
    turn.m_nKind = CSegVector::kLeftTurn;
    turn.m_fAngle = 1.0f;
    {
        CArchive out(file, CArchive::store);
        turn.Serialize(out);
        out.Close();
    }
    // Kind as 16 bits, three floats, the flag byte.
    EXPECT_EQ(apx::testing::readFile(file),
              std::string("\x02\x00"
                          "\x00\x00\x80\x3F"
                          "\x00\x00\x00\x00"
                          "\x00\x00\x00\x00"
                          "\x01",
                          15));
    CArchive in(file, CArchive::load);
    CSegVector loaded;
    loaded.Serialize(in);
    EXPECT_EQ(loaded.m_nKind, 2);
    EXPECT_EQ(loaded.m_fAngle, 1.0f);

    CInRunway rwy;
    rwy.m_strEnd1 = "09";
    rwy.m_strEnd2 = "27";
    rwy.m_x2 = 1.5f;
    rwy.m_y2 = -0.5f;
    rwy.m_fWidth = 150;
    rwy.m_nApproach1 = 300;
    rwy.m_bEnd2Shown = 0;
    const auto back = roundTrip(rwy);
    const auto* r = static_cast<CInRunway*>(back.get());
    EXPECT_EQ(r->m_strEnd1, "09");
    EXPECT_EQ(r->m_strEnd2, "27");
    EXPECT_EQ(r->m_x2, 1.5f);
    EXPECT_EQ(r->m_y2, -0.5f);
    EXPECT_EQ(r->m_fWidth, 150);
    // The image holds no approach value, so it loads as 0; m_bEnd2Shown is not stored either and
    // loads as 1.
    EXPECT_EQ(r->m_nApproach1, 0);  // the image ends before the thresholds
    EXPECT_EQ(r->m_bEnd2Shown, 1);
}

TEST(TrackModel, DamagedTrackImagesAreErrors) {
    CInTrack points;
    points.AddLeg(point(1, 2, 0));
    points.AddLeg(point(3, 4, 0));
    const fs::path file = scratchFile();
    {
        CArchive out(file, CArchive::store);
        out.WriteObject(&points);
        out.Close();
    }
    const std::string image = apx::testing::readFile(file);
    // Overwrites the scratch file with the given bytes, loads a track from it and reports the
    // archive error cause, or none when the load succeeds.
    auto causeFor = [&](const std::string& bytes) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        try {
            CArchive in(file, CArchive::load);
            delete in.ReadObject(RUNTIME_CLASS(CInTrack));
        } catch (const CArchiveException& e) {
            return e.m_cause;
        }
        return CArchiveException::none;
    };
    EXPECT_EQ(causeFor(image), CArchiveException::none);
    // Dropping the last byte must be caught as reading past the end, not taken as a shorter track.
    EXPECT_EQ(causeFor(image.substr(0, image.size() - 1)), CArchiveException::endOfFile);
    // The kind byte says vector track: the points are of the wrong class.
    std::string vectors = image;
    const std::size_t kindAt = 2 + 2 + 2 + std::string("CInTrack").size() + 1;
    // Checks the byte before changing it, so a change to the header layout fails here instead of
    // giving a misleading cause.
    ASSERT_EQ(vectors[kindAt], '\x01');
    vectors[kindAt] = '\x00';
    // The point legs that follow no longer match the class the kind byte asks for, so the load is
    // refused with badClass.
    EXPECT_EQ(causeFor(vectors), CArchiveException::badClass);
}
