// The study's aircraft records copied from the system data and removed, through the Setup
// commands of the lists and directly.
#include <gtest/gtest.h>

#include "apx/aircraft/acft_record.h"
#include "apx/aircraft/acft_sub_record.h"
#include "apx/aircraft/helo_record.h"
#include "apx/aircraft/mil_acft_record.h"
#include "apx/profiles/profile_record.h"

#include <filesystem>
#include <memory>

#include "apx/app/documents/apx_doc.h"
#include "apx/app/frame/child_frames.h"
#include "apx/app/frame/main_frame.h"
#include "apx/app/views/apx_form_view.h"
#include "platform/qt/listbox.h"
#include "apx/app/documents/stand_in_doc.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/study/study_services.h"
#include "apx/app/testing/app_driver.h"
#include "apx/res/ids.h"
#include "platform/base/testing/temp_dir.h"
#include "platform/qt/dialog.h"
#include "platform/qt/testing/fwtest.h"

namespace fs = std::filesystem;

namespace {

// Identifiers are padded with spaces to twelve characters wherever the study's tables and lists
// are asked about them; checks on the saved file use the trimmed form.
constexpr const char* kPiston = "PISTN1      ";

// A window of its own that records the commands of the aircraft data tables reaching it: the
// active view, first in the main frame's routing.
std::vector<UINT> g_dataCommands;

// An empty document that exists only so a document template can open the logging view below.
class CCommandLogDoc : public CDocument {
    DECLARE_DYNCREATE(CCommandLogDoc)
};
IMPLEMENT_DYNCREATE(CCommandLogDoc, CDocument)

class CCommandLogView : public CView {
    // Appends each command id in the handled range to g_dataCommands in arrival order, so a test
    // can compare the whole sequence a command produced.
    DECLARE_DYNCREATE(CCommandLogView)
protected:
    // CView's OnDraw is pure, so the view needs a body to be created at all; nothing is drawn.
    void OnDraw(CDC*) override {}
    void OnDataCommand(UINT id) { g_dataCommands.push_back(id); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CCommandLogView, CView)
BEGIN_MESSAGE_MAP(CCommandLogView, CView)
ON_COMMAND_RANGE(32940, 33067, OnDataCommand)
END_MESSAGE_MAP()

class StudyAircraft : public ::testing::Test {
protected:
    // Each test gets its own copy of the demo study; a failed assertion here ends the test before
    // its body runs, so the body may rely on a non-null study.
    void SetUp() override {
        ASSERT_TRUE(app.StartOnDemoCopy());
        study = app.App().GetOpenStudy();
        ASSERT_NE(study, nullptr);
    }
    // Opens the study's table of one aircraft list; the cast yields null for any other kind of
    // document, which the callers assert against.
    CAPXDoc* StudyTable(int list) {
        return dynamic_cast<CAPXDoc*>(app.App().OpenDocumentById(apx::app::kListStudy, apx::app::AircraftListTemplate(list)));
    }
    // IsAircraftInStudy answers with a list, so comparing it with the one asked for tells an
    // identifier in this list from one found in another.
    bool InList(const char* id, int list) { return study->IsAircraftInStudy(id, list) == list; }
    // Saving the header writes study.csv as well; the settings are read back from that file.
    std::string SavedSettings() {
        EXPECT_TRUE(study->OnSaveDocument((app.StudyCopy() / "study.apx").c_str()));
        return apx::testing::readFile(app.StudyCopy() / "study.csv");
    }

    // Declared before app, the script is built first and destroyed last, so it is in place for
    // every dialog the application raises, teardown included.
    fwtest::Script script;
    apptest::AppDriver app;
    CStudyDoc* study = nullptr;
};

TEST_F(StudyAircraft, EachListMakesAnEmptyRecordOfItsOwnTable) {
    struct Case {
        int list;
        // Tells whether a record is of the list's own table class.
        bool (*ofTable)(const apx::core::CTDbfObj*);
    } const cases[] = {
        {apx::app::kListCivil, [](const apx::core::CTDbfObj* r) {
             // The second cast keeps a military record, should one come back, from passing as
             // civil.
             return dynamic_cast<const apx::aircraft::CTAcft*>(r) != nullptr &&
                    dynamic_cast<const apx::aircraft::CTMilAcft*>(r) == nullptr;
         }},
        {apx::app::kListSubstitutions,
         [](const apx::core::CTDbfObj* r) { return dynamic_cast<const apx::aircraft::CTAcftSub*>(r) != nullptr; }},
        {apx::app::kListHelicopters,
         [](const apx::core::CTDbfObj* r) { return dynamic_cast<const apx::aircraft::CTHelo*>(r) != nullptr; }},
        {apx::app::kListMilitary,
         [](const apx::core::CTDbfObj* r) { return dynamic_cast<const apx::aircraft::CTMilAcft*>(r) != nullptr; }},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<apx::core::CTDbfObj> record(apx::app::NewAircraftTextRecord(c.list));
        ASSERT_NE(record, nullptr) << c.list;
        EXPECT_TRUE(c.ofTable(record.get())) << c.list;
        EXPECT_EQ(record->GetFlags(), apx::core::kRecordUserData) << c.list;
        CString key;
        record->GetKey(key);
        // Keys are space padded, so an empty key trims to nothing.
        key.TrimRight();
        EXPECT_TRUE(key.IsEmpty()) << c.list << " holds no default identifier";
    }
    // Numbers that name none of the lists give no record.
    EXPECT_EQ(apx::app::NewAircraftTextRecord(5), nullptr);
    EXPECT_EQ(apx::app::NewAircraftTextRecord(0), nullptr);
}

TEST_F(StudyAircraft, CivilSetupRemovesARecordAndIncludingItCopiesTheSystemRecordBack) {
    CAPXDoc* table = StudyTable(apx::app::kListCivil);
    ASSERT_NE(table, nullptr);
    const fs::path file = app.StudyCopy() / "aircraft.dbf";
    ASSERT_TRUE(table->HasKey(kPiston));
    // The case's operations of the airplane go first: a deletion that would leave them is refused.
    fs::remove(app.StudyCopy() / "CASE1" / "ops_flt.dbf");

    // Opening a document of this template makes its view the active one, so the data commands
    // reach it first.
    auto* log = new CMultiDocTemplate(101, RUNTIME_CLASS(CCommandLogDoc), RUNTIME_CLASS(CAPXMDIDocFrame),
                                      RUNTIME_CLASS(CCommandLogView));
    app.App().AddDocTemplate(log);
    ASSERT_NE(log->OpenDocumentFile(nullptr), nullptr);
    // Cleared after the log view opens, so only commands from the Setup dialogs below are counted.
    g_dataCommands.clear();

    script.OnDialog([](CDialog& d) {
        // The row is chosen by its shown text: identifier, tab, description, tab.
        fwtest::Select(&d, IDC_SELECTED_LIST, "PISTN1      \tFictitious single-engine piston airplane\t");
        fwtest::Click(&d, IDC_REMOVE);
        fwtest::Click(&d, IDOK);
    });
    ASSERT_TRUE(fwtest::SendCommand(ID_SETUP_CIVIL_AIRPLANES));
    EXPECT_FALSE(table->HasKey(kPiston));
    EXPECT_FALSE(InList(kPiston, apx::app::kListCivil));
    // The file is saved and read back so the check covers the table as written, not only the open
    // document; JETLG1 staying shows only the chosen record went.
    ASSERT_TRUE(table->OnSaveDocument(file.c_str()));
    EXPECT_FALSE(apx::app::TableHoldsFirstField(file.string(), "PISTN1"));
    EXPECT_TRUE(apx::app::TableHoldsFirstField(file.string(), "JETLG1"));
    EXPECT_NE(SavedSettings().find("CIVIL_AIRCRAFT, 3, "), std::string::npos);
    EXPECT_EQ(apx::testing::readFile(app.StudyCopy() / "study.csv").find("PISTN1"), std::string::npos);

    // The first available row is taken as the airplane just removed, as the checks after the
    // dialog confirm.
    script.OnDialog([](CDialog& d) {
        fwtest::ClickRow(&d, IDC_AVAILABLE_LIST, 0);
        fwtest::Click(&d, IDC_INCLUDE);
        fwtest::Click(&d, IDOK);
    });
    ASSERT_TRUE(fwtest::SendCommand(ID_SETUP_CIVIL_AIRPLANES));
    // The data command comes as a posted event; flushing the queue delivers it before the log is
    // compared, giving one command for each of the two OKs.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(g_dataCommands, (std::vector<UINT>{ID_CIVIL_AIRPLANE_DATA, ID_CIVIL_AIRPLANE_DATA}))
        << "Airplane Data shown after each OK";
    EXPECT_TRUE(table->HasKey(kPiston));
    EXPECT_TRUE(InList(kPiston, apx::app::kListCivil));
    ASSERT_TRUE(table->OnSaveDocument(file.c_str()));
    EXPECT_TRUE(apx::app::TableHoldsFirstField(file.string(), "PISTN1"));
    EXPECT_NE(SavedSettings().find("PISTN1"), std::string::npos);
}

TEST_F(StudyAircraft, ASubstitutionWhoseMemberCannotBeCopiedIsLeftOut) {
    ASSERT_NE(StudyTable(apx::app::kListCivil), nullptr);
    ASSERT_NE(StudyTable(apx::app::kListSubstitutions), nullptr);
    int opened = 0;
    // Both system tables are opened, the civil one holding the airplanes the substitutions'
    // members are copied from; opened is written through the reference.
    ASSERT_NE(apx::app::OpenSystemAircraftDoc(apx::app::kListCivil, opened), nullptr);
    auto* system = dynamic_cast<CAPXDoc*>(apx::app::OpenSystemAircraftDoc(apx::app::kListSubstitutions, opened));
    ASSERT_NE(system, nullptr);
    // Two more system substitutions made from SUBJT1: one of PISTN1 (taken out of the
    // study first), one of an airplane the system data lacks.
    fs::remove(app.StudyCopy() / "CASE1" / "ops_flt.dbf");  // the airplane's operations
    // With PISTN1 out of the study, adding SUBOK1 has to copy its member airplane back.
    ASSERT_EQ(study->RemoveAircraftRecords({kPiston}, apx::app::kListCivil), 1);
    CAPXDoc::Records made;
    for (const auto& [id, member] : {std::pair{"SUBOK1      ", "PISTN1      "}, std::pair{"SUBBAD      ", "NOSUCH      "}}) {
        // Each row starts as a copy of SUBJT1, then takes its own key and a first member.
        auto* row = dynamic_cast<apx::aircraft::CTAcftSub*>(system->NewRecord(apx::core::kRecordUserData, FALSE));
        ASSERT_NE(row, nullptr);
        row->SetFromRecord(system->FindRecord("SUBJT1      "));
        row->SetKey(id, false);
        row->equivalents[0].id = member;
        made.push_back(row);
    }
    system->InsertRecords(nullptr, made, FALSE, nullptr);
    for (auto* record : made) delete record;

    // Entries come bare or as list rows with a description; the count is of substitutions added,
    // so SUBBAD, whose member the system lacks, adds none.
    EXPECT_EQ(study->AddSubstitutionsToStudy({"SUBBAD      ", "SUBOK1      \tdescription\t"}), 1);
    EXPECT_TRUE(InList("SUBOK1      ", apx::app::kListSubstitutions));
    EXPECT_FALSE(InList("SUBBAD      ", apx::app::kListSubstitutions));
    EXPECT_TRUE(InList(kPiston, apx::app::kListCivil)) << "the member airplane came along";
}

}  // namespace

namespace {

TEST_F(StudyAircraft, RemoveMissingAircraftAsksForAllButCivilAndNoKeepsTheList) {
    CAPXDoc* helicopters = StudyTable(apx::app::kListHelicopters);
    CAPXDoc* civil = StudyTable(apx::app::kListCivil);
    ASSERT_NE(helicopters, nullptr);
    ASSERT_NE(civil, nullptr);
    // Neither identifier is in the system helicopter data, so both count as missing.
    for (const char* id : {"HELOX1      ", "HELOX2      "}) study->AddAircraft(id, apx::app::kListHelicopters);

    // One question per missing helicopter: Yes for the first, No for the second; a single No keeps
    // every identifier and makes the call return false.
    script.Answer(IDYES).Answer(IDNO);
    EXPECT_FALSE(study->RemoveMissingAircraft(helicopters));
    ASSERT_EQ(script.Texts().size(), 2u);
    EXPECT_EQ(script.Texts()[0], "Data error.|There is no Helicopter for this record.- HELOX1      \n"
                                 "Do you want to continue input? \nIf 'yes', the record will be deleted.");
    EXPECT_TRUE(InList("HELOX1      ", apx::app::kListHelicopters)) << "No keeps also those answered Yes";
    EXPECT_TRUE(InList("HELOX2      ", apx::app::kListHelicopters));

    script.Answer(IDYES).Answer(IDYES);
    EXPECT_TRUE(study->RemoveMissingAircraft(helicopters));
    EXPECT_FALSE(InList("HELOX1      ", apx::app::kListHelicopters));
    EXPECT_FALSE(InList("HELOX2      ", apx::app::kListHelicopters));
    // HELO01 is in the system data, so it stays without being asked about.
    EXPECT_TRUE(InList("HELO01      ", apx::app::kListHelicopters));

    study->AddAircraft("NOSUCH      ", apx::app::kListCivil);
    const size_t asked = script.Texts().size();
    // A civil identifier missing from the civil data is moved to the military list instead of
    // being asked about.
    EXPECT_TRUE(study->RemoveMissingAircraft(civil));
    EXPECT_EQ(script.Texts().size(), asked) << "a civil identifier moves without a question";
    EXPECT_FALSE(InList("NOSUCH      ", apx::app::kListCivil));
    EXPECT_TRUE(InList("NOSUCH      ", apx::app::kListMilitary));
}

}  // namespace

namespace {

TEST_F(StudyAircraft, CopiedAirplanesSaveAndReloadTheOpenTablesOfTheirStandardRecords) {
    CAPXDoc* civil = StudyTable(apx::app::kListCivil);
    ASSERT_NE(civil, nullptr);
    fs::remove(app.StudyCopy() / "CASE1" / "ops_flt.dbf");  // the airplane's operations
    ASSERT_EQ(study->RemoveAircraftRecords({kPiston}, apx::app::kListCivil), 1);
    int opened = 0;
    ASSERT_NE(apx::app::OpenSystemAircraftDoc(apx::app::kListCivil, opened), nullptr);
    auto* profiles = dynamic_cast<CAPXDoc*>(app.MainFrame()->OpenTableDocument(IDR_CIVIL_PROFILE_IDENTIFIERS, nullptr, TRUE));
    ASSERT_NE(profiles, nullptr);
    POSITION pos = profiles->GetFirstViewPosition();
    auto* form = dynamic_cast<CAPXFormView*>(profiles->GetNextView(pos));
    ASSERT_NE(form, nullptr);
    auto& shown = form->GetDlgItemAs<CListBox>(CAPXFormView::kRecordList);
    const int before = shown.GetCount();

    // A row the form was not told of, not yet saved.
    std::unique_ptr<apx::core::CTDbfObj> row(profiles->NewRecord(apx::core::kRecordUserData, TRUE));
    // The profile table makes profile records, so the static cast holds here.
    auto* own = static_cast<apx::profiles::CTProfile*>(row.get());
    own->SetAircraft("JETLG1");
    own->profileId = "OWN";
    own->Normalize(true);
    // AddRecord marks the table modified but does not refresh the form, so the shown count stays.
    ASSERT_EQ(profiles->AddRecord(nullptr, row.get(), FALSE, FALSE), 0u);
    ASSERT_TRUE(profiles->IsModified());
    ASSERT_EQ(shown.GetCount(), before);

    // Copying the airplane saves the open tables of its standard records, the unsaved row
    // included, then reloads their forms, so the row appears on disk and in the list.
    ASSERT_EQ(study->CopySystemAircraftToStudy({kPiston}), 1);
    EXPECT_FALSE(profiles->IsModified()) << "saved";
    EXPECT_TRUE(apx::app::TableHoldsFirstField((app.StudyCopy() / "profile.dbf").string(), "JETLG1"));
    EXPECT_EQ(shown.GetCount(), before + 1) << "the form reloaded";

    // PISTN1 is now in the study, so a second copy adds nothing.
    ASSERT_EQ(study->CopySystemAircraftToStudy({kPiston}), 0);
}

}  // namespace
