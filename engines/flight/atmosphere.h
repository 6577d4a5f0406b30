#pragma once
// The atmosphere the performance equations need: temperature, pressure and density ratios
// at a height above the airport on the day of a computed profile, or on the standard day.
namespace apx::flight {

class ComputedProfile;

struct Atmosphere {
    double theta = 1.0;             // temperature ratio
    double delta = 1.0;             // pressure ratio
    double sigma = 1.0;             // density ratio
    double pressureAltitude = 0.0;  // feet
    double temperatureF = 59.0;     // degrees Fahrenheit
    double temperatureC = 15.0;     // degrees Celsius

    // `height` feet above an airport at `elevation` feet whose temperature is
    // `temperature` (°F) and whose sea-level pressure setting is `pressure` (inches of
    // mercury); the temperature falls with the standard lapse rate.
    static Atmosphere at_airport(double temperature, double pressure, double elevation,
                                 double height);
    // The same on the day and at the airport of a computed profile.
    static Atmosphere at_airport(const ComputedProfile& profile, double height);
    // The standard day at a pressure altitude.
    static Atmosphere standard(double pressureAltitude);
};

}  // namespace apx::flight
