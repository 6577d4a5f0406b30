#pragma once
// Exports that write positions as latitudes and longitudes: two numeric fields of the
// table, named "  LATITUDE" and " LONGITUDE" (the leading blanks are part of the names),
// take the place of a record's X and Y for the export.
#include "apx/core/tables/dbf_stream.h"
#include "platform/base/cstring.h"

namespace apx::core {

inline constexpr const char* kLatitudeFieldName = "  LATITUDE";
inline constexpr const char* kLongitudeFieldName = " LONGITUDE";

// Whether the stream's field `latField` is named "  LATITUDE".
bool HasLatLongFields(const DbfStream& stream, int latField);
// Whether `field` is the latitude (`latField`) or longitude (`latField` + 1) of such a table.
bool IsLatLongField(const DbfStream& stream, int latField, int field);

// While it lives, fields `latField` and `latField` + 1 of the stream are the latitude and
// longitude fields of an export; their own descriptors come back when it ends. When either
// cannot be replaced nothing stays changed and Ok() is false.
class LatLongFieldSwap {
public:
    LatLongFieldSwap(DbfStream& stream, int latField);
    ~LatLongFieldSwap();
    LatLongFieldSwap(const LatLongFieldSwap&) = delete;
    LatLongFieldSwap& operator=(const LatLongFieldSwap&) = delete;
    bool Ok() const { return m_latitude && m_longitude; }

private:
    DbfStream& m_stream;
    int m_field;
    DbfFieldDescriptor m_savedLat, m_savedLon;
    bool m_latitude = false, m_longitude = false;
};

// A point of the study (nautical miles east and north of its origin) as latitude and
// longitude texts in decimal degrees; a point the study map cannot place gives its origin.
void StudyLatLongTexts(double xNmi, double yNmi, CString& lat, CString& lon);
// The same for a record's X and Y texts, which hold kilometres when the record is metric
// (a table export writes its records in the study's units).
void RecordLatLongTexts(const CString& x, const CString& y, bool metric, CString& lat,
                        CString& lon);

}  // namespace apx::core
