/*
 * Checks, justifies and formats latitude and longitude texts through LatitudeFormat and
 * LongitudeFormat, without metric conversion. It also turns a checked pair into the radians that
 * LatLongPoint::SetFromText stores.
 */
#include "apx/core/values/lat_long_text.h"

#include "apx/core/text/general_helpers.h"
#include "apx/core/values/apx_map.h"
#include "apx/core/values/format_table.h"
#include "apx/core/values/units.h"
#include "apx/res/ids.h"

namespace apx::core {

int ValidateLatitudeText(CString& text, int units) {
    if (units != kDecimalDegrees) return IDS_VALUE_BAD_FORMAT;
    return LatitudeFormat.Parse(text, false);
}

int ValidateLongitudeText(CString& text, int units) {
    if (units != kDecimalDegrees) return IDS_VALUE_BAD_FORMAT;
    return LongitudeFormat.Parse(text, false);
}

int ValidateLatLongText(CString& lat, CString& lon, int units, bool* pLonBad) {
    *pLonBad = false;
    if (units != kDecimalDegrees) return IDS_VALUE_BAD_FORMAT;
    // A failing latitude returns at once. The longitude text is then neither checked nor
    // rewritten, and *pLonBad stays false.
    if (const int result = ValidateLatitudeText(lat, units); result != 0) return result;
    const int result = ValidateLongitudeText(lon, units);
    *pLonBad = result != 0;
    return result;
}

void JustifyLatLongText(CString& lat, CString& lon, int) {
    TrimBlanks(lat);
    PadLeft(lat, LatitudeFormat.GetWidth(), ' ');
    TrimBlanks(lon);
    PadLeft(lon, LongitudeFormat.GetWidth(), ' ');
}

int FormatLatLongText(CString& out, double radians, bool bLongitude, int) {
    const RealFieldFormat& format = bLongitude ? LongitudeFormat : LatitudeFormat;
    // A pole, π/2 rad, is 90°; the latitude format clamps it and prints " 89.999999".
    return format.Format(out, radians * units::kDegreesPerRadian, false);
}

int LatLongFromText(CString& lat, CString& lon, int units, double* pLatRad, double* pLonRad,
                    bool* pLonBad) {
    const int result = ValidateLatLongText(lat, lon, units, pLonBad);
    if (result != 0) return result;
    double latDeg = 0, lonDeg = 0;
    // The texts, already rewritten by the formats, are read back as degrees. *pLatRad and *pLonRad
    // are written only when both reads succeed.
    if (!ParseLatLongValue(0, lat, &latDeg)) return IDS_VALUE_BAD_FORMAT;
    if (!ParseLatLongValue(1, lon, &lonDeg)) {
        *pLonBad = true;
        return IDS_VALUE_BAD_FORMAT;
    }
    *pLatRad = latDeg * units::kRadiansPerDegree;
    *pLonRad = lonDeg * units::kRadiansPerDegree;
    return 0;
}

}  // namespace apx::core
