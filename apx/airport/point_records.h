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

// What both point families share: the key is the point's id, the position is kept as
// latitude and longitude texts (the typed record's point), and a letter says how the form
// shows it.
template <class Derived, class Typed>
class TPointRecord : public core::TFieldRecord<Derived, Typed> {
public:
    using Spec = typename core::TFieldRecord<Derived, Typed>::Spec;
    using core::TFieldRecord<Derived, Typed>::TFieldRecord;

    // The position as latitude and longitude texts.
    void SetFromRecord(const core::CDbfObj* record) override;
    // With everything, the latitude and longitude justified.
    void Normalize(bool bAll) override;
    // No field of a point gives a range text: a refused value is named as it stands.
    CString GetRangeText(int) const override { return CString(); }

    const CString& Id() const { return this->m_key; }
    void SetId(const CString& id) { this->m_key = id; }

    CString latitude, longitude;
    char coordLetter = 'Y';  // 'Y' latitude/longitude, 'N' X/Y

protected:
    // The coordinate letter's field: only how the form shows the point, so not compared; an
    // index outside the yes/no list shows as 'Y'.
    static Spec CoordinateField(int ordinal);
    // The position (its latitude at `latField`), the numbers, then the coordinate letter (at
    // `letterField`): 0, or the message with its field.
    int ValidatePosition(int latField, int letterField, int* pField);
};

// The typed point: the position from the record's texts.
template <class Derived, class Text>
class TPointValues : public core::TFieldValues<Derived, Text> {
public:
    using core::TFieldValues<Derived, Text>::TFieldValues;

    void SetFromText(const core::CTDbfObj* text) override;
    void Copy(const core::CDbfObj& other) override {
        static_cast<Derived&>(*this) = static_cast<const Derived&>(other);
    }

    core::LatLongPoint position;
    std::int32_t coordIndex = 1;  // in the yes/no list
};

class CTLocPt : public TPointRecord<CTLocPt, CLocPt> {
public:
    // Category S, shown as latitude/longitude; with `bFill` the key "-NONE-", the study
    // origin and height 0 in the record's units.
    CTLocPt(std::uint8_t flags, bool bFill);

    static const Specs& Fields();
    // Read from a file the category is in its list; typed, the id has its length.
    int Validate(bool bFull, int* pField) override;

    char category = 'S';
    CString height;
};

class CLocPt : public TPointValues<CLocPt, CTLocPt> {
public:
    using TPointValues::TPointValues;

    std::int32_t category = 0;  // index in the location-type list, -1 outside it
    std::int32_t height = 0;    // feet or metres, rounded to whole units
};

class CTPopPt : public TPointRecord<CTPopPt, CPopPt> {
public:
    // The study origin always; with `bFill` the key "-NONE-" and land use "XXX".
    CTPopPt(std::uint8_t flags, bool bFill);

    static const Specs& Fields();
    // The land use and the id have their lengths (the land use reported first).
    int Validate(bool bKey, int* pField) override;
    // With everything, the land use padded and upper-cased too.
    void Normalize(bool bAll) override;

    CString population;
    CString area;
    CString landUse;
};

class CPopPt : public TPointValues<CPopPt, CTPopPt> {
public:
    using TPointValues::TPointValues;

    std::int32_t population = 0;
    float area = 0.0f;
    CString landUse;
};

}  // namespace apx::airport
