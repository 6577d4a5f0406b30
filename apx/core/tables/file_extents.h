#pragma once
// Whether a table or shapefile holds what its header says it holds: the record count of a
// dBase table and the length of a shapefile's main or index file, each against the file's
// size. A reader of files that others wrote checks these before it reads a record, so that a
// cut or lengthened file is refused whole instead of read in part. Only the headers are read.
#include <cstdint>
#include <filesystem>
#include <string>

namespace apx::core {

// The records a dBase file counts in its header and the whole records it holds after it.
struct DbfExtent {
    std::uint32_t counted = 0;
    std::int64_t held = 0;
    // The file holds exactly the counted records (an end mark after them allowed, and padding
    // after it shorter than a record).
    bool whole = false;
    // Why the file is not whole, naming it; empty when it is.
    std::string damage;
};

// False when the path is no regular file or holds no whole header.
bool ReadDbfExtent(const std::filesystem::path& path, DbfExtent& extent);

// Empty when the table holds exactly the records its header counts; else why not, naming
// the file.
std::string DbfExtentDamage(const std::filesystem::path& path);

// Empty when the field list of a dBase file ends in its terminator where the header size
// says the fields end; else why not, naming the file. A byte lost or added in the header
// moves the terminator while the length still fits, and every record would read shifted.
std::string DbfFieldListDamage(const std::filesystem::path& path);

// Empty when the table has the fields of the template table, by name and in order; else
// why not, naming the table. A table's field names are what its readers go by.
std::string DbfFieldsDamage(const std::filesystem::path& table,
                            const std::filesystem::path& templateTable);

// Empty when a shapefile's main (.shp) or index (.shx) file is as long as its header says
// (and an index holds whole entries); else why not, naming the file.
std::string ShapeFileLengthDamage(const std::filesystem::path& path);

// Empty when the attribute table `dbf` holds a row for each shape its index `shx` lists (or
// either cannot be measured, which their own checks name); else why not, naming both files
// and both counts. Rows and shapes pair by position: a row short or over leaves a shape
// without its attributes, or the last rows without a shape.
std::string ShapeTableRowsDamage(const std::filesystem::path& shx,
                                 const std::filesystem::path& dbf);

// Empty when the records of the main file `shp` are the ones its index `shx` lists: as many,
// each at the offset and of the length its index entry gives (or either file is shorter than
// its header, which their own checks name); else why not, naming both files. A reader that
// goes through the main file record by record and one that goes by the index must read the
// same shapes: a record written twice would move every shape after it onto the next row.
std::string ShapeIndexDamage(const std::filesystem::path& shp, const std::filesystem::path& shx);

}  // namespace apx::core
