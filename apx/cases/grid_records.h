#pragma once
// The records of a scenario's receiver grid table grid.dbf: one row per grid, a possibly
// rotated lattice of points at which noise is computed. The origin and the distances are
// study coordinates, always nautical miles in the table; a record in metric units holds
// them in kilometres. Field 15 only tells the form whether they were typed as X/Y or as
// latitude and longitude.
#include <array>

#include "apx/core/tables/dbf_record.h"
#include "apx/core/values/field_format.h"

namespace apx::cases {

inline constexpr int kGridFields = 15;
inline constexpr int kGridIdWidth = 8;

// Ordinals of grid.dbf.
enum GridField {
    kGridId = 1,
    kGridType = 2,
    kGridX = 3,
    kGridY = 4,
    kGridAngle = 5,
    kGridDistanceI = 6,
    kGridDistanceJ = 7,
    kGridCountI = 8,
    kGridCountJ = 9,
    kGridThreshold = 10,
    kGridRelative = 11,
    kGridDelta = 12,
    kGridPercent = 13,
    kGridTime = 14,
    kGridXYEntry = 15,
};

// Indices of the grid type list ("CSDLPA").
enum GridKind {
    kContourGrid,
    kStandardGrid,
    kDetailedGrid,
    kLocationGrid,
    kPopulationGrid,
    kScreenGrid
};

namespace fmt {
// The origin, the distances and the counts of a grid; the threshold, delta and time formats.
const core::RealFieldFormat& GridOrigin();
const core::RealFieldFormat& GridAngle();
const core::RealFieldFormat& GridDistance();
const core::IntFieldFormat& GridCount();
const core::RealFieldFormat& GridThreshold();
const core::RealFieldFormat& GridDelta();
const core::RealFieldFormat& GridTime();
}  // namespace fmt

class CTGrid : public core::CTDbfObj {
public:
    // The table's defaults in the record's units; with bDefaults the identifier "CONTOUR".
    CTGrid(std::uint8_t flags, bool bDefaults);

    void SetFromRecord(const core::CDbfObj* record) override;
    void Copy(const CTDbfObj& other) override;
    bool IsEqual(const CTDbfObj* other) const override;
    void KeepUneditedFields(const CTDbfObj& edited, const CTDbfObj& shown,
                            const CTDbfObj& shownHere, const CTDbfObj& kept) override;
    void GetIndexKey(CString& out) const override;
    int Validate(bool bFull, int* pField) override;
    void Normalize(bool bAll) override;
    bool Read(core::DbfStream* stream, int n) override;
    // To a table whose field 3 is named "  LATITUDE" the origin goes as latitude and
    // longitude through the study map.
    void Write(core::DbfStream* stream) override;
    CString GetRangeText(int field) const override;

    bool IsMetric() const { return (m_flags & core::kRecordMetric) != 0; }
    const CString& Id() const { return m_key; }
    void SetId(const CString& id) { m_key = id; }

    char type = 'C';
    CString x, y;
    CString angle;
    CString distanceI, distanceJ;
    CString countI, countJ;
    CString threshold;
    CString delta;
    CString time;
    char relative = 'N';  // Y: ambient plus delta; N: the fixed threshold
    char percent = 'N';   // percent of time
    char xyEntry = 'Y';   // Y: X/Y; N: latitude/longitude
};

class CGrid : public core::CDbfObj {
public:
    explicit CGrid(std::uint8_t flags);

    void SetFromText(const core::CTDbfObj* text) override;
    void Copy(const core::CDbfObj& other) override;
    void SetUnits(int bMetric) override;

    int type = kContourGrid;
    int countI = 2, countJ = 2;
    float x = -8.0f, y = -8.0f;
    float angle = 0.0f;
    float distanceI = 16.0f, distanceJ = 16.0f;
    float threshold = 85.0f;
    float delta = 0.0f;
    float time = 24.0f;
    int relative = 0;
    int percent = 0;
    int xyEntry = 1;
};

}  // namespace apx::cases
