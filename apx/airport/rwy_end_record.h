#pragma once
// The records of rwy_end.dbf: the text record CTRwyEnd and the typed record CRwyEnd. One row
// per runway end and per helipad: its position (nautical miles from the study origin), its
// elevation, the displaced thresholds, glide slope, threshold crossing height and change in
// headwind, and whether its form shows the position as X/Y or as latitude/longitude.
#include <cstdint>

#include "apx/core/tables/field_record.h"

namespace apx::airport {

class CRwyEnd;

class CTRwyEnd : public core::TFieldRecord<CTRwyEnd, CRwyEnd> {
public:
    // With defaults: id "00X", position 0, 0, glide slope 3.0, crossing height 50 ft, each
    // in the record's units; both letters 'Y'.
    CTRwyEnd(std::uint8_t flags, bool bDefaults);
    // A search bound: the id 8 times `fill`.
    explicit CTRwyEnd(char fill);

    static const Specs& Fields();
    void GetIndexKey(CString& out) const override;
    // With the key flag the id is no overflight pseudo-runway.
    int Validate(bool bKey, int* pField) override;
    // To a table whose field 2 is named "  LATITUDE" the position goes as latitude and
    // longitude through the study map.
    void Write(core::DbfStream* stream) override;
    // Sets the key as given and returns the record, for building search records.
    CTRwyEnd& AssignKey(const CString& text);

    const CString& Id() const { return m_key; }

    CString x, y;
    CString elevation;
    CString glideSlope;
    CString crossingHeight;
    CString headwind;
    CString takeoff;           // displaced threshold
    CString approach;          // displaced threshold
    char endLetter = 'Y';      // 'N' for a helipad; set by the form, never stored
    char displayLetter = 'Y';  // 'Y' X/Y, 'N' latitude/longitude
};

class CRwyEnd : public core::TFieldValues<CRwyEnd, CTRwyEnd> {
public:
    // Position 0, 0; a user record at the study's elevation (else 0); glide slope 3.0,
    // crossing height 50 ft (15.24 m), both letters' indices 1.
    explicit CRwyEnd(std::uint8_t flags);

    float x = 0.0f, y = 0.0f;
    float elevation = 0.0f;
    float glideSlope = 3.0f;
    float crossingHeight = 50.0f;
    float headwind = 0.0f;
    std::int32_t takeoff = 0;
    std::int32_t approach = 0;
    std::int32_t endIndex = 1;
    std::int32_t displayIndex = 1;
};

}  // namespace apx::airport
