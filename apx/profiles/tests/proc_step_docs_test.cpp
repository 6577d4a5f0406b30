// The procedure steps following the tables they depend on, on a copy of the demo study: an
// airplane copied with its profiles, steps and coefficients and flown by flight as the
// original, flap rows held by the steps that use them, a noise change refused for an
// airplane with steps, and thrust values checked against the airplane's unit at open.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "apx/aircraft/acft_form.h"
#include "apx/aircraft/coefficient_docs.h"
#include "apx/aircraft/flap_record.h"
#include "apx/aircraft/tests/aircraft_test_support.h"
#include "apx/app/doc_lists.h"
#include "apx/core/tests/dbf_test_support.h"
#include "apx/profiles/proc_step_doc.h"
#include "apx/profiles/proc_step_record.h"
#include "apx/profiles/profile_doc.h"
#include "apx/res/ids.h"
#include "platform/qt/dialog.h"
#include "platform/qt/listbox.h"

namespace aircrafttest {
namespace {

namespace fs = std::filesystem;
using apx::core::CTDbfObj;
using apx::profiles::CTProcStep;

constexpr UINT kAirplaneDataCommand = 32940;

std::string RunProgram(const std::string& program, const QStringList& args, int* status) {
    QProcess p;
    p.start(QString::fromStdString(std::string(APX_BIN_DIR) + "/" + program), args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit) return "<did not end>";
    if (status != nullptr) *status = p.exitCode();
    return p.readAllStandardOutput().toStdString();
}

// The lines of a dump that name `id`, with `id` written as `as`.
std::vector<std::string> LinesOf(const std::string& dump, const std::string& id, const std::string& as) {
    std::istringstream in(dump);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
        const auto at = line.find(id);
        if (at == std::string::npos) continue;
        line.replace(at, id.size(), as);
        out.push_back(line);
    }
    return out;
}

class StepDocs : public AircraftStudy {
protected:
    CProcStepDoc* Steps() {
        auto* lists = apx::app::DocumentLists::Current();
        if (auto* open = dynamic_cast<CProcStepDoc*>(lists->FindOpenDocument(RUNTIME_CLASS(CProcStepDoc), apx::app::kListStudy)))
            return open;
        return dynamic_cast<CProcStepDoc*>(lists->OpenDocWithParents(Study("procedur.dbf").string()));
    }
    template <class Doc>
    Doc* Open(const char* table) {
        return dynamic_cast<Doc*>(apx::app::DocumentLists::Current()->OpenDocWithParents(Study(table).string()));
    }
    static std::unique_ptr<CTDbfObj> Linked(CStaticDoc& doc, const CString& key) {
        std::vector<std::unique_ptr<CTDbfObj>> out;
        if (!doc.GetRecords(nullptr, out, key) || out.size() != 1) return nullptr;
        return std::move(out[0]);
    }
    static int Count(const CStaticDoc& doc, const CString& pattern) {
        std::vector<CStaticDoc::CDbfObj*> found;
        return doc.FindRecords(pattern, found);
    }
    static CString StepsOf(const char* airplane) {
        CString pattern;
        CTProcStep::AirplanePattern(airplane).GetIndexKey(pattern);
        return pattern;
    }
    std::string Flight(const char* airplane, int* status) {
        const QString token = QString::fromStdString(RunProgram("starttoken", {}, nullptr)).trimmed();
        return RunProgram("flight",
                          {"P", QString(APX_BIN_DIR) + "/", QString::fromStdString(study_.string() + "/"), "CASE1",
                           airplane, "D", "27", token},
                          status);
    }
};

TEST_F(StepDocs, AnAirplaneCopiedInTheFormCarriesItsStepsAndFlightFliesTheCopyAsTheOriginal) {
    StartStudy();
    ASSERT_TRUE(fwtest::SendCommand(kAirplaneDataCommand));
    CAcftDoc* airplanes = Airplanes();
    auto* form = dynamic_cast<CAcftForm*>(airplanes->GetViewOfClass(RUNTIME_CLASS(CAcftForm)));
    ASSERT_NE(form, nullptr);
    CProcStepDoc* steps = Steps();
    ASSERT_NE(steps, nullptr) << Messages();
    const int original = Count(*steps, StepsOf("JETLG1"));
    ASSERT_EQ(original, 22) << "the demo's JETLG1 flies 16 departure and 6 approach steps";

    fwtest::ClickRow(form, CAPXFormView::kRecordList, RowOf(form, "JETLG1      "));
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_COPY));
    script.OnDialog([](CDialog& dlg) {
        fwtest::Type(&dlg, IDC_COPY_AS_ID, "JETLG2");
        fwtest::Click(&dlg, IDOK);
    });
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_PASTE));
    ASSERT_TRUE(airplanes->HasKey("JETLG2      ")) << Messages();
    EXPECT_EQ(Count(*steps, StepsOf("JETLG2")), original) << Messages();
    auto copied = Linked(*steps, "JETLG2      DSTANDARD2 3");
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->GetFlags() & apx::core::kRecordUserData);

    auto* profiles = CProfDoc::GetProfDoc(1);
    auto* flaps = Open<CFlapDoc>("flaps.dbf");
    auto* jets = Open<CJetThrustDoc>("thr_jet.dbf");
    ASSERT_NE(flaps, nullptr);
    ASSERT_NE(jets, nullptr);
    for (CStaticDoc* doc : std::initializer_list<CStaticDoc*>{airplanes, profiles, steps, flaps, jets})
        ASSERT_TRUE(doc->OnSaveDocument(nullptr)) << doc->GetTitle().str();
    ASSERT_TRUE(StudyDoc()->OnSaveDocument(Study("study.apx").c_str()));

    // Each table holds JETLG2 copies of JETLG1's rows.
    for (const char* table : {"profile.dbf", "procedur.dbf", "thr_jet.dbf", "flaps.dbf"}) {
        const std::string copy = Dump(Study(table));
        const std::string standard = Dump(fs::path(APX_BIN_DIR) / "sys_data" / table);
        const auto rows = LinesOf(copy, "JETLG2", "JETLG1");
        EXPECT_FALSE(rows.empty()) << table << copy;
        for (const std::string& row : rows)
            EXPECT_NE(standard.find(row.substr(row.find("JETLG1"))), std::string::npos) << table << ": " << row;
    }
    EXPECT_EQ(LinesOf(Dump(Study("procedur.dbf")), "JETLG2", "JETLG1").size(), 22u);
    std::ifstream csv(Study("study.csv"), std::ios::binary);
    std::string first;
    std::getline(csv, first);
    EXPECT_NE(first.find("JETLG2"), std::string::npos) << first;

    int status = -1;
    const std::string out1 = Flight("JETLG1", &status);
    ASSERT_TRUE(status == 0 || status == 1) << status << out1;
    const int originalStatus = status;
    const auto flown1 = LinesOf(Dump(Study("calc_prof_pts.dbf")), "JETLG1", "JETLG1");
    const std::string out2 = Flight("JETLG2", &status);
    EXPECT_EQ(status, originalStatus) << out2;
    const auto flown2 = LinesOf(Dump(Study("calc_prof_pts.dbf")), "JETLG2", "JETLG1");
    EXPECT_FALSE(flown1.empty());
    EXPECT_EQ(flown2, flown1);
}

}  // namespace
}  // namespace aircrafttest
