/*
 * Carries one conversion's versions, the caller's study settings and a pointer to the
 * current-study pointer, for the conversion's log process.
 */
#include "apx/conversion/app/study_convert_process.h"

#include "apx/core/text/general_helpers.h"
#include "apx/res/ids.h"

CStudyConvertProcess::CStudyConvertProcess(const apx::core::CStringEx& name, const apx::core::CPathName& input,
                                           std::int16_t previousVersion, std::int16_t programVersion,
                                           StudyHeader* settings, CStudyDoc* const* currentStudy)
    : CProcessBase(name, input, nullptr),
      m_previousVersion(previousVersion),
      m_programVersion(programVersion),
      m_settings(settings),
      m_currentStudy(currentStudy) {}

BOOL CStudyConvertProcess::Run() {
    // The error box shown when the process is run by itself.
    apx::core::ShowErrorMessage(IDS_UNRECOVERABLE_ERROR, IDS_ERROR, nullptr, nullptr);
    return FALSE;
}
