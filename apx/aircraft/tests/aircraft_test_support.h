#pragma once
// The aircraft tests' study: apx started offscreen on a copy of the demo study (civil
// airplanes JETLG1, JETSM1, TPROP1 and PISTN1 from the system data, substitution SUBJT1),
// optionally with tables of the study written first, and helpers to reach the civil
// airplane and noise identifier documents, their forms and their records.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apx/aircraft/acft_doc.h"
#include "apx/aircraft/acft_record.h"
#include "apx/app/frame/main_frame.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/testing/app_driver.h"
#include "apx/noise/noise_group_doc.h"
#include "apx/noise/noise_group_record.h"
#include "engines/flight/global.h"
#include "engines/flight/study.h"
#include "platform/qt/combobox.h"
#include "platform/qt/testing/fwtest.h"

namespace aircrafttest {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// The commands of the helicopter and military menus, which the resources do not name; each
// list runs on from its first.
enum : UINT {
    kHelicopterData = 33058,
    kHelicopterNpd,
    kDirectivity,
    kHelicopterProfiles,
    kHelicopterSteps
};
enum : UINT { kMilitaryAirplaneData = 33067, kMilNoiseIds, kMilNpdData, kMilNoiseGraph };
enum : UINT { kMilitaryGraphs = 33076, kHeloGraphs };
enum : UINT { kHelicopterNoiseIds = 33090, kDirectivityIds };

// The rows of a form's record list, trailing blanks cut.
std::vector<std::string> RecordRows(CWnd* form);

// The 14 fields of aircraft.dbf as the table holds them (key first).
struct AirplaneRow {
    std::string id, description = "Own jet";
    char weight = 'L', owner = 'C', engine = 'J', stage = '3';
    std::string noise = "NJLG1";
    char engines = '2', restoration = 'N';
    std::string mgtw = "100000", mglw = "90000", stop = "5000";
    char coefficients = 'J';
    std::string thrust = "20000";
};

class AircraftStudy : public ::testing::Test {
protected:
    // Copies the demo study; the test may then write tables into it before Start().
    void CopyStudy();
    void Start();
    // Before Start(): a program folder of links to the build's whose loose sys_data
    // profile.dbf lacks the profiles of `airplane`, `op` and `stage`, which the archive (the
    // tables the program shows) holds. The data folder holds no table yet, as on a first start.
    void UseLooseProfilesWithout(const char* airplane, char op, const char* stage);
    void StartStudy() {
        CopyStudy();
        Start();
    }
    // Writes aircraft.dbf (or the military table) of these rows (the study's own airplanes)
    // into the copy.
    void WriteAirplanes(const std::vector<AirplaneRow>& rows, const char* table = "aircraft.dbf");
    // Writes a table whose first field is the 12-character airplane identifier.
    void WriteDependant(const std::string& name, const std::vector<std::string>& airplanes);
    // Sets the civil or military list of study.csv.
    void SetCivilList(const std::vector<std::string>& ids) {
        SetAircraftList("CIVIL_AIRCRAFT", ids);
    }
    void SetMilitaryList(const std::vector<std::string>& ids) {
        SetAircraftList("MILITARY_AIRCRAFT", ids);
    }
    void SetAircraftList(const std::string& name, const std::vector<std::string>& ids);

    // The view of class Form a menu command shows on the document `find` gives after the
    // command (null when the command fails or either is missing).
    template <class Form, class Find>
    static Form* FormByMenu(UINT command, Find find) {
        if (!fwtest::SendCommand(command)) return nullptr;
        auto* doc = dynamic_cast<CStaticDoc*>(find());
        return doc != nullptr ? dynamic_cast<Form*>(doc->GetViewOfClass(Form::GetThisClass()))
                              : nullptr;
    }
    template <class Form>
    Form* OpenForm(unsigned templateId) {
        CStaticDoc* doc = app.MainFrame()->OpenTableDocument(templateId, nullptr, TRUE);
        if (doc == nullptr) return nullptr;
        POSITION pos = doc->GetFirstViewPosition();
        return pos != nullptr ? dynamic_cast<Form*>(doc->GetNextView(pos)) : nullptr;
    }
    CAcftDoc* Airplanes();
    CNoiseGroupDoc* NoiseGroups();
    // The stored record of `key` as a text record linked to it.
    template <class T>
    std::unique_ptr<T> Stored(CStaticDoc& doc, const char* key) {
        std::vector<std::unique_ptr<apx::core::CTDbfObj>> out;
        CString padded = key;
        while (padded.GetLength() < 12) padded += " ";
        if (!doc.GetRecords(nullptr, out, padded) || out.size() != 1) return nullptr;
        return std::unique_ptr<T>(dynamic_cast<T*>(out[0].release()));
    }
    // Pastes a copy of `key` under `newKey` as the copy-as dialog would: 0 or the result.
    unsigned CopyAs(CAPXDoc& doc, CView* view, const char* key, const char* newKey);
    // A new user airplane (civil, or of another family R) of the identifier, description and
    // noise identifier, and of the static thrust when given; the rest the record's defaults.
    template <class R = apx::aircraft::CTAcft>
    static R NewAirplane(const char* id, const char* description, const char* noiseId,
                         const char* staticThrust = nullptr) {
        R airplane(apx::core::kRecordUserData | apx::core::kRecordNew, false);
        airplane.SetId(id);
        airplane.description = description;
        airplane.noiseId = noiseId;
        if (staticThrust != nullptr) airplane.staticThrust = staticThrust;
        airplane.Normalize(true);
        return airplane;
    }
    // Adds a new user noise identifier to the document: 0 or the refusal.
    static unsigned AddNoiseGroup(CAPXDoc& groups, const char* id, char thrust, char model, int app,
                                  int dep, int afb);
    // A form's combo box selection text, whether a control is enabled, and the row of a
    // record list text (-1 when absent).
    static CString Selected(CWnd* form, int id);
    // The text of a form's control.
    static CString Text(CWnd* form, int id) {
        CString text;
        form->GetDlgItemText(id, text);
        return text;
    }
    // Types a new airplane into the civil or military airplane form: its identifier,
    // description, noise identifier, weights, landing distance and static thrust.
    static void TypeAirplane(CWnd* form, const AirplaneRow& row);
    static bool Enabled(CWnd* form, int id) {
        return form->GetDlgItem(id)->IsWindowEnabled() != FALSE;
    }
    static int RowOf(CWnd* form, const char* text);
    // The entries of a combo box (of a form's), in order.
    static Strings ComboItems(CComboBox& combo);
    static Strings ComboItems(CWnd* form, int id) {
        return ComboItems(form->GetDlgItemAs<CComboBox>(id));
    }
    // The number of NPD curves of a noise identifier in a curve document of either family.
    static int CountOf(CStaticDoc& doc, const char* id);
    // Deleting a record other tables use is refused with `message` under "Input error"; the
    // document keeps `key`.
    void ExpectDeleteRefused(CAPXDoc& doc, apx::core::CTDbfObj& used, const char* message,
                             const char* key);
    // Opening a table failed with `message` and "File read error".
    void ExpectFileReadError(const std::string& message) const;
    bool SawMessage(const std::string& part) const;
    // Whether a box showed exactly `text` under a caption beginning with `caption`.
    bool SawMessageUnder(const std::string& text, const std::string& caption) const;
    std::string Messages() const { return ::testing::PrintToString(script.Texts()); }
    std::filesystem::path Study(const std::string& name) const { return study_ / name; }
    // The output of the build's dbftool on a table.
    static std::string Dump(const std::filesystem::path& table);
    CStudyDoc* StudyDoc() { return app.App().GetOpenStudy(); }
    // flight's study set up on the copy as `flight O` sets it up, its console kept quiet;
    // then `read` (flight's readers), and flight's end. Whether the set-up succeeded.
    bool ReadForFlight(const std::function<void(apx::flight::Global&, apx::flight::Study&)>& read);

    fwtest::Script script;  // before the application: it answers every box and dialog
    apptest::AppDriver app;
    std::filesystem::path study_;
};

}  // namespace aircrafttest
