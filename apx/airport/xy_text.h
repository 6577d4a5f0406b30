#pragma once
// Positions typed and shown in the layout forms: X/Y texts in the study's units (nautical
// miles, or kilometres in a metric study) and latitude/longitude texts in degrees, turned
// into each other through the study map.
#include "platform/base/cstring.h"

namespace apx::airport {

// A typed X or Y in nautical miles.
double TypedNmi(const CString& text, bool metric);
// Nautical miles as an X/Y text in the form's units.
CString FormatXY(double nmi, bool metric);
// Latitude and longitude texts as X and Y texts in the form's units; false when they are no
// position the study map can place.
bool LatLongToXY(const CString& latText, const CString& lonText, bool metric, CString& x, CString& y);
// X and Y texts in the form's units as latitude and longitude in degrees; false when the
// study map cannot place them (16.7 degrees or 999 nautical miles from the origin).
bool XYToLatLong(const CString& xText, const CString& yText, bool metric, double& lat, double& lon);

}  // namespace apx::airport
