#pragma once
// Points and sizes in world units (floats), shared by the views and the track geometry.

struct FPOINT {
    float x = 0;
    float y = 0;
};

struct FSIZE {
    float cx = 0;
    float cy = 0;
};
