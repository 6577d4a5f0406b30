/*
 * Implements the helpers shared by the operation document bases. It keeps the per-aircraft row
 * count in step with a rename and refuses changes to records still in use. It also checks track
 * keys and fills the runway-end, track and aircraft pick lists. Each table is looked up through
 * its document at every call, and a table that is not open is reported through the reporter
 * document with the table's file name.
 */
#include "apx/operations/ops_doc_support.h"

#include "apx/aircraft/acft_record.h"
#include "apx/airport/runway_docs.h"
#include "apx/airport/track_docs.h"
#include "apx/operations/ops_family_doc.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"

namespace apx::operations {
unsigned RenameCountedKey(std::map<std::string, int>* keys, const CString& from, const CString& to,
                          const CStaticDoc& reporter, const std::function<unsigned()>& rename) {
    // A key the map does not count is renamed without touching the map.
    const bool counted = keys != nullptr && keys->count(from.str()) > 0;
    if (counted && !CStaticDoc::UpdateKeyRefCount(*keys, from, to)) {
        reporter.ShowDocError(IDS_DOCUMENT_ERROR, IDS_DOCUMENT_ERROR, nullptr);
        return IDS_DOCUMENT_ERROR;
    }
    const unsigned id = rename();
    // A failed rename moves the count back: the entry now under to is erased and its count put
    // under from. For example, A=3 moved to B returns as A=3 with no B entry.
    if (id != 0 && counted) {
        const int moved = (*keys)[to.str()];
        keys->erase(to.str());
        (*keys)[from.str()] = moved;
    }
    return id;
}

unsigned RefuseInUse(const CStaticDoc& reporter) {
    reporter.ShowDocError(IDS_OPERATION_CANNOT_COMPLETED_BECAUSE, IDS_INPUT_ERROR, nullptr);
    return IDS_DEPENDENT_FAILED;
}

unsigned CheckTrackKey(const CStaticDoc& reporter, const CString& key) {
    const CTrackDoc* tracks = CTrackDoc::GetOpen();
    if (tracks == nullptr) {
        reporter.ShowDocError(IDS_SERVER_FILE_MISSING, IDS_DOCUMENT_ERROR, "track.dbf");
        return IDS_DOCUMENT_ERROR;
    }
    // The record count serves only as true or false; zero gives IDS_NO_TRACK.
    return tracks->CountRecordsWithKey(key, nullptr) ? 0 : IDS_NO_TRACK;
}

bool TrackTableHolds(const CString& key) {
    const CTrackDoc* tracks = CTrackDoc::GetOpen();
    // Counts records of the exact key, while TrackTableMatches uses HasKeyMatch. A closed table
    // gives false in both.
    return tracks != nullptr && tracks->CountRecordsWithKey(key, nullptr);
}

bool TrackTableMatches(const CString& key) {
    const CTrackDoc* tracks = CTrackDoc::GetOpen();
    return tracks != nullptr && tracks->HasKeyMatch(key);
}

int FillRunwayEndCombo(const CStaticDoc& reporter, CComboBox* combo, unsigned controlId) {
    const CRwyEndDoc* ends = CRwyEndDoc::GetOpen();
    if (ends == nullptr) {
        reporter.ShowDocError(IDS_SERVER_FILE_MISSING, IDS_DOCUMENT_ERROR, "rwy_end.dbf");
        return 0;
    }
    return ends->FillKeyCombo(combo, controlId);
}

int FillTrackComboOf(const CStaticDoc& reporter, CComboBox* combo, const CString& prefix, unsigned controlId) {
    const CTrackDoc* tracks = CTrackDoc::GetOpen();
    if (tracks == nullptr) {
        reporter.ShowDocError(IDS_SERVER_FILE_MISSING, IDS_DOCUMENT_ERROR, "track.dbf");
        return 0;
    }
    return tracks->FillKeyCombo(combo, prefix, controlId);
}

CString AircraftOfRecord(const core::CTDbfObj& record) {
    // An aircraft record gives its own Id. Any other record gives the first kAircraftWidth
    // characters of its key text.
    if (const auto* acft = dynamic_cast<const aircraft::CTAcft*>(&record)) return acft->Id();
    return KeyTextOf(record).Left(kAircraftWidth);
}

CString RunwayOfRecord(const core::CTDbfObj& record) { return RunwayId(KeyTextOf(record)); }

int FillAircraftIds(const CStaticDoc& reporter, CComboBox* combo, const CAPXDoc* table,
                    const char* tableName, const char* prefix) {
    if (table == nullptr) {
        reporter.ShowDocError(IDS_FILE_DOES_NOT_EXIST, IDS_DOCUMENT_ERROR, tableName);
        return 0;
    }
    // The combo is emptied only once the table is known, so a closed table leaves the earlier
    // entries in place.
    combo->ResetContent();
    std::vector<CString> ids;
    table->CAPXDoc::GetKeyList(ids, 1);
    for (const CString& id : ids)
        if (prefix == nullptr || id.Find(prefix) == 0) combo->AddString(id);
    return combo->GetCount();
}

}  // namespace apx::operations
