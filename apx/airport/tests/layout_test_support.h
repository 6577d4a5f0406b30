#pragma once
// The airport tests' study: apx started offscreen on a copy of the demo study (airport XDMO,
// elevation 1500 ft), optionally with its runway tables removed so that they are made anew
// from the empty templates, and helpers to reach the layout documents and their records.
#include <gtest/gtest.h>

#include <QStringList>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "apx/airport/runway_docs.h"
#include "apx/airport/runway_record.h"
#include "apx/airport/rwy_end_record.h"
#include "apx/airport/track_docs.h"
#include "apx/airport/track_record.h"
#include "apx/airport/track_seg_record.h"
#include "apx/app/frame/main_frame.h"
#include "apx/app/testing/app_driver.h"
#include "apx/core/tests/dbf_test_support.h"
#include "apx/core/tests/record_test_support.h"
#include "platform/qt/testing/fwtest.h"

namespace airporttest {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;
// The runway and track records the tests build and read back.
using apx::airport::CTRunway;
using apx::airport::CTRwyEnd;
using apx::airport::CTTrack;
using apx::airport::CTTrackSeg;

// The standard output of one of the build's programs; `status` takes its exit code.
std::string RunProgram(const std::string& program, const QStringList& args, int* status = nullptr);

class LayoutStudy : public ::testing::Test {
public:
    // The stored keys, trailing blanks cut.
    static std::vector<std::string> Keys(const CStaticDoc& doc);

protected:
    // Starts on the demo copy; without the demo's runways when `emptyLayout`; in metres
    // (the tables stay in feet) when `metric`.
    void StartStudy(bool emptyLayout, bool metric = false);
    // The header of the demo copy, not open, turned to metres (the tables stay in feet).
    void KeepStudyInMetres();
    // A program folder of the build's programs and data whose usr_data is the test's own,
    // used by the next start; its usr_data folder.
    std::filesystem::path UseOwnProgramFolder();
    // A dBase table made with dbftool: fields "NAME:TYPE:WIDTH[:DEC]", rows of values.
    static void MakeTable(const std::filesystem::path& file, const std::vector<std::string>& fields,
                          const std::vector<std::vector<std::string>>& rows);
    // The same table with every value written as it stands (a number field holding "abc",
    // say): texts left- and numbers right-justified to their widths, never checked.
    static void MakeRawTable(const std::filesystem::path& file,
                             const std::vector<std::string>& fields,
                             const std::vector<std::vector<std::string>>& rows);
    // The study header of the demo copy changed before the start.
    void SetStudyOrigin(double latDegrees, double lonDegrees);
    // A table's window of its template (IDR_RUNWAY_TEMPLATE runways, IDR_RWY_END_TEMPLATE runway
    // ends).
    template <class Form>
    Form* OpenForm(unsigned templateId) {
        CStaticDoc* doc = app.MainFrame()->OpenTableDocument(templateId, nullptr, TRUE);
        if (doc == nullptr) return nullptr;
        POSITION pos = doc->GetFirstViewPosition();
        return pos != nullptr ? dynamic_cast<Form*>(doc->GetNextView(pos)) : nullptr;
    }
    std::filesystem::path Study(const std::string& name) const { return study_ / name; }

    CRwyDoc* Runways();
    CRwyEndDoc* Ends();
    CTrackDoc* Tracks();
    CTrackSegDoc* Segments();
    // The study started as StartStudy does, and its runway document.
    CRwyDoc* StartWithRunways(bool emptyLayout) {
        StartStudy(emptyLayout);
        return Runways();
    }
    // A table document of the study, opened with its owners.
    CAPXDoc* OpenTable(const std::string& name);
    // `record` added to `doc` as a form's commit adds it: 0, or the refusal's message.
    static unsigned Add(CAPXDoc& doc, apx::core::CTDbfObj& record) {
        return doc.AddRecord(nullptr, &record, TRUE, FALSE);
    }
    // A new runway record as the form makes one: ids and width given, the study's airport.
    std::unique_ptr<apx::airport::CTRunway> NewRunway(const char* first, const char* second,
                                                      const char* width = "150");
    std::unique_ptr<apx::airport::CTRunway> NewHelipad(const char* name);
    // The stored record of `key` as a text record linked to it.
    template <class T>
    std::unique_ptr<T> Stored(CStaticDoc& doc, const char* key) {
        std::vector<std::unique_ptr<apx::core::CTDbfObj>> out;
        if (!doc.GetRecords(nullptr, out, key) || out.size() != 1) return nullptr;
        return std::unique_ptr<T>(dynamic_cast<T*>(out[0].release()));
    }
    // The same from the study table `table`, opened with its owners; a failure when that is
    // no document of class Doc.
    template <class Doc, class T>
    std::unique_ptr<T> StoredIn(const std::string& table, const char* key) {
        auto* doc = dynamic_cast<Doc*>(OpenTable(table));
        EXPECT_NE(doc, nullptr) << table;
        return doc != nullptr ? Stored<T>(*doc, key) : nullptr;
    }
    bool SawMessage(const std::string& part) const;
    // The box of a row the table loader refuses and offers to drop (`key` as stored), and
    // the texts of those boxes shown so far.
    static std::string RefusedRow(const std::string& key, const std::string& message, int row);
    std::vector<std::string> RefusedRows() const;
    // Whether a message's text (not its caption) holds `text`.
    bool MessageNames(const std::string& text) const;
    // Edit > Commit, which must succeed and show no message.
    void CommitQuietly();
    // A form's box emptied and the record committed: the message names `field`.
    void ExpectEmptyBoxRefused(CWnd* form, int id, const std::string& field);
    // The rows of a saved table of the study as dbftool dumps them ("09|A|AP|0|..."), all
    // of them or those holding `part`.
    std::vector<std::string> TableRows(const char* table) const;
    std::vector<std::string> TableRows(const char* table, const std::string& part) const;
    // A file of the study as it lies on disk.
    std::string FileBytes(const char* name) const;
    // What a form's controls show.
    static CString Text(CWnd* form, int id);
    static bool Visible(CWnd* form, int id) {
        return form->GetDlgItem(id)->IsWindowVisible() != FALSE;
    }
    static bool Enabled(CWnd* form, int id) {
        return form->GetDlgItem(id)->IsWindowEnabled() != FALSE;
    }
    // The rows of a form's record list.
    static std::vector<std::string> Rows(CWnd* form);
    // The index of the record-list row showing `text`, trailing blanks aside; -1 without one.
    static int RowOf(CWnd* form, const std::string& text);

    fwtest::Script script;  // before the application: it answers every box and dialog
    apptest::AppDriver app;
    std::filesystem::path study_;
    bool metric_ = false;  // for fixtures run in both units: the study kept in metres
};

// A fixture run on a study kept in feet and on one kept in metres (its tables in feet and
// nautical miles either way); the cases are named by `UnitsName`.
template <class Fixture>
class InStudyUnits : public Fixture, public ::testing::WithParamInterface<bool> {
protected:
    InStudyUnits() { this->metric_ = this->GetParam(); }
};
inline std::string UnitsName(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "Metres" : "Feet";
}

}  // namespace airporttest
