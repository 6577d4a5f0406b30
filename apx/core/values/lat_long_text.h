#pragma once
// Latitude and longitude texts in decimal degrees, checked and formatted with the latitude
// and longitude field formats. Units other than 1 (decimal degrees) are refused.
#include "platform/base/cstring.h"

namespace apx::core {

inline constexpr int kDecimalDegrees = 1;

// The format's check; a valid text is rewritten to its width and six decimals.
int ValidateLatitudeText(CString& text, int units);
int ValidateLongitudeText(CString& text, int units);
// The latitude's result, or when that is 0 the longitude's (then *pLonBad is true).
int ValidateLatLongText(CString& lat, CString& lon, int units, bool* pLonBad);
// Both texts trimmed and right-justified to widths 10 and 11.
void JustifyLatLongText(CString& lat, CString& lon, int units);
// The angle in degrees by the longitude or latitude format, range-clamped. Any units value
// counts as decimal degrees. Returns the length.
int FormatLatLongText(CString& out, double radians, bool bLongitude, int units);

// Checks and rewrites both texts and gives the position in radians; 0 or the message id of
// the first text that failed (*pLonBad tells which). What a point set from texts does.
int LatLongFromText(CString& lat, CString& lon, int units, double* pLatRad, double* pLonRad,
                    bool* pLonBad);

}  // namespace apx::core
