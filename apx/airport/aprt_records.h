#pragma once
// The records of the system airport database: sys_aprt.dbf, one airport per row with its
// reference position and elevation (CTAprt, CAprt), and sys_rwy.dbf, one runway per row with
// both its ends (CTAprtRwy, CAprtRwy). A runway row's end positions are latitudes and
// longitudes, held in the ends' X and Y texts until they are projected about the airport.
#include <cstdint>

#include "apx/airport/runway_record.h"
#include "apx/airport/rwy_end_record.h"
#include "apx/core/values/lat_long_point.h"

namespace apx::airport {

inline constexpr int kAprtNameWidth = 25;
inline constexpr int kAprtCodeWidth = 2;
// Flag of a chosen airport that could not be read.
inline constexpr std::uint8_t kAirportNotRead = core::kRecordNotProcessed;

class CAprt;
class CAprtRwy;

class CTAprt : public core::CTDbfObj {
public:
    // Elevation 0, seventh value 900, eighth value 0.
    explicit CTAprt(std::uint8_t flags = 0);

    void SetFromRecord(const core::CDbfObj* record) override;
    void Copy(const core::CTDbfObj& other) override;
    bool IsEqual(const core::CTDbfObj* other) const override;
    void GetIndexKey(CString& out) const override;
    // Only with the key flag (else IDS_UNRECOVERABLE_ERROR): the position, which must be a study origin, and
    // the three numbers.
    int Validate(bool bKey, int* pField) override;
    void Normalize(bool bNumbers) override;
    // The row as it stands, not normalised.
    bool Read(core::DbfStream* stream, int n) override;

    const CString& Id() const { return m_key; }
    void SetId(const CString& id) { m_key = id; }

    CString name, code;
    CString latitude, longitude;
    CString elevation;  // feet
    CString value7, value8;
};

class CAprt : public core::CDbfObj {
public:
    explicit CAprt(std::uint8_t flags);

    void SetFromText(const core::CTDbfObj* text) override;
    void Copy(const core::CDbfObj& other) override;
    CAprt& operator=(const CAprt& other) = default;

    CString name, code;
    core::LatLongPoint position;
    std::int32_t elevation = 0;
    std::int32_t value7 = 900;
    std::int32_t value8 = 0;
};

class CTAprtRwy : public core::CTDbfObj {
public:
    // The parts without defaults; none is user data.
    explicit CTAprtRwy(std::uint8_t flags);

    void SetFromRecord(const core::CDbfObj* record) override;
    void Copy(const core::CTDbfObj& other) override;
    bool IsEqual(const core::CTDbfObj* other) const override;
    // The airport id (4) and the runway's two end ids (8 each).
    void GetKey(CString& out) const override;
    bool SetKey(const CString& text, bool bTrim) override;
    void GetIndexKey(CString& out) const override;
    // The runway's check, each end's (passing over the takeoff threshold and crossing
    // height, which the table does not hold), then the length.
    int Validate(bool bKey, int* pField) override;
    void Normalize(bool bNumbers) override;
    bool Read(core::DbfStream* stream, int n) override;

    const CString& AirportId() const { return m_key; }

    CTRunway runway;
    CString length;
    CTRwyEnd end1, end2;
};

class CAprtRwy : public core::CDbfObj {
public:
    // Width 150, length 0, ends with the defaults of a non-user record.
    explicit CAprtRwy(std::uint8_t flags);

    void SetFromText(const core::CTDbfObj* text) override;
    void Copy(const core::CDbfObj& other) override;
    CAprtRwy& operator=(const CAprtRwy& other) = default;

    CRunway runway;
    std::uint16_t length = 0;
    CRwyEnd end1, end2;
};

}  // namespace apx::airport
