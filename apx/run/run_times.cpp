// Run date and duration of a scenario row.
#include <cstdio>
#include <memory>

#include "apx/app/frame/main_frame.h"
#include "apx/cases/case_fields.h"
#include "apx/cases/scenario_doc.h"
#include "apx/cases/scenario_records.h"
#include "apx/core/tables/dbf_record.h"
#include "apx/core/text/error_report.h"
#include "apx/core/text/general_helpers.h"
#include "apx/run/run_manager.h"
#include "apx/run/run_status_dlgs.h"
#include "platform/qt/winapp.h"

namespace apx::run {

namespace {
void LogLine(const char* first, const char* second) { core::WriteErrorLogLine(first, second); }
}  // namespace

// An `end` of zero leaves `out` as it was; `end` is otherwise not read, and the text is what
// core::FormatDateTime writes when given a null second argument. Any failure logs, shows a box,
// empties `out` and rethrows, so the caller never keeps a partial date.
void RunManager::FormatRunDate(std::int64_t end, CString& out) {
    if (end == 0) return;
    try {
        CString now;
        if (!core::FormatDateTime(now, nullptr)) core::ThrowSoftwareError(7);
        out = now;
    } catch (const core::CSoftwareException&) {
        // The error text may be null; an empty string stands in for it in the log.
        const char* kind = core::GetSoftwareErrorText();
        LogLine(kind != nullptr ? kind : "", "Could not get run date from status file ");
        AfxMessageBox("Could not get run date from status file ");
        out.Empty();
        throw;
    }
}

// Either time at zero leaves `out` unchanged. Example: start 1000 and end 4661 pass 3661 seconds
// to FormatRunDuration; a start after the end shows a box and throws, and the throw is logged here
// before it is rethrown.
void RunManager::GetRunDuration(std::int64_t start, std::int64_t end, CString& out) {
    if (start == 0 || end == 0) return;
    try {
        if (start > end) {
            AfxMessageBox("Software error: start time is later than finish time ");
            core::ThrowSoftwareError(7);
        }
        FormatRunDuration(end - start, out);
    } catch (const core::CSoftwareException&) {
        LogLine("GetRunDuration", " Could not calculate run duration ");
        throw;
    }
}

void RunManager::FormatRunDuration(long long seconds, CString& out) {
    try {
        const long long hours = seconds / 3600;
        // The 9999-hour cap keeps the hours within the four places of the format, so the text has
        // a fixed width.
        if (hours > 9999) {
            AfxMessageBox("Software error: the run lasted 10000 hours or more ");
            core::ThrowSoftwareError(4);
        }
        // Worked example: 3661 seconds gives hours 1, minutes 61 - 60 = 1 and seconds 1, printed
        // as " 001:01:01".
        char text[48];
        // At least three digits of hours in four places, as "%04.3d" prints them.
        std::snprintf(text, sizeof text, "%4.3lld:%.2lld:%.2lld", hours, seconds / 60 - 60 * hours, seconds % 60);
        out = text;
    } catch (const core::CSoftwareException&) {
        LogLine("FormatRunDuration", " Could not format run duration ");
        throw;
    }
}

void RunManager::SaveRunDateAndDuration(const CString& scenario, const CString& date, const CString& duration) {
    try {
        // A missing scenario document, a scenario not in it, or a nonzero UpdateRecord result all
        // end in the same box and exception, logged under the padded scenario id.
        auto* doc = dynamic_cast<::CScenarioDoc*>(cases::FindOrOpenStudyTable(cases::kScenarioTemplate));
        const core::CDbfObj* stored = doc != nullptr ? FindScenario(*doc, scenario) : nullptr;
        bool saved = false;
        if (stored != nullptr) {
            // The record is rebuilt from the stored one so that only the last-run and duration
            // texts change; the unique_ptr frees it on every path, throws included.
            auto text = std::make_unique<cases::CTScenario>(core::kRecordUserData, false);
            text->SetFromRecord(stored);
            text->texts[cases::kScenLastRun] = date;
            text->texts[cases::kScenDuration] = duration;
            text->Normalize(true);
            saved = doc->UpdateRecord(nullptr, text.get(), TRUE, TRUE) == 0;
        }
        if (!saved) {
            AfxMessageBox("Could not save Run Date and Duration to scenario document");
            core::ThrowSoftwareError(5);
        }
    } catch (const core::CSoftwareException&) {
        LogLine(PaddedId(scenario).GetString(), " Could not update scenario document ");
        throw;
    }
}

}  // namespace apx::run

// Progress of a computation running inside the program: the status window handles what
// waits for it; -1 once the run was aborted, else 0. No job is registered to report
// progress to.
extern "C" int NoiseCalculationStatus(int) {
    // Without a status window nothing is pumped and the computation goes on (0).
    CRStsDlg* status = CRStsDlg::Current();
    return status != nullptr && status->PumpMessages() != 0 ? -1 : 0;
}
