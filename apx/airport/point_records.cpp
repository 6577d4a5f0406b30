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
    core::FormatLatLongText(lat, latRad, false, core::kDecimalDegrees);
    core::FormatLatLongText(lon, lonRad, true, core::kDecimalDegrees);
}

void SetOriginTexts(CString& lat, CString& lon) {
    double latRad = 0.0, lonRad = 0.0;
    StudyOrigin(latRad, lonRad);
    SetPositionTexts(lat, lon, latRad, lonRad);
}

// The latitude/longitude check: 0, or the message with the latitude's or longitude's field.
int ValidatePosition(CString& lat, CString& lon, int latField, int* pField) {
    bool lonBad = false;
    const int id = core::ValidateLatLongText(lat, lon, core::kDecimalDegrees, &lonBad);
    if (id != 0) *pField = lonBad ? latField + 1 : latField;
    return id;
}

// The position of two texts; unreadable texts leave it at 0, 0.
core::LatLongPoint PositionOf(const CString& lat, const CString& lon) {
    CString latText = lat, lonText = lon;
    int error = 0;
    bool lonBad = false;
    core::LatLongPoint point;
    point.SetFromText(latText, lonText, &error, core::kDecimalDegrees, &lonBad);
    return point;
}

}  // namespace

const core::CodeList& LocationTypeList() {
    return core::StandardCodeList(core::CodeListId::LocationPointTypes);
}

// ---- CTLocPt

const CTLocPt::Specs& CTLocPt::Fields() {
    using F = Table;
    // Neither letter is upper-cased; a category outside its list shows as none, and the
    // coordinate letter, only how the form shows the point, is not compared.
    static const Specs fields = [] {
        Specs f = {
            F::Key(kLocPtIdWidth, core::LengthCheck::None),
            F::Code(2, &CTLocPt::category, &CLocPt::category, LocationTypeList(), false),
            F::Plain(3, &CTLocPt::latitude, core::LatitudeFormat),
            F::Plain(4, &CTLocPt::longitude, core::LongitudeFormat),
            F::Int(5, &CTLocPt::height, &CLocPt::height, HeightFormat(), true),
            F::Code(6, &CTLocPt::coordLetter, &CLocPt::coordIndex, YesNoList(), false),
        };
        f[5].missing = YesNoLetter(1);
        f[5].compared = false;
        return f;
    }();
    return fields;
}

CTLocPt::CTLocPt(std::uint8_t flags, bool bFill) : TFieldRecord(flags, bFill) {
    category = LocationTypeList().CodeAt(0);
    coordLetter = YesNoLetter(1);
    if (bFill) {
        m_key = platform::loadString(IDS_NONE_ID).c_str();
        SetOriginTexts(latitude, longitude);
        height = FormattedInt(HeightFormat(), HeightFormat().GetDefault(), IsMetric());
    }
    Normalize(true);
}

void CTLocPt::SetFromRecord(const core::CDbfObj* record) {
    TFieldRecord::SetFromRecord(record);
    const auto* point = static_cast<const CLocPt*>(record);
    SetPositionTexts(latitude, longitude, point->position.Latitude(), point->position.Longitude());
}

int CTLocPt::Validate(bool bFull, int* pField) {
    // Rows read from a file get the full check, records added or updated the short one.
    if (bFull && LocationTypeList().IndexOfCode(category) < 0)
        return FailAtField(pField, 2, IDS_VALUE_INVALID_TYPE);
    if (!bFull && m_key.GetLength() != kLocPtIdWidth)
        return FailAtField(pField, 1, IDS_LENGTH_INCORRECT);
    if (const int id = ValidatePosition(latitude, longitude, 3, pField); id != 0) return id;
    if (const int id = ValidateValues(pField); id != 0) return id;
    if (!IsYesNoLetter(coordLetter)) return FailAtField(pField, 6, IDS_VALUE_INVALID_TYPE);
    return 0;
}

void CTLocPt::Normalize(bool bAll) {
    TFieldRecord::Normalize(bAll);
    if (bAll) core::JustifyLatLongText(latitude, longitude, core::kDecimalDegrees);
}

// ---- CLocPt

void CLocPt::SetFromText(const core::CTDbfObj* text) {
    TFieldValues::SetFromText(text);
    const auto* point = static_cast<const CTLocPt*>(text);
    position = PositionOf(point->latitude, point->longitude);
}

void CLocPt::Copy(const core::CDbfObj& other) { *this = static_cast<const CLocPt&>(other); }

// ---- CTPopPt

const CTPopPt::Specs& CTPopPt::Fields() {
    using F = Table;
    // The land use is padded and upper-cased only with the numbers; the coordinate letter
    // is not compared, an index outside its list shows as 'Y'.
    static const Specs fields = [] {
        Specs f = {
            F::Key(kPopPtIdWidth, core::LengthCheck::None),
            F::Plain(2, &CTPopPt::latitude, core::LatitudeFormat),
            F::Plain(3, &CTPopPt::longitude, core::LongitudeFormat),
            F::Int(4, &CTPopPt::population, &CPopPt::population, PopulationFormat(), false),
            F::Real(5, &CTPopPt::area, &CPopPt::area, AreaFormat(), false),
            F::Plain(6, &CTPopPt::landUse, kLandUseWidth, &CPopPt::landUse),
            F::Code(7, &CTPopPt::coordLetter, &CPopPt::coordIndex, YesNoList(), false),
        };
        f[6].missing = YesNoLetter(1);
        f[6].compared = false;
        return f;
    }();
    return fields;
}

CTPopPt::CTPopPt(std::uint8_t flags, bool bFill) : TFieldRecord(flags, bFill) {
    SetOriginTexts(latitude, longitude);
    if (bFill) {
        m_key = platform::loadString(IDS_NONE_ID).c_str();
        landUse = platform::loadString(IDS_LAND_USE_ID).c_str();
    }
    population = FormattedInt(PopulationFormat(), 0, false);
    area = FormatReal(AreaFormat(), 0.0);
    coordLetter = YesNoLetter(1);
    Normalize(true);
}

void CTPopPt::SetFromRecord(const core::CDbfObj* record) {
    TFieldRecord::SetFromRecord(record);
    const auto* point = static_cast<const CPopPt*>(record);
    SetPositionTexts(latitude, longitude, point->position.Latitude(), point->position.Longitude());
}

int CTPopPt::Validate(bool, int* pField) {
    // The land use is reported in place of the key when both are short.
    if (landUse.GetLength() != kLandUseWidth) return FailAtField(pField, 6, IDS_LENGTH_INCORRECT);
    if (m_key.GetLength() != kPopPtIdWidth) return FailAtField(pField, 1, IDS_LENGTH_INCORRECT);
    if (const int id = ValidatePosition(latitude, longitude, 2, pField); id != 0) return id;
    if (const int id = ValidateValues(pField); id != 0) return id;
    if (!IsYesNoLetter(coordLetter)) return FailAtField(pField, 7, IDS_VALUE_INVALID_TYPE);
    return 0;
}

void CTPopPt::Normalize(bool bAll) {
    TFieldRecord::Normalize(bAll);
    if (!bAll) return;
    core::JustifyLatLongText(latitude, longitude, core::kDecimalDegrees);
    landUse = NormalizedId(landUse, kLandUseWidth);
}

// ---- CPopPt

void CPopPt::SetFromText(const core::CTDbfObj* text) {
    TFieldValues::SetFromText(text);
    const auto* point = static_cast<const CTPopPt*>(text);
    position = PositionOf(point->latitude, point->longitude);
}

void CPopPt::Copy(const core::CDbfObj& other) { *this = static_cast<const CPopPt&>(other); }

}  // namespace apx::airport
