#pragma once
// The operation form tests' study: the aircraft tests' study, with the case tables opened
// as documents and the Operations menu's forms opened on the study's only case.
#include <filesystem>
#include <string>

#include "apx/aircraft/tests/aircraft_test_support.h"
#include "apx/app/doc_lists.h"
#include "apx/operations/tests/ops_test_support.h"
#include "apx/res/ids.h"
#include "platform/qt/dialog.h"
#include "platform/qt/testing/fwtest.h"

namespace opstest {

class OpsStudy : public aircrafttest::AircraftStudy {
protected:
    // A table of CASE1 as a document of the study's list.
    template <class Doc>
    Doc* OpenCaseDoc(const char* table) {
        return dynamic_cast<Doc*>(
            app.App().OpenDocumentByFileName(apx::app::kListStudy, table, "CASE1"));
    }
    // A menu command of a case table, the case choice answered with the only case.
    bool SendCaseCommand(UINT command) {
        script.OnDialog([](CDialog& d) {
            fwtest::ClickRow(&d, IDC_SELECT_LIST, 0);
            fwtest::Click(&d, IDOK);
        });
        return fwtest::SendCommand(command);
    }
    // The form a case command opens; null when the command fails or no document of
    // `docClass` shows a form of `formClass`.
    CView* OpenByCommand(UINT command, const CRuntimeClass* docClass,
                         const CRuntimeClass* formClass) {
        if (!SendCaseCommand(command)) return nullptr;
        auto* doc = dynamic_cast<CStaticDoc*>(
            apx::app::DocumentLists::Current()->FindOpenDocument(docClass, apx::app::kListStudy));
        return doc != nullptr ? doc->GetViewOfClass(formClass) : nullptr;
    }
    // `flight O` on the study computes the operations it computes on a pristine copy of the
    // demo, and those name `aircraft`.
    void ExpectFlightAsOnTheDemo(const char* aircraft) {
        const std::filesystem::path pristine = app.CopyDemo("pristine");
        ASSERT_EQ(RunFlightO(pristine), 0);
        ASSERT_EQ(RunFlightO(study_), 0);
        const std::string expected = Dump(pristine / "CASE1" / "ops_calc.dbf");
        EXPECT_NE(expected.find(aircraft), std::string::npos) << expected;
        EXPECT_EQ(Dump(study_ / "CASE1" / "ops_calc.dbf"), expected);
    }
    template <class Doc, class Form>
    Form* OpenCaseForm(UINT command) {
        return dynamic_cast<Form*>(
            OpenByCommand(command, Doc::GetThisClass(), Form::GetThisClass()));
    }
};

// Types the day, evening and night texts into the form's period edits and commits the row,
// as a user ends an entry.
template <class Form>
void CommitPeriods(Form* form, const char* day, const char* evening, const char* night) {
    fwtest::Type(form, Form::kDayEdit, day);
    fwtest::Type(form, Form::kEveningEdit, evening);
    fwtest::Type(form, Form::kNightEdit, night);
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
}

// The study of one case table: its file, its document and the form its menu command opens.
template <class Doc, class Form, const char* kTable, UINT kCommand>
class CaseTableStudy : public OpsStudy {
protected:
    std::filesystem::path Table() const { return study_ / "CASE1" / kTable; }
    Doc* OpenDoc() { return OpenCaseDoc<Doc>(kTable); }
    Form* OpenForm() { return OpenCaseForm<Doc, Form>(kCommand); }
};

}  // namespace opstest
