/*
 * Recognises a table's latitude and longitude fields by name and swaps them for the numeric
 * latitude and longitude descriptors of an export. It also turns study or record coordinates into
 * degree texts. A LatLongFieldSwap replaces the latitude field first and tries the longitude field
 * only after that succeeds. Its destructor puts back only the fields it replaced, longitude before
 * latitude.
 */
#include "apx/core/tables/lat_long_fields.h"

#include <cstdlib>

#include "apx/core/values/apx_map.h"
#include "apx/core/values/format_table.h"
#include "apx/core/values/units.h"

namespace apx::core {

// Field numbers run from 1 to the field count. Only the latitude name is checked; the field after
// it is not looked at.
bool HasLatLongFields(const DbfStream& stream, int latField) {
    if (latField < 1 || latField > stream.GetFieldCount()) return false;
    CString name;
    stream.GetFieldName(name, latField);
    return name == kLatitudeFieldName;
}

// The lower bound is not checked here, so a `latField` that HasLatLongFields accepted is expected.
bool IsLatLongField(const DbfStream& stream, int latField, int field) {
    if (field != latField && field != latField + 1) return false;
    if (field > stream.GetFieldCount()) return false;
    CString name;
    stream.GetFieldName(name, field);
    return name == (field == latField ? kLatitudeFieldName : kLongitudeFieldName);
}

// Each SetNumericField call stores the replaced descriptor in m_savedLat or m_savedLon.
// m_longitude can therefore only be true when m_latitude is.
LatLongFieldSwap::LatLongFieldSwap(DbfStream& stream, int latField) : m_stream(stream), m_field(latField) {
    m_latitude = m_stream.SetNumericField(m_field, LatitudeFormat, kLatitudeFieldName, m_savedLat);
    m_longitude = m_latitude && m_stream.SetNumericField(m_field + 1, LongitudeFormat, kLongitudeFieldName, m_savedLon);
}

// Restores in the reverse of the order the fields were set.
LatLongFieldSwap::~LatLongFieldSwap() {
    DbfFieldDescriptor ignored;
    if (m_longitude) m_stream.ReplaceField(m_field + 1, m_savedLon, ignored);
    if (m_latitude) m_stream.ReplaceField(m_field, m_savedLat, ignored);
}

void StudyLatLongTexts(double xNmi, double yNmi, CString& lat, CString& lon) {
    const ApxMap& map = StudyMap();
    double latDeg = 0.0, lonDeg = 0.0;
    if (!map.XYToLatLong(xNmi, yNmi, &latDeg, &lonDeg, false)) {
        latDeg = map.OriginLatDegrees();
        lonDeg = map.OriginLonDegrees();
    }
    LatitudeFormat.Format(lat, latDeg, false);
    LongitudeFormat.Format(lon, lonDeg, false);
}

void RecordLatLongTexts(const CString& x, const CString& y, bool metric, CString& lat,
                        CString& lon) {
    // atof reads unparseable text as 0, which is the study origin. For a metric record, "18.52" km
    // becomes 10 nmi before it is placed.
    const int from = metric ? kUnitKm : kUnitNmi;
    StudyLatLongTexts(ConvertUnits(std::atof(x.GetString()), from, kUnitNmi),
                      ConvertUnits(std::atof(y.GetString()), from, kUnitNmi), lat, lon);
}

}  // namespace apx::core
