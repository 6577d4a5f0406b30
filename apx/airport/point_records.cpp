/*
 * Implements the two point record families over the field-record tables. Text records (CTLocPt,
 * CTPopPt) keep latitude and longitude as decimal-degree texts, and typed records (CLocPt, CPopPt)
 * keep a LatLongPoint parsed from them. Conversion runs both ways: SetFromRecord formats the texts
 * from the typed position, and SetFromText parses them back. Constructors fill defaults and end
 * with Normalize. Validate checks lengths or the category before ValidatePosition checks the
 * position, the numbers and the coordinate letter, reporting the failing field's number.
 */
#include "apx/airport/point_records.h"

#include "apx/airport/layout_values.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/record_keys.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/format_table.h"
#include "apx/core/values/lat_long_text.h"
#include "apx/core/values/units.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"

namespace apx::airport {
namespace {

// The field tables and the constructors' defaults both go through these, so defaults always fit
// the column widths.
const core::IntFieldFormat& HeightFormat() { return core::LongFormat7; }
const core::IntFieldFormat& PopulationFormat() { return core::LongFormat10; }
const core::RealFieldFormat& AreaFormat() { return core::RealFormat60; }

CString FormatReal(const core::RealFieldFormat& format, double value) {
    CString out;
    format.Format(out, value, false);
    return out;
}

// Latitude and longitude texts of a position in radians, with six decimals.
void SetPositionTexts(CString& lat, CString& lon, double latRad, double lonRad) {
    // Both angles are taken in radians and written in decimal degrees.
    core::FormatLatLongText(lat, latRad, false, core::kDecimalDegrees);
    core::FormatLatLongText(lon, lonRad, true, core::kDecimalDegrees);
}

void SetOriginTexts(CString& lat, CString& lon) {
    double latRad = 0.0, lonRad = 0.0;
    // StudyOrigin gives the origin in radians, the unit SetPositionTexts expects.
    StudyOrigin(latRad, lonRad);
    SetPositionTexts(lat, lon, latRad, lonRad);
}

// The position of two texts; unreadable texts leave it at 0, 0.
core::LatLongPoint PositionOf(const CString& lat, const CString& lon) {
    CString latText = lat, lonText = lon;
    int error = 0;
    bool lonBad = false;
    core::LatLongPoint point;
    // The error code and the bad-longitude flag are dropped here; refusing bad texts is left to
    // ValidatePosition.
    point.SetFromText(latText, lonText, &error, core::kDecimalDegrees, &lonBad);
    return point;
}

}  // namespace

const core::CodeList& LocationTypeList() {
    return core::StandardCodeList(core::CodeListId::LocationPointTypes);
}

// ---- TPointRecord, TPointValues

template <class Derived, class Typed>
void TPointRecord<Derived, Typed>::SetFromRecord(const core::CDbfObj* record) {
    // The base copies the columns first; the position texts are then regenerated from the typed
    // position, so they always take its decimal-degree form.
    core::TFieldRecord<Derived, Typed>::SetFromRecord(record);
    const auto* point = static_cast<const Typed*>(record);
    SetPositionTexts(latitude, longitude, point->position.Latitude(), point->position.Longitude());
}

template <class Derived, class Typed>
void TPointRecord<Derived, Typed>::Normalize(bool bAll) {
    core::TFieldRecord<Derived, Typed>::Normalize(bAll);
    // Only the full normalization touches the position; a partial one leaves the texts as typed.
    if (bAll) core::JustifyLatLongText(latitude, longitude, core::kDecimalDegrees);
}

template <class Derived, class Typed>
auto TPointRecord<Derived, Typed>::CoordinateField(int ordinal) -> Spec {
    Spec f = core::TFieldRecord<Derived, Typed>::Table::Code(ordinal, &TPointRecord::coordLetter,
                                                            &Typed::coordIndex, YesNoList(), false);
    f.missing = YesNoLetter(1);
    f.compared = false;
    return f;
}

template <class Derived, class Typed>
int TPointRecord<Derived, Typed>::ValidatePosition(int latField, int letterField, int* pField) {
    bool lonBad = false;
    // The text check runs first; when it blames the longitude the next field is reported, e.g.
    // latField 3 gives 4.
    if (const int id =
            core::ValidateLatLongText(latitude, longitude, core::kDecimalDegrees, &lonBad);
        id != 0)
        return FailAtField(pField, lonBad ? latField + 1 : latField, id);
    // The numeric columns are checked next, by the base, which sets its own field.
    if (const int id = this->ValidateValues(pField); id != 0) return id;
    // The letter is checked last, so a bad position or number is reported ahead of it.
    if (!IsYesNoLetter(coordLetter))
        return FailAtField(pField, letterField, IDS_VALUE_INVALID_TYPE);
    return 0;
}

template <class Derived, class Text>
void TPointValues<Derived, Text>::SetFromText(const core::CTDbfObj* text) {
    core::TFieldValues<Derived, Text>::SetFromText(text);
    const auto* point = static_cast<const Text*>(text);
    position = PositionOf(point->latitude, point->longitude);
}

// The template members are defined only in this file, so each pairing in use is instantiated here.
template class TPointRecord<CTLocPt, CLocPt>;
template class TPointRecord<CTPopPt, CPopPt>;
template class TPointValues<CLocPt, CTLocPt>;
template class TPointValues<CPopPt, CTPopPt>;

// ---- CTLocPt

const CTLocPt::Specs& CTLocPt::Fields() {
    using F = Table;
    // The category is not upper-cased; one outside its list shows as none.
    static const Specs fields = {
        F::Key(kLocPtIdWidth, core::LengthCheck::None),
        F::Code(2, &CTLocPt::category, &CLocPt::category, LocationTypeList(), false),
        F::Plain(3, &CTLocPt::latitude, core::LatitudeFormat),
        F::Plain(4, &CTLocPt::longitude, core::LongitudeFormat),
        F::Int(5, &CTLocPt::height, &CLocPt::height, HeightFormat(), true),
        CoordinateField(6),
    };
    return fields;
}

CTLocPt::CTLocPt(std::uint8_t flags, bool bFill) : TPointRecord(flags, bFill) {
    // Every new location point starts at the list's first code and shown as latitude/longitude,
    // with or without `bFill`.
    category = LocationTypeList().CodeAt(0);
    coordLetter = YesNoLetter(1);
    if (bFill) {
        m_key = platform::loadString(IDS_NONE_ID).c_str();
        SetOriginTexts(latitude, longitude);
        // The default height is written in the record's own units.
        height = FormattedInt(HeightFormat(), HeightFormat().GetDefault(), IsMetric());
    }
    // Without `bFill` the position and height texts are still empty when normalized.
    Normalize(true);
}

int CTLocPt::Validate(bool bFull, int* pField) {
    // Rows read from a file get the full check, records added or updated the short one.
    if (bFull && LocationTypeList().IndexOfCode(category) < 0)
        return FailAtField(pField, 2, IDS_VALUE_INVALID_TYPE);
    // Typed records (the short check) need an id of exactly kLocPtIdWidth, 6 characters, since the
    // key spec checks no length; an id of 3 characters is reported at field 1.
    if (!bFull && m_key.GetLength() != kLocPtIdWidth)
        return FailAtField(pField, 1, IDS_LENGTH_INCORRECT);
    // Position at fields 3 and 4 and the letter at 6, the ordinals of Fields().
    return ValidatePosition(3, 6, pField);
}

// ---- CTPopPt

const CTPopPt::Specs& CTPopPt::Fields() {
    using F = Table;
    // The land use is padded and upper-cased only with the numbers.
    static const Specs fields = {
        F::Key(kPopPtIdWidth, core::LengthCheck::None),
        F::Plain(2, &CTPopPt::latitude, core::LatitudeFormat),
        F::Plain(3, &CTPopPt::longitude, core::LongitudeFormat),
        F::Int(4, &CTPopPt::population, &CPopPt::population, PopulationFormat(), false),
        F::Real(5, &CTPopPt::area, &CPopPt::area, AreaFormat(), false),
        F::Plain(6, &CTPopPt::landUse, kLandUseWidth, &CPopPt::landUse),
        CoordinateField(7),
    };
    return fields;
}

CTPopPt::CTPopPt(std::uint8_t flags, bool bFill) : TPointRecord(flags, bFill) {
    // Unlike location points, the origin is set even without `bFill`.
    SetOriginTexts(latitude, longitude);
    if (bFill) {
        m_key = platform::loadString(IDS_NONE_ID).c_str();
        landUse = platform::loadString(IDS_LAND_USE_ID).c_str();
    }
    // Population and area start at zero whatever `bFill` says.
    population = FormattedInt(PopulationFormat(), 0, false);
    area = FormatReal(AreaFormat(), 0.0);
    coordLetter = YesNoLetter(1);
    Normalize(true);
}

int CTPopPt::Validate(bool, int* pField) {
    // The land use is reported in place of the key when both are short.
    if (landUse.GetLength() != kLandUseWidth) return FailAtField(pField, 6, IDS_LENGTH_INCORRECT);
    if (m_key.GetLength() != kPopPtIdWidth) return FailAtField(pField, 1, IDS_LENGTH_INCORRECT);
    return ValidatePosition(2, 7, pField);
}

void CTPopPt::Normalize(bool bAll) {
    TPointRecord::Normalize(bAll);
    // After the base's full normalization the land use goes through NormalizedId at its fixed
    // width.
    if (bAll) landUse = NormalizedId(landUse, kLandUseWidth);
}

}  // namespace apx::airport
