#include "apx/airport/point_records.h"

#include <cstdlib>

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

const core::CodeList& LocationTypeList() { return core::StandardCodeList(core::CodeListId::LocationPointTypes); }

// ---- CTLocPt

CTLocPt::CTLocPt(std::uint8_t flags, bool bFill) : CTDbfObj(flags, bFill) {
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
    CTDbfObj::SetFromRecord(record);
    const auto* point = static_cast<const CLocPt*>(record);
    const int count = LocationTypeList().GetCount();
    category = point->category >= 0 && point->category < count ? LocationTypeList().CodeAt(point->category) : '\0';
    SetPositionTexts(latitude, longitude, point->position.Latitude(), point->position.Longitude());
    height = FormattedInt(HeightFormat(), point->height, point->IsMetric());
    coordLetter = YesNoLetter(point->coordIndex);
}

void CTLocPt::Copy(const core::CTDbfObj& other) { *this = static_cast<const CTLocPt&>(other); }

bool CTLocPt::IsEqual(const core::CTDbfObj* other) const {
    if (!CTDbfObj::IsEqual(other)) return false;
    const auto* point = static_cast<const CTLocPt*>(other);
    return category == point->category && latitude == point->latitude && longitude == point->longitude &&
           height == point->height;
}

void CTLocPt::GetIndexKey(CString& out) const { out = core::IndexKeyPart(m_key, kLocPtIdWidth); }

int CTLocPt::Validate(bool bFull, int* pField) {
    // Rows read from a file get the full check, records added or updated the short one.
    if (bFull && LocationTypeList().IndexOfCode(category) < 0) return FailAtField(pField, 2, IDS_VALUE_INVALID_TYPE);
    if (!bFull && m_key.GetLength() != kLocPtIdWidth) return FailAtField(pField, 1, IDS_LENGTH_INCORRECT);
    if (const int id = ValidatePosition(latitude, longitude, 3, pField); id != 0) return id;
    if (const int id = HeightFormat().Validate(height, IsMetric()); id != 0) return FailAtField(pField, 5, id);
    if (!IsYesNoLetter(coordLetter)) return FailAtField(pField, 6, IDS_VALUE_INVALID_TYPE);
    return 0;
}

void CTLocPt::Normalize(bool bAll) {
    m_key = NormalizedId(m_key, kLocPtIdWidth);
    if (!bAll) return;
    core::JustifyLatLongText(latitude, longitude, core::kDecimalDegrees);
    JustifyNumber(height, HeightFormat());
}

bool CTLocPt::Read(core::DbfStream* stream, int n) {
    if (!CTDbfObj::Read(stream, n)) return false;
    stream->GetFieldString(1, m_key);
    stream->GetFieldChar(2, &category);
    stream->GetFieldString(3, latitude);
    stream->GetFieldString(4, longitude);
    stream->GetFieldString(5, height);
    stream->GetFieldChar(6, &coordLetter);
    Normalize(true);
    return true;
}

void CTLocPt::Write(core::DbfStream* stream) {
    Normalize(true);
    CTDbfObj::Write(stream);
    stream->SetFieldString(1, m_key);
    stream->SetFieldChar(2, category);
    stream->SetFieldString(3, latitude);
    stream->SetFieldString(4, longitude);
    stream->SetFieldString(5, height);
    stream->SetFieldChar(6, coordLetter);
}

// ---- CLocPt

void CLocPt::SetFromText(const core::CTDbfObj* text) {
    CDbfObj::SetFromText(text);
    const auto* point = static_cast<const CTLocPt*>(text);
    category = LocationTypeList().IndexOfCode(point->category);
    position = PositionOf(point->latitude, point->longitude);
    height = std::atoi(point->height);
    coordIndex = YesNoList().IndexOfCode(point->coordLetter);
}

void CLocPt::Copy(const core::CDbfObj& other) { *this = static_cast<const CLocPt&>(other); }

void CLocPt::SetUnits(int bMetric) {
    if (bMetric != 0 && bMetric != 1) return;
    const bool to = bMetric == 1;
    if (to == IsMetric()) return;
    height = core::ConvertUnitsRounded(height, HeightFormat().GetUnit(IsMetric()), HeightFormat().GetUnit(to));
    CDbfObj::SetUnits(bMetric);
}

// ---- CTPopPt

CTPopPt::CTPopPt(std::uint8_t flags, bool bFill) : CTDbfObj(flags, bFill) {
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
    CTDbfObj::SetFromRecord(record);
    const auto* point = static_cast<const CPopPt*>(record);
    SetPositionTexts(latitude, longitude, point->position.Latitude(), point->position.Longitude());
    population = FormattedInt(PopulationFormat(), point->population, false);
    area = FormatReal(AreaFormat(), point->area);
    landUse = point->landUse;
    coordLetter = YesNoLetter(point->coordIndex);
}

void CTPopPt::Copy(const core::CTDbfObj& other) { *this = static_cast<const CTPopPt&>(other); }

bool CTPopPt::IsEqual(const core::CTDbfObj* other) const {
    if (!CTDbfObj::IsEqual(other)) return false;
    const auto* point = static_cast<const CTPopPt*>(other);
    return latitude == point->latitude && longitude == point->longitude && population == point->population &&
           area == point->area && landUse == point->landUse;
}

void CTPopPt::GetIndexKey(CString& out) const { out = core::IndexKeyPart(m_key, kPopPtIdWidth); }

int CTPopPt::Validate(bool, int* pField) {
    // The land use is reported in place of the key when both are short.
    if (landUse.GetLength() != kLandUseWidth) return FailAtField(pField, 6, IDS_LENGTH_INCORRECT);
    if (m_key.GetLength() != kPopPtIdWidth) return FailAtField(pField, 1, IDS_LENGTH_INCORRECT);
    if (const int id = ValidatePosition(latitude, longitude, 2, pField); id != 0) return id;
    if (const int id = PopulationFormat().Validate(population, false); id != 0) return FailAtField(pField, 4, id);
    if (const int id = AreaFormat().Parse(area, false); id != 0) return FailAtField(pField, 5, id);
    if (!IsYesNoLetter(coordLetter)) return FailAtField(pField, 7, IDS_VALUE_INVALID_TYPE);
    return 0;
}

void CTPopPt::Normalize(bool bAll) {
    m_key = NormalizedId(m_key, kPopPtIdWidth);
    if (!bAll) return;
    core::JustifyLatLongText(latitude, longitude, core::kDecimalDegrees);
    JustifyNumber(population, PopulationFormat());
    JustifyNumber(area, AreaFormat());
    landUse = NormalizedId(landUse, kLandUseWidth);
}

bool CTPopPt::Read(core::DbfStream* stream, int n) {
    if (!CTDbfObj::Read(stream, n)) return false;
    stream->GetFieldString(1, m_key);
    stream->GetFieldString(2, latitude);
    stream->GetFieldString(3, longitude);
    stream->GetFieldString(4, population);
    stream->GetFieldString(5, area);
    stream->GetFieldString(6, landUse);
    stream->GetFieldChar(7, &coordLetter);
    Normalize(true);
    return true;
}

void CTPopPt::Write(core::DbfStream* stream) {
    Normalize(true);
    CTDbfObj::Write(stream);
    stream->SetFieldString(1, m_key);
    stream->SetFieldString(2, latitude);
    stream->SetFieldString(3, longitude);
    stream->SetFieldString(4, population);
    stream->SetFieldString(5, area);
    stream->SetFieldString(6, landUse);
    stream->SetFieldChar(7, coordLetter);
}

// ---- CPopPt

void CPopPt::SetFromText(const core::CTDbfObj* text) {
    CDbfObj::SetFromText(text);
    const auto* point = static_cast<const CTPopPt*>(text);
    position = PositionOf(point->latitude, point->longitude);
    population = std::atoi(point->population);
    area = static_cast<float>(std::atof(point->area));
    landUse = point->landUse;
    coordIndex = YesNoList().IndexOfCode(point->coordLetter);
}

void CPopPt::Copy(const core::CDbfObj& other) { *this = static_cast<const CPopPt&>(other); }

}  // namespace apx::airport
