#pragma once
// The display items of the output view's background layers and the tables that map what a
// layer file holds onto them: population classes, TIGER/Line classes, location kinds and
// their pictures, CAD layer colours. Qt-free.
#include <cstdint>

namespace graph::output {

// Item slots of the background layers (the same numbers as the input graphics' items).
enum LayerItem : int {
    LITEM_DEP_RADAR = 9,  // 9 departure, 10 approach, 11 overflight, 12 touch-and-go
    LITEM_RADAR_SWITCH = 23,
    LITEM_FIRST_POPULATION = 128,  // 128-137: population classes
    LITEM_LAST_POPULATION = 137,
    LITEM_POPULATION_SWITCH = 138,
    LITEM_HIGHWAYS = 139,
    LITEM_STREETS = 140,
    LITEM_RAILROADS = 141,
    LITEM_AIRPORTS = 142,
    LITEM_WATER = 143,
    LITEM_COUNTIES = 144,
    LITEM_PLACES = 145,
    LITEM_CENSUS_BLOCKS = 146,
    LITEM_TIGER_SWITCH = 147,
    LITEM_FIRST_LOCATION = 249,  // 249-261: location kinds, 261 Text
    LITEM_LOCATION_TEXT = 261,
    LITEM_LOCATION_SWITCH = 262,  // width: labels shown; colour: labels
    LITEM_GRID = 263,
};

// The class item of a census population: the first class whose upper bound is not below it.
int PopulationItem(std::int32_t population);
// The item of a TIGER/Line feature class.
int GetTigerItem(char letter, int number);
// The item of a location kind (field 2 of loc_pts.dbf, either case); -1 for other letters.
int LocationItem(char kind);
// The picture's bitmap id of a location item; 0 for Text and other items.
unsigned LocationPictureId(int item);
// The CAD colour table entry of a layer number.
int CadColorEntry(int layer);
// The smaller of the canvas width and height divided by n.
int GetHalfBox(int width, int height, int n);

}  // namespace graph::output
