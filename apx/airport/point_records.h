#pragma once
// The records of loc_pts.dbf (CTLocPt, CLocPt: single places of interest with a category and
// a height) and pop_pts.dbf (CTPopPt, CPopPt: population centres with their inhabitants,
// area and land use). Positions are always stored as latitude and longitude; the coordinate
// letter only says whether the form shows them as X/Y ('N') or latitude/longitude ('Y').
#include <cstdint>

#include "apx/core/tables/dbf_record.h"
#include "apx/core/values/code_list.h"
#include "apx/core/values/lat_long_point.h"

namespace apx::airport {

inline constexpr int kLocPtIdWidth = 6;
inline constexpr int kPopPtIdWidth = 15;
inline constexpr int kLandUseWidth = 3;

// The location-type list ("School" ... "Text"; letters "SCHBUVWNMDTFXA").
const core::CodeList& LocationTypeList();

class CLocPt;
class CPopPt;

class CTLocPt : public core::CTDbfObj {
public:
    // Category S, shown as latitude/longitude; with `bFill` the key "-NONE-", the study
    // origin and height 0 in the record's units.
    CTLocPt(std::uint8_t flags, bool bFill);

    void SetFromRecord(const core::CDbfObj* record) override;
    void Copy(const core::CTDbfObj& other) override;
    // The coordinate letter is not compared: showing a point otherwise is no change of it.
    bool IsEqual(const core::CTDbfObj* other) const override;
    void GetIndexKey(CString& out) const override;
    int Validate(bool bFull, int* pField) override;
    void Normalize(bool bAll) override;
    bool Read(core::DbfStream* stream, int n) override;
    void Write(core::DbfStream* stream) override;

    bool IsMetric() const { return (m_flags & core::kRecordMetric) != 0; }
    const CString& Id() const { return m_key; }
    void SetId(const CString& id) { m_key = id; }

    char category = 'S';
    CString latitude, longitude;
    CString height;
    char coordLetter = 'Y';  // 'Y' latitude/longitude, 'N' X/Y
};

class CLocPt : public core::CDbfObj {
public:
    explicit CLocPt(std::uint8_t flags) : CDbfObj(flags) {}

    void SetFromText(const core::CTDbfObj* text) override;
    void Copy(const core::CDbfObj& other) override;
    // Feet and metres, rounded to whole units.
    void SetUnits(int bMetric) override;
    CLocPt& operator=(const CLocPt& other) = default;

    std::int32_t category = 0;  // index in the location-type list, -1 outside it
    core::LatLongPoint position;
    std::int32_t height = 0;
    std::int32_t coordIndex = 1;  // in the yes/no list
};

class CTPopPt : public core::CTDbfObj {
public:
    // The study origin always; with `bFill` the key "-NONE-" and land use "XXX".
    CTPopPt(std::uint8_t flags, bool bFill);

    void SetFromRecord(const core::CDbfObj* record) override;
    void Copy(const core::CTDbfObj& other) override;
    bool IsEqual(const core::CTDbfObj* other) const override;
    void GetIndexKey(CString& out) const override;
    int Validate(bool bKey, int* pField) override;
    void Normalize(bool bAll) override;
    bool Read(core::DbfStream* stream, int n) override;
    void Write(core::DbfStream* stream) override;

    const CString& Id() const { return m_key; }
    void SetId(const CString& id) { m_key = id; }

    CString latitude, longitude;
    CString population;
    CString area;
    CString landUse;
    char coordLetter = 'Y';
};

class CPopPt : public core::CDbfObj {
public:
    explicit CPopPt(std::uint8_t flags) : CDbfObj(flags) {}

    void SetFromText(const core::CTDbfObj* text) override;
    void Copy(const core::CDbfObj& other) override;
    CPopPt& operator=(const CPopPt& other) = default;

    core::LatLongPoint position;
    std::int32_t population = 0;
    float area = 0.0f;
    CString landUse;
    std::int32_t coordIndex = 1;
};

}  // namespace apx::airport
