#pragma once
// The options sheet of a conversion log, as the log document reads it: whether to run the
// conversion, whether to import its results into the open study (possible only when a
// study was open as the sheet was made) and the directory given on its input page, where
// the results and the log are written. The sheets of the conversions fill it in.
#include <cstdint>

#include "apx/core/text/path_name.h"
#include "platform/base/afxtypes.h"

class CPSheetProcOrImport {
public:
    virtual ~CPSheetProcOrImport() = default;

    // Shows the sheet modally: IDOK when it was closed with OK.
    virtual std::intptr_t DoModal() = 0;
    // The directory given on the input page.
    virtual const apx::core::CPathName& GetInputDirectory() const = 0;

    // Whether the import may follow and is asked for.
    BOOL ImportRequested() const { return m_bStudyOpen && m_bImport; }

    BOOL m_bProcess = TRUE;
    BOOL m_bImport = FALSE;
    BOOL m_bStudyOpen = FALSE;
};
