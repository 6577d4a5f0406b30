/*
 * Reads the system airport and runway tables on demand instead of loading them at open. Opening
 * only clears the document, takes its relation level and checks that the file exists. Each query
 * opens the file through TableReader, which attaches a stream to the document, checks the header
 * against the expected columns, and detaches and closes it when it leaves scope, so the stream is
 * usable only inside that scope. CAprtDoc lists airports and rereads one row. CAprtRwyDoc scans
 * every runway row, keeps the chosen airport's rows, projects each end about the airport with an
 * ApxMap and inserts the result into its index.
 */
#include "apx/airport/aprt_docs.h"

#include <filesystem>
#include <memory>

#include "apx/airport/aprt_records.h"
#include "apx/airport/layout_values.h"
#include "apx/app/doc_lists.h"
#include "apx/app/doc_relations.h"
#include "apx/core/tables/table_byte_stream.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/text/safe_file.h"
#include "apx/core/values/apx_map.h"
#include "apx/core/values/format_table.h"
#include "apx/core/values/lat_long_text.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"
#include "platform/qt/listbox.h"
#include "platform/qt/winapp.h"

using apx::airport::CAprtRwy;
using apx::airport::CTAprt;
using apx::airport::CTAprtRwy;
using apx::airport::CTRwyEnd;
using apx::core::DbfFieldCheck;

namespace {

// Set on the stored records of both documents and on the runway text rows; CAprtRwyDoc::NewRecord
// ignores the flags it is passed.
constexpr std::uint8_t kSystemRow = 0x80;

// The document's table open for reading, its header checked by the document, the stream
// attached while the reader lives; the stream is detached and the file closed after it.
class TableReader {
public:
    TableReader(CStaticDoc& doc) : m_doc(doc) {
        const std::filesystem::path path = apx::core::ExistingFile(doc.GetPathName().str());
        m_file = std::fopen(path.c_str(), "rb");
        // A file that cannot be opened leaves the reader not open and the destructor idle; a
        // header that fails the check leaves the file open but IsOpen false, and the destructor
        // still closes it.
        if (m_file == nullptr) return;
        m_bytes = std::make_unique<apx::core::FileByteStream>(m_file);
        doc.GetTableStream().Attach(nullptr, m_bytes.get());
        m_ok = doc.ReadTableHeader(doc.GetTableStream()) != FALSE;
    }
    ~TableReader() {
        if (m_file == nullptr) return;
        // Detached before closing, so the document's stream never refers to a closed file.
        m_doc.GetTableStream().Attach(nullptr, nullptr);
        std::fclose(m_file);
    }
    TableReader(const TableReader&) = delete;
    TableReader& operator=(const TableReader&) = delete;

    bool IsOpen() const { return m_ok; }
    apx::core::DbfStream& Stream() { return m_doc.GetTableStream(); }

private:
    CStaticDoc& m_doc;
    std::FILE* m_file = nullptr;
    std::unique_ptr<apx::core::FileByteStream> m_bytes;
    bool m_ok = false;
};

// Opening without reading rows: the document takes its relation level and path when the
// table is there.
BOOL OpenWithoutRows(CStaticDoc& doc, const char* path, std::uint8_t& relationKind) {
    doc.DeleteContents();
    apx::app::DocumentLists* lists = apx::app::DocumentLists::Current();
    const apx::app::DocRelation* relation =
        lists != nullptr ? lists->Relations().FindByClass(doc.GetRuntimeClass()->m_lpszClassName) : nullptr;
    if (relation == nullptr) return FALSE;
    // The relation level is taken before the file check, so it is set even when the file is
    // missing.
    relationKind = relation->levelFlags;
    std::error_code ec;
    // A null path is reported like a missing file; the error_code overload keeps a filesystem
    // error from throwing.
    if (path == nullptr || !std::filesystem::is_regular_file(apx::core::ExistingFile(path), ec)) {
        apx::core::ShowErrorMessage(IDS_FILE_DOES_NOT_EXIST, IDS_FILE_READ_ERROR, path, nullptr);
        return FALSE;
    }
    doc.SetDocumentPath(path);
    doc.SetTitle(path);
    return TRUE;
}

// A runway end's latitude and longitude texts projected with the airport's map into its
// X and Y texts: 0, the check's message (field 0 latitude, 1 longitude), or 12652.
unsigned ProjectEnd(CTRwyEnd& end, const apx::core::ApxMap& map, int& offset) {
    double lat = 0.0, lon = 0.0;
    // On entry x and y hold the latitude and longitude texts read from the table; on success they
    // are overwritten with the projected coordinates.
    CString latText = end.x, lonText = end.y;
    bool lonBad = false;
    if (const int id = apx::core::LatLongFromText(latText, lonText, apx::core::kDecimalDegrees, &lat, &lon, &lonBad);
        id != 0) {
        // Chooses which field the caller's message points at: 1 for the longitude, 0 for the
        // latitude.
        offset = lonBad ? 1 : 0;
        return static_cast<unsigned>(id);
    }
    double x = 0.0, y = 0.0;
    if (!map.LatLongToXY(lat, lon, &x, &y, true)) return IDS_TOO_DISTANT;
    apx::core::RealFormat36.Format(end.x, x, false);
    apx::core::RealFormat36.Format(end.y, y, false);
    return 0;
}

}  // namespace

// ---- CAprtDoc

IMPLEMENT_DYNCREATE(CAprtDoc, CStaticDoc)

BOOL CAprtDoc::OnOpenDocument(const char* path) { return OpenWithoutRows(*this, path, m_relationKind); }

BOOL CAprtDoc::ReadTableHeader(apx::core::DbfStream& stream) {
    using namespace apx::core;
    // Any other column layout fails the header read, and TableReader then reports the table not
    // open.
    return CheckTableLayout(
        stream,
        {DbfFieldCheck::Plain('C', 4), DbfFieldCheck::Plain('C', apx::airport::kAprtNameWidth),
         DbfFieldCheck::Plain('C', apx::airport::kAprtCodeWidth),
         DbfFieldCheck::Real(LatitudeFormat), DbfFieldCheck::Real(LongitudeFormat),
         DbfFieldCheck::Int(IntFormat8), DbfFieldCheck::Int(IntFormat9),
         DbfFieldCheck::Int(LongFormat6)});
}

CStaticDoc::CTDbfObj* CAprtDoc::NewRecord(std::uint8_t flags, BOOL) { return new CTAprt(flags); }

CStaticDoc::CDbfObj* CAprtDoc::NewStoredRecord() { return new apx::airport::CAprt(kSystemRow); }

BOOL CAprtDoc::FillAirportList(CListBox& list) {
    CWaitCursor wait;
    TableReader reader(*this);
    if (!reader.IsOpen()) return FALSE;
    CTAprt airport;
    for (int row = 0; row < reader.Stream().GetRecordCount(); ++row) {
        if (!airport.Read(&reader.Stream(), row)) return FALSE;
        const CString text = airport.code + "\t" + airport.name + "\t" + airport.Id();
        const int index = list.AddString(text);
        // The row number kept as item data lets ReadAirport reread the chosen airport; on failure
        // the rows already added stay in the list.
        if (index < 0 || list.SetItemData(index, static_cast<DWORD_PTR>(row)) < 0) return FALSE;
    }
    return TRUE;
}

BOOL CAprtDoc::ReadAirport(CTAprt& airport, int row) {
    TableReader reader(*this);
    if (!reader.IsOpen() || row < 0 || row >= reader.Stream().GetRecordCount()) return FALSE;
    return airport.Read(&reader.Stream(), row) ? TRUE : FALSE;
}

// ---- CAprtRwyDoc

IMPLEMENT_DYNCREATE(CAprtRwyDoc, CAPXDoc)

CAprtRwyDoc::CAprtRwyDoc() {
    m_bChildCascade = TRUE;
    m_bClientCascade = TRUE;
    m_pSecondaryKeys = std::make_unique<std::map<std::string, int>>();
}

BOOL CAprtRwyDoc::OnOpenDocument(const char* path) { return OpenWithoutRows(*this, path, m_relationKind); }

BOOL CAprtRwyDoc::ReadTableHeader(apx::core::DbfStream& stream) {
    using namespace apx::core;
    // The seven columns of one runway end; a row is three leading columns, then these twice, one
    // per end, 17 fields in all.
    const std::vector<DbfFieldCheck> end = {
        DbfFieldCheck::Plain('C', 8),         DbfFieldCheck::Real(LatitudeFormat),
        DbfFieldCheck::Real(LongitudeFormat), DbfFieldCheck::Real(RealFormat17),
        DbfFieldCheck::Int(IntFormat6),       DbfFieldCheck::Real(RealFormat29),
        DbfFieldCheck::Real(RealFormat30)};
    std::vector<DbfFieldCheck> fields = {DbfFieldCheck::Plain('C', 4),
                                         DbfFieldCheck::Int(LongFormat5),
                                         DbfFieldCheck::Int(IntFormat4)};
    fields.insert(fields.end(), end.begin(), end.end());
    fields.insert(fields.end(), end.begin(), end.end());
    return CheckTableLayout(stream, fields);
}

CStaticDoc::CTDbfObj* CAprtRwyDoc::NewRecord(std::uint8_t, BOOL) { return new CTAprtRwy(kSystemRow); }

CStaticDoc::CDbfObj* CAprtRwyDoc::NewStoredRecord() { return new CAprtRwy(kSystemRow); }

unsigned CAprtRwyDoc::ValidateRecord(CTDbfObj*) { return IDS_DOCUMENT_ERROR; }

int CAprtRwyDoc::LoadAirportRunways(const CTAprt& airport) {
    CWaitCursor wait;
    TableReader reader(*this);
    if (!reader.IsOpen()) return 0;
    CString latText = airport.latitude, lonText = airport.longitude;
    double lat = 0.0, lon = 0.0;
    bool lonBad = false;
    // Every end is projected about the airport, so its own position must decode and be a valid
    // origin.
    if (apx::core::LatLongFromText(latText, lonText, apx::core::kDecimalDegrees, &lat, &lon, &lonBad) != 0 ||
        !apx::core::ApxMap::IsValidOrigin(lat, lon, true))
        return 0;
    apx::core::ApxMap map;
    map.SetOrigin(lat, lon, true);

    CTAprtRwy row(kSystemRow);
    for (int n = 0; n < reader.Stream().GetRecordCount(); ++n) {
        if (!row.Read(&reader.Stream(), n)) return 0;
        // Rows of other airports are read and skipped, so the whole table is scanned on each call.
        if (row.AirportId() != airport.Id()) continue;
        // n + 1 gives the 1-based row for messages; a runway left out (1) continues the scan, only
        // -1 stops it.
        if (LoadRunwayRow(row, map, n + 1) < 0) return 0;
    }
    return 1;
}

int CAprtRwyDoc::LoadRunwayRow(CTAprtRwy& row, const apx::core::ApxMap& map, int rowNumber) {
    // 1-based field numbers of each end's latitude: three leading columns and the end identifier
    // give 5; the second end starts seven columns later, at 12. The longitude is one more.
    constexpr int kEndLatitudeFields[] = {5, 12};
    CTRwyEnd* ends[] = {&row.end1, &row.end2};
    for (int i = 0; i < 2; ++i) {
        // Copies taken before projection overwrites x and y, so the message quotes the texts as
        // read.
        const CString latitude = ends[i]->x, longitude = ends[i]->y;
        int offset = 0;
        const unsigned id = ProjectEnd(*ends[i], map, offset);
        if (id == IDS_TOO_DISTANT) {
            CString caption = GetTitle() + " - Runway " + ends[i]->Id();
            caption.TrimRight();
            CString lat = latitude, lon = longitude, text;
            apx::core::TrimBlanks(lat);
            apx::core::TrimBlanks(lon);
            text.Format(apx::platform::loadString(IDS_TOO_DISTANT).c_str(), lat.GetString(), lon.GetString());
            apx::core::ShowMessageBox(text, caption, nullptr, MB_OK | MB_ICONEXCLAMATION);
            // The runway is not stored; the row object is reused, and the next Read replaces its
            // texts.
            return 1;
        }
        if (id != 0) {
            ShowRecordError(id, &row, IDS_FILE_READ_ERROR, kEndLatitudeFields[i] + offset, rowNumber, 0);
            return -1;
        }
    }
    row.SetFlags(kSystemRow);
    auto stored = std::make_unique<CAprtRwy>(kSystemRow);
    stored->SetFromText(&row);
    // On failure the unique_ptr still owns the record and frees it; after release the index owns
    // it.
    if (m_index.Insert(stored.get()) == nullptr) {
        ShowIdMessage(IDS_TREE_ERROR, IDS_DOCUMENT_ERROR);
        return -1;
    }
    stored.release();
    OnRecordLoaded(&row);
    return 0;
}
