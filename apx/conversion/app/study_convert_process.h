#pragma once
// The process of a study conversion: the sender of the conversion's log lines, living for
// one conversion and linked with the log document only while it runs. The conversion is
// never run as a process of its own.
#include <cstdint>

#include "apx/import/process_base.h"

class CStudyDoc;
class StudyHeader;

class CStudyConvertProcess : public CProcessBase {
public:
    CStudyConvertProcess(const apx::core::CStringEx& name, const apx::core::CPathName& input,
                         std::int16_t previousVersion, std::int16_t programVersion, StudyHeader* settings,
                         CStudyDoc* const* currentStudy);

    // The conversion runs through the driver: a run of its own fails, touching no file.
    BOOL Run() override;
    BOOL Process() override { return FALSE; }

    std::int16_t GetPreviousVersion() const { return m_previousVersion; }
    std::int16_t GetProgramVersion() const { return m_programVersion; }
    // The settings of the study being opened, the caller's.
    StudyHeader* GetStudySettings() const { return m_settings; }

private:
    std::int16_t m_previousVersion;
    std::int16_t m_programVersion;
    StudyHeader* m_settings;
    CStudyDoc* const* m_currentStudy;
};
