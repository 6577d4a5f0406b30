/*
 * Forwards to the shared engine writer with CR-LF line ends; a null path gives 0.
 */
#include "apx/app/frame/flight_path_report.h"

#include "engines/common/flight_pth_report.h"

int FlightPathReport(const char* path, BOOL full) {
    if (path == nullptr) return 0;
    return apx::engines::writeFlightPthReport(path, full != FALSE, apx::engines::PthReportLineEnd::CrLf);
}
