#pragma once
// The import of a conversion's results into the open study: each file of the conversion's
// output folder (looked up there by its file name) is copied to its place in the study,
// relative to the study folder: a study-level file, or a file of a case subfolder, which is
// created when missing. The user confirms first; the study's files being replaced are kept
// as numbered backups until the import has succeeded.
// - CStudyImportProcess copies the files.
// - CStudyTableImportProcess copies tables that may be open in the program: their documents
//   are closed first and opened again afterwards, the views that were shown come back, and
//   each imported table is logged.
#include <string>

#include "apx/import/process_base.h"

class CStudyImportProcess : public CProcessBase {
public:
    // `name` empty: "Import Study Data". Without an open study both paths are empty.
    CStudyImportProcess(const apx::core::CStringEx& name,
                        const apx::core::CPathName& inputDirectory);

    BOOL Initialize() override;
    void ReportError() override;
    // Asks first; then every study file about to be replaced is moved aside unasked.
    BOOL Prepare(UINT replaceMode) override;
    BOOL Process() override;
    // The confirmation: 0 to go on, 2 for Cancel, IDS_UNRECOVERABLE_ERROR when no study is found.
    virtual UINT ConfirmImport();
    // The text of the confirmation.
    virtual std::string ImportQuestion() const;

protected:
    // The study folder: the open study's, else the output folder when it (or its parent)
    // holds a study; empty when none is found.
    apx::core::CPathName StudyDirectory() const;
    // The file to import of an item: the input folder joined with its file name.
    apx::core::CPathName SourceOf(const ProcessFileItem& item) const;
    // Reports an error in the short form: the phase, a line break and the message (with why a
    // refused table was refused).
    void ReportShortError();
    // The start of Prepare: the step's status and the confirmation; FALSE when it failed.
    BOOL BeginPrepare();
    // The copies, without the step's status: FALSE on the first failure.
    BOOL CopyItems();

private:
    // 0, or the error of a missing source or one that is its own destination.
    UINT CheckSource(const ProcessFileItem& item, apx::core::CPathName& detail) const;
    // Empty for a file that is no table, or a table that holds exactly the records its header
    // counts, has its template's fields and no NUL byte inside a field's text; else why it
    // cannot be imported, naming it.
    static std::string TableDamage(const apx::core::CPathName& source);

    // Why the table of an IDS_TABLE_NOT_IMPORTED failure was refused.
    std::string m_tableDamage;
    // 0, or the error of a destination outside the study or too deep in it; a missing case
    // subfolder is created.
    UINT CheckDestination(const ProcessFileItem& item, const apx::core::CPathName& study,
                          apx::core::CPathName& detail) const;
};

class CStudyTableImportProcess : public CStudyImportProcess {
public:
    CStudyTableImportProcess(const apx::core::CStringEx& name,
                             const apx::core::CPathName& inputDirectory);

    void ReportError() override;
    // Asks, then closes the imported tables' open documents before the files are moved.
    BOOL Prepare(UINT replaceMode) override;
    // Copies, opens every imported table and logs each.
    BOOL Process() override;
    BOOL Run() override;
    // The question names every study table that the import would replace by one of fewer
    // records (or none), with both counts.
    std::string ImportQuestion() const override;
    // Opens the documents of every item (`allItems`) or of those that were open; the views
    // that were shown come back unless the loop stopped at a failure.
    virtual BOOL ReopenDocuments(BOOL allItems, BOOL continueOnError);

private:
    // How the log names an item: the file, or the case folder, a backslash and the file.
    static std::string ShownName(const ProcessFileItem& item);
    // Closes the documents of the items that were open; on a failure those closed are
    // opened again.
    BOOL CloseOpenDocuments();
    void CloseImportedDocuments();
};
