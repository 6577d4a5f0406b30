#pragma once
// The converter of polyline texts into .cad drawings. A text has comment lines ('#' first),
// "ORIGIN lat lon" lines, "LAYER name" lines and vertex lines of two numbers; tokens are
// separated by blanks, commas and tabs.
#include <string>

namespace apx::cad {

// Results of the conversions.
inline constexpr int kCadOk = 0;
inline constexpr int kCadCannotOpenInput = 2;
inline constexpr int kCadCannotCreateOutput = 3;
inline constexpr int kCadLatitudeMissing = 4;
inline constexpr int kCadLongitudeMissing = 5;
inline constexpr int kCadLayerNameMissing = 6;
inline constexpr int kCadBadFormat = 7;
// The drawing holds at most 200 layers with names of at most 79 characters.
inline constexpr int kCadTooManyLayers = 8;
inline constexpr int kCadLayerNameTooLong = 9;

// Converts the text into outputDir with the text file's name, its extension replaced by
// "cad". The origin is in radians. Projected mode takes vertices as latitude and longitude
// in degrees about the origin and numbers layers from 0; plain mode stores the numbers as
// they stand (the second as x) and numbers the layers so that the last one is 199. The
// drawing replaces an earlier one only when written whole. Every failure shows its message.
int MakeCadLayerFile(const std::string& textPath, const std::string& outputDir, double originLat,
                     double originLon, bool bShowMessage, bool bPlain);

// The three-layer drawing of a screening text (extension "bin"): plain numbers, layers
// numbered from 0, and the polylines of the fourth layer on drawn in the third layer.
int PolylineTextToCad(const std::string& textPath, const std::string& outputDir,
                      double originLat, double originLon);

}  // namespace apx::cad
