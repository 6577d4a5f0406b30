#pragma once
// The document templates of apx: one per kind of document, registered at start-up in a
// fixed order (the framework asks them in that order which one opens a path), each with
// its template string (title, document name, file-new name, table file, extension) and,
// for the first template of each table, the table's relation record.
#include <array>
#include <string>
#include <vector>

#include "apx/app/doc_relations.h"
#include "platform/qt/docview.h"

class CWinApp;
class CMenu;

// The template of the output graphics: answers its table file name.
class CMultiDocTemplateEx : public CMultiDocTemplate {
    DECLARE_DYNAMIC(CMultiDocTemplateEx)
public:
    using CMultiDocTemplate::CMultiDocTemplate;
    // out = the table file name (part 3); FALSE when there is none.
    BOOL GetFileName(CString& out) const;
};

// Matches a path by its file name alone.
class CMDTName : public CMultiDocTemplateEx {
    DECLARE_DYNAMIC(CMDTName)
public:
    using CMultiDocTemplateEx::CMultiDocTemplateEx;
    Confidence MatchDocType(const char* path, CDocument*& match) override;
};

// Opens documents without any frame or view; windows come later, on request.
class CMDTNoView : public CMDTName {
    DECLARE_DYNAMIC(CMDTNoView)
public:
    using CMDTName::CMDTName;
    CDocument* OpenDocumentFile(const char* path, BOOL makeVisible = TRUE) override;
};

namespace apx::app {

enum class TemplateKind { NoView, Name, Ex };
enum class MenuKind { Study, InputGraphics, OutputGraphics, Frame };

// One row of the template table; classes by name.
struct DocTemplateRow {
    unsigned id;
    TemplateKind kind;
    const char* docClass;
    const char* frameClass;
    const char* viewClass;
    MenuKind menu;
};

inline constexpr int kDocTemplateCount = 78;
extern const std::array<DocTemplateRow, kDocTemplateCount> kDocTemplateRows;

// The shared menus the templates take (null: the template keeps the main frame's).
struct TemplateMenus {
    CMenu* study = nullptr;           // the main frame's study menu (101)
    CMenu* inputGraphics = nullptr;   // 102
    CMenu* outputGraphics = nullptr;  // 103
    CMenu* frame = nullptr;           // the main frame's menu at registration
};

// Part `index` of the text of string `id`, parts separated by '\n'; empty when absent.
std::string TemplateStringPart(unsigned id, int index);

// Registers every template with `app` in table order and stores one relation per table file
// in `relations`. The process-log templates (IDR_TEXT_CONVERSION to IDR_STUDY_VERSION) are appended to `processLogs`
// when given. Returns 0, or IDS_INSUFFICIENT_MEMORY when an object could not be made.
int RegisterDocTemplates(CWinApp& app, DocRelationMap& relations, const TemplateMenus& menus,
                         std::vector<CDocTemplate*>* processLogs = nullptr);

// The first template, in registration order, whose table file and file-new name equal those
// of `docString` (ignoring case); a string without table file finds none.
CDocTemplate* FindTemplateByDocString(CWinApp& app, const std::string& docString);
CDocTemplate* FindTemplateById(CWinApp& app, unsigned id);
// The first template whose window title (part 0) is `title`.
CDocTemplate* FindTemplateByTitle(CWinApp& app, const char* title);

// The first view, over every template's documents, of class `className` or a class derived
// from it; views of the graphics library are found by name, as apx does not link its classes.
CView* FindViewOfClass(CWinApp& app, const char* className);

}  // namespace apx::app
