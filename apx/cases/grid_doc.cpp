/*
 * Serves the receiver grid table. New rows are text records, and stored rows use the typed grid
 * record. A table is accepted only when its header matches the 15 field checks built by
 * GridLayout. Listings use fixed headings, and the origin columns are left out while they hold
 * latitudes and longitudes. An export with flag 0x80 runs the normal export while the origin
 * fields are swapped to latitude and longitude, and that flag is cleared before the base export.
 */
#include "apx/cases/grid_doc.h"

#include "apx/cases/case_fields.h"
#include "apx/cases/grid_records.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/lat_long_fields.h"

namespace {

using apx::cases::ListingColumn;
using apx::core::DbfFieldCheck;
namespace fmt = apx::cases::fmt;

// The export format bit that asks for latitude and longitude in place of X and Y.
constexpr int kLatLongExport = 0x80;

const std::vector<ListingColumn>& GridColumns() {
    // One heading per field, in field order, built once. Each heading's length is the column
    // width.
    static const std::vector<ListingColumn> columns = {
        {"GRID    ", 0}, {"T", 0},     {"  X-COORD", 0}, {"  Y-COORD", 0}, {"  ANG", 0},
        {"  DIST-I", 0}, {"  DIST-J", 0}, {" NI", 0},     {" NJ", 0},       {"THRES", 0},
        {"A", 0},        {"DELTA", 0}, {"P", 0},         {" TIME", 0},     {"D", 0}};
    return columns;
}

std::vector<DbfFieldCheck> GridLayout() {
    // One check per field in table order: type letter and width for text, or the number format for
    // each numeric field.
    return {DbfFieldCheck::Plain('C', apx::cases::kGridIdWidth),
            DbfFieldCheck::Plain('C', 1),
            DbfFieldCheck::Real(fmt::GridOrigin()),
            DbfFieldCheck::Real(fmt::GridOrigin()),
            DbfFieldCheck::Real(fmt::GridAngle()),
            DbfFieldCheck::Real(fmt::GridDistance()),
            DbfFieldCheck::Real(fmt::GridDistance()),
            DbfFieldCheck::Int(fmt::GridCount()),
            DbfFieldCheck::Int(fmt::GridCount()),
            DbfFieldCheck::Real(fmt::GridThreshold()),
            DbfFieldCheck::Plain('C', 1),
            DbfFieldCheck::Real(fmt::GridDelta()),
            DbfFieldCheck::Plain('C', 1),
            DbfFieldCheck::Real(fmt::GridTime()),
            DbfFieldCheck::Plain('C', 1)};
}

}  // namespace

IMPLEMENT_DYNCREATE(CGridDoc, CStudyTableDoc)

CGridDoc::CGridDoc() {
    // Neither child nor client documents cascade from this table.
    m_bChildCascade = FALSE;
    m_bClientCascade = FALSE;
}

apx::core::CTDbfObj* CGridDoc::NewRecord(std::uint8_t flags, BOOL defaults) {
    return new apx::cases::CTGrid(flags, defaults != FALSE);
}

apx::core::CDbfObj* CGridDoc::NewStoredRecord() { return new apx::cases::CGrid(apx::core::kRecordUserData); }

BOOL CGridDoc::ReadTableHeader(apx::core::DbfStream& stream) {
    // The yes/no letters are checked last: the numeric fields first, taking those as they are.
    using namespace apx::cases;
    return CheckTableHeader(stream, GridLayout(), {kGridRelative, kGridPercent, kGridXYEntry}) ? TRUE : FALSE;
}

const std::vector<ListingColumn>& CGridDoc::ListingColumns() const { return GridColumns(); }

bool CGridDoc::IsListed(int field, int layout) const {
    // Listed only in the fixed-width layout, and only while the field at kGridX is not a latitude
    // or longitude.
    return layout == apx::app::kLayoutFixed &&
           !apx::core::IsLatLongField(*m_pTableStream, apx::cases::kGridX, field);
}

BOOL CGridDoc::ExportToFile(const char* path, int format, BOOL append, const std::vector<CTDbfObj*>* records) {
    if (!(format & kLatLongExport)) return CAPXDoc::ExportToFile(path, format, append, records);
    // The swap is held for the whole export. If it fails, nothing is exported and FALSE is
    // returned.
    const apx::core::LatLongFieldSwap latLongs(*m_pTableStream, apx::cases::kGridX);
    return latLongs.Ok() ? CAPXDoc::ExportToFile(path, format & ~kLatLongExport, append, records) : FALSE;
}
