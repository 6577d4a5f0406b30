#pragma once
// The helicopter tests' study: the demo study (standard helicopters HELO01 and HELO02 with
// the noise identifiers HELO01 and HELO02 and the directivity identifiers DIRH01 and DIRH02)
// and helpers to reach the helicopter documents, their forms and their rows.
#include <string>
#include <vector>

#include "aircraft_test_support.h"
#include "apx/aircraft/helo_doc.h"
#include "apx/app/views/apx_form_view.h"
#include "apx/noise/helo_noise_docs.h"

namespace aircrafttest {

class HeloStudy : public AircraftStudy {
protected:
    using Strings = std::vector<std::string>;

    template <class Doc>
    Doc* Open(const char* table) {
        return dynamic_cast<Doc*>(apx::app::DocumentLists::Current()->OpenDocWithParents((study_ / table).string()));
    }
    CHeloDoc* Helicopters() { return Open<CHeloDoc>("helicopter.dbf"); }
    CHNoiseGroupDoc* NoiseIds() { return Open<CHNoiseGroupDoc>("helo_nois_grp.dbf"); }
    CHNoiseDoc* NpdCurves() { return Open<CHNoiseDoc>("npd_helo.dbf"); }
    CDirectivGroupDoc* DirectivityIds() { return Open<CDirectivGroupDoc>("direct_grp.dbf"); }
    CDirectivDoc* Directivity() { return Open<CDirectivDoc>("directivity.dbf"); }

    // The form the menu command opens on the document.
    template <class Form>
    Form* OpenByMenu(UINT command, CStaticDoc* doc) {
        return FormByMenu<Form>(command, [doc] { return doc; });
    }
    static Strings Rows(CWnd* form);
    // The number of rows of an identifier (its first 12 characters) in a keyed-row document.
    static int RowsOf(CStaticDoc& doc, const char* id, int letters);
    // Whether the form's update handler enables the command.
    static bool IsEnabled(CWnd* form, UINT command);
};

}  // namespace aircrafttest
