/*
 * Converts X/Y texts to and from latitude and longitude through the study map. RealFormat36
 * converts between nautical miles and the form's units.
 */
#include "apx/airport/xy_text.h"

#include <cstdlib>

#include "apx/core/text/general_helpers.h"
#include "apx/core/values/apx_map.h"
#include "apx/core/values/format_table.h"

namespace apx::airport {

double TypedNmi(const CString& text, bool metric) {
    // atof gives 0 for text it cannot read, so such a text places the value at the origin.
    return core::RealFormat36.ConvertValue(std::atof(text), metric, false);
}

CString FormatXY(double nmi, bool metric) {
    CString out;
    core::RealFormat36.Format(out, core::RealFormat36.ConvertValue(nmi, false, metric), metric);
    return out;
}

bool LatLongToXY(const CString& latText, const CString& lonText, bool metric, CString& x, CString& y) {
    double lat = 0.0, lon = 0.0, xNmi = 0.0, yNmi = 0.0;
    CString latTrimmed = latText, lonTrimmed = lonText;
    core::TrimBlanks(latTrimmed);
    core::TrimBlanks(lonTrimmed);
    // Index 0 parses a latitude and 1 a longitude. On any failure x and y are left unchanged.
    if (!core::ParseLatLongValue(0, latTrimmed, &lat) || !core::ParseLatLongValue(1, lonTrimmed, &lon) ||
        !core::StudyMap().LatLongToXY(lat, lon, &xNmi, &yNmi, false))
        return false;
    x = FormatXY(xNmi, metric);
    y = FormatXY(yNmi, metric);
    return true;
}

bool XYToLatLong(const CString& xText, const CString& yText, bool metric, double& lat, double& lon) {
    return core::StudyMap().XYToLatLong(TypedNmi(xText, metric), TypedNmi(yText, metric), &lat, &lon, false);
}

}  // namespace apx::airport
