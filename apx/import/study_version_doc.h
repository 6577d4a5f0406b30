#pragma once
// The log of a study conversion ("Study Conversion", version.txt). The conversion links its
// own process to it and logs through it; the document has no options sheet and no import.
// Running the linked process marks the title with the result and saves the log.
#include "apx/import/process_doc.h"

class CStudyVersionDoc : public CProcessDoc {
    DECLARE_DYNCREATE(CStudyVersionDoc)
public:
    // The framework's, then the log window comes to the front and is filled.
    BOOL OnNewDocument() override;
    // Only refreshes the views from the text; TRUE.
    BOOL Execute(BOOL askOptions) override;
    // Runs the linked process unless there is none or it failed already; the title tells
    // the result and the log is saved whatever it was.
    BOOL RunProcess() override;
    CPSheetProcOrImport* CreateOptionsSheet() override { return nullptr; }
    CProcessBase* CreateProcess() override { return nullptr; }
};
