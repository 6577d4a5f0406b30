/*
 * Registers the aircraft documents, forms and thrust calculator by runtime class, so templates and
 * relations can find them by name. It also hands the study layer a factory that builds the text
 * record of each aircraft list. NewListRecord maps the civil, substitution, helicopter and
 * military list numbers to a newly allocated record flagged as user data. The record maker is
 * installed first; the classes then go in as two batches, the main aircraft tables and their
 * forms, then the coefficient tables, their forms and the calculator.
 */
#include "apx/aircraft/aircraft_classes.h"

#include "apx/aircraft/acft_doc.h"
#include "apx/aircraft/acft_record.h"
#include "apx/aircraft/acft_form.h"
#include "apx/aircraft/acft_sub_doc.h"
#include "apx/aircraft/acft_sub_form.h"
#include "apx/aircraft/acft_sub_record.h"
#include "apx/aircraft/coefficient_docs.h"
#include "apx/aircraft/coefficient_forms.h"
#include "apx/aircraft/helo_doc.h"
#include "apx/aircraft/helo_form.h"
#include "apx/aircraft/helo_record.h"
#include "apx/aircraft/mil_acft_doc.h"
#include "apx/aircraft/mil_acft_form.h"
#include "apx/aircraft/mil_acft_record.h"
#include "apx/aircraft/study_aircraft_doc.h"
#include "apx/aircraft/thrust_calculator.h"
#include "apx/app/study/study_services.h"
#include "apx/app/study/study_settings.h"

namespace apx::aircraft {

namespace {

// The empty text record of a study aircraft list's table.
core::CTDbfObj* NewListRecord(int list) {
    // Each record is built with bDefaults false, so the list's record starts without default
    // values and carries only the user-data flag.
    switch (list) {
    case app::kListCivil: return new CTAcft(core::kRecordUserData, false);
    case app::kListSubstitutions: return new CTAcftSub(core::kRecordUserData, false);
    case app::kListHelicopters: return new CTHelo(core::kRecordUserData, false);
    case app::kListMilitary: return new CTMilAcft(core::kRecordUserData, false);
    // Any other list number gets null rather than a record of another table; the caller must test
    // for it.
    default: return nullptr;
    }
}

}  // namespace

void RegisterAircraftClasses() {
    app::SetAircraftTextRecordMaker(NewListRecord);
    // Every class named here must be declared dynamic or dyncreate in its own file, or
    // RUNTIME_CLASS will not compile.
    AfxRegisterClasses({RUNTIME_CLASS(CStudyAircraftDoc), RUNTIME_CLASS(CAcftDoc), RUNTIME_CLASS(CAcftForm),
                        RUNTIME_CLASS(CHeloDoc), RUNTIME_CLASS(CHeloForm), RUNTIME_CLASS(CMilAcftDoc),
                        RUNTIME_CLASS(CMilAcftForm), RUNTIME_CLASS(CAcftSubDoc),
                        RUNTIME_CLASS(CAcftSubForm)});
    AfxRegisterClasses({RUNTIME_CLASS(CAirplaneCoefficientDoc), RUNTIME_CLASS(CAirplaneRowsForm),
                        RUNTIME_CLASS(CJetThrustDoc), RUNTIME_CLASS(CJetThrustGeneralDoc), RUNTIME_CLASS(CPropThrustDoc),
                        RUNTIME_CLASS(CFlapDoc), RUNTIME_CLASS(CJetThrustForm), RUNTIME_CLASS(CJetThrustGeneralForm),
                        RUNTIME_CLASS(CPropThrustForm), RUNTIME_CLASS(CFlapForm), RUNTIME_CLASS(CThrustCalculator)});
}

}  // namespace apx::aircraft
