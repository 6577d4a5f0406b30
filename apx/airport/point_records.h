#pragma once
// The records of loc_pts.dbf (CTLocPt, CLocPt: single places of interest with a category and
// a height) and pop_pts.dbf (CTPopPt, CPopPt: population centres with their inhabitants,
// area and land use). Positions are always stored as latitude and longitude; the coordinate
// letter only says whether the form shows them as X/Y ('N') or latitude/longitude ('Y').
#include <cstdint>

#include "apx/core/tables/field_record.h"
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

class CTLocPt : public core::TFieldRecord<CTLocPt, CLocPt> {
public:
    // Category S, shown as latitude/longitude; with `bFill` the key "-NONE-", the study
    // origin and height 0 in the record's units.
    CTLocPt(std::uint8_t flags, bool bFill);

    static const Specs& Fields();
    // The position as latitude and longitude texts.
    void SetFromRecord(const core::CDbfObj* record) override;
    // Read from a file the category is in its list; typed, the id has its length.
    int Validate(bool bFull, int* pField) override;
    void Normalize(bool bAll) override;

    const CString& Id() const { return m_key; }
    void SetId(const CString& id) { m_key = id; }

    char category = 'S';
    CString latitude, longitude;
    CString height;
    char coordLetter = 'Y';  // 'Y' latitude/longitude, 'N' X/Y
};

class CLocPt : public core::TFieldValues<CLocPt, CTLocPt> {
public:
    using TFieldValues::TFieldValues;

    // The position from its texts; the height in feet or metres, rounded to whole units.
    void SetFromText(const core::CTDbfObj* text) override;
    void Copy(const core::CDbfObj& other) override;
    CLocPt& operator=(const CLocPt& other) = default;

    std::int32_t category = 0;  // index in the location-type list, -1 outside it
    core::LatLongPoint position;
    std::int32_t height = 0;
    std::int32_t coordIndex = 1;  // in the yes/no list
};

class CTPopPt : public core::TFieldRecord<CTPopPt, CPopPt> {
public:
    // The study origin always; with `bFill` the key "-NONE-" and land use "XXX".
    CTPopPt(std::uint8_t flags, bool bFill);

    static const Specs& Fields();
    // The position as latitude and longitude texts.
    void SetFromRecord(const core::CDbfObj* record) override;
    // The land use and the id have their lengths (the land use reported first).
    int Validate(bool bKey, int* pField) override;
    void Normalize(bool bAll) override;

    const CString& Id() const { return m_key; }
    void SetId(const CString& id) { m_key = id; }

    CString latitude, longitude;
    CString population;
    CString area;
    CString landUse;
    char coordLetter = 'Y';
};

class CPopPt : public core::TFieldValues<CPopPt, CTPopPt> {
public:
    using TFieldValues::TFieldValues;

    // The position from its texts.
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
