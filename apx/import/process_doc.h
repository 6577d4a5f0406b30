#pragma once
// The log of a process and its window.
// - CProcessDoc runs a conversion under a log: it shows the options sheet, makes the
//   process and, when asked, the import of its results into the open study, runs one after
//   the other, keeps their log lines as its text, passes lines and status to its views and
//   writes the log file (the fourth part of its template string, in the directory of the
//   sheet's input page). Each log line ends in a line break, in the text and in the views.
//   A process is recognised by its name: lines and status of any other are dropped.
// - CProcEditView shows the log read-only; the frame title ends in the state of the run
//   (" - Processing", " - Completed", " - Failed", " - Aborted", " - Importing").
#include <memory>
#include <string>

#include "apx/app/text_doc.h"
#include "apx/import/proc_import_sheet.h"
#include "apx/import/process_line.h"

class CProcessBase;

class CProcEditView : public CEditViewRO {
    DECLARE_DYNCREATE(CProcEditView)
public:
    using CEditViewRO::OnUpdate;
    // A state id replaces the title's state; Edit Clear empties the view; other ids do
    // nothing.
    void OnUpdate(UINT id, void* param) override;

private:
    void SetTitleSuffix(const char* suffix);
};

class CProcessDoc : public CTextDoc, public apx::import::ProcessLineSink {
    DECLARE_DYNAMIC(CProcessDoc)
public:
    CProcessDoc();
    ~CProcessDoc() override;

    // Only the state ids and Edit Clear reach the log views.
    virtual void NotifyViews(UINT id, void* param);
    virtual void AppendToViews(const apx::core::CStringEx& text);
    // One run: the options asked first when wanted, the log emptied, the process and the
    // import run, the title's state set and the log written. TRUE when all succeeded.
    virtual BOOL Execute(BOOL askOptions);
    // Shows the sheet (made on first use): TRUE after OK with something to do.
    virtual BOOL GetOptions();
    virtual CPSheetProcOrImport* CreateOptionsSheet() = 0;
    virtual CProcessBase* CreateProcess() = 0;
    // The study import of the main process's files; null when it is not asked for or
    // cannot be made.
    virtual CProcessBase* CreateImportProcess();
    virtual BOOL RunProcess();
    virtual BOOL RunImport();
    // What a process reports; a sender that is neither of the document's processes is
    // ignored.
    virtual void OnProcessStatus(CProcessBase* from, UINT id, void* param);
    virtual void OnProcessLine(CProcessBase* from, const apx::core::CStringEx& text);
    // The same for a sender known by its name (steps that log for a process).
    void OnProcessLine(const apx::core::CStringEx& from, const apx::core::CStringEx& text) override;

    // The window comes up, the options are asked (Cancel: no document) and the run starts.
    BOOL OnNewDocument() override;
    // Null: the own path, written only when modified. The text is written whole with CR LF
    // line ends; another target is written whatever the flag and stays another file.
    BOOL OnSaveDocument(const char* path) override;

    // The first `from` in the log's text becomes `to` (a file the log names that moved, say),
    // and the views show the text again.
    void ReplaceFirst(const std::string& from, const std::string& to);

    // A process that the caller owns becomes the main process (null: none). The document
    // never deletes it; the caller clears it before the process ends.
    void SetProcess(CProcessBase* process);
    CProcessBase* GetProcess() const { return m_pProcess; }
    CProcessBase* GetImportProcess() const { return m_pImportProcess.get(); }
    CPSheetProcOrImport* GetOptionsSheet() const { return m_pSheet.get(); }

    // The study import process (name, input directory), made by the family that brings it.
    using StudyImportMaker = CProcessBase* (*)(const apx::core::CStringEx& name,
                                               const apx::core::CPathName& input);
    static void SetStudyImportMaker(StudyImportMaker maker);

protected:
    // The log's opening line: the title, the options sheet's input file in brackets, a
    // full stop.
    void AppendOpeningLine(const char* title);
    // An options sheet's file filter: the type's text, then all files.
    static std::string FileFilter(UINT typeId);
    // Whether the program has a study open (the sheets offer its folder).
    static bool IsStudyOpen();

    // Empties the views and the contents; with the text kept, writes the opening text
    // again and shows it line by line.
    void RefreshFromText();

    std::unique_ptr<CPSheetProcOrImport> m_pSheet;
    BOOL m_bKeepText = TRUE;

private:
    // Every line of the text to the views.
    void ShowTextInViews();
    // Runs a process linked to this log; a process that failed already only reports.
    BOOL RunLinked(CProcessBase& process);
    bool IsOwnProcess(const CProcessBase* from) const;
    bool IsOwnProcessName(const char* name) const;
    bool IsOwnPath(const char* target) const;

    CProcessBase* m_pProcess = nullptr;
    // The main process when the document made it.
    std::unique_ptr<CProcessBase> m_pOwnedProcess;
    std::unique_ptr<CProcessBase> m_pImportProcess;
};
