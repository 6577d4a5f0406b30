/*
 * Loads the runway table into a vector held by the document and shows it in a form view. The
 * form's list holds the text "end1/end2" for each row, and each list item's data holds that row's
 * index in the document, so list order and document order may differ. Choosing a row fills the
 * fields; edits made by the user set m_changed, while edits made by ShowRecord are ignored through
 * m_showing. The commit reads and checks the fields, may ask a question first, stores the row
 * through UpdateRunway and replaces the list item. InstallDemo wires the classes, the template and
 * a shared menu into the application.
 */
#include "apx/app/tests/demo/demo_form.h"

#include <cstdio>

#include "apx/core/tables/dbf_file.h"
#include "platform/qt/combobox.h"
#include "platform/qt/controls.h"
#include "platform/qt/frame.h"
#include "platform/qt/listbox.h"
#include "platform/qt/menu.h"
#include "platform/qt/winapp.h"

namespace demo {
void InstallResources();  // compiled by the build from this folder's resource texts
}

namespace {

// The order is relied on: index 0 means runway and index 1 means helipad, in ShowRecord and in
// ReadRecord.
const char* const kKinds[] = {"Runway", "Helipad"};

// Removes whitespace from both ends and returns the text as a std::string.
std::string trimmed(const CString& text) {
    CString t = text;
    t.TrimLeft();
    t.TrimRight();
    return t.str();
}

}  // namespace

// ---- CDemoRunwayDoc

IMPLEMENT_DYNCREATE(CDemoRunwayDoc, CDocument)

BOOL CDemoRunwayDoc::OnOpenDocument(const char* path) {
    apx::core::DbfFile table;
    // If the base open or the table open fails, the method returns FALSE before the vector is
    // cleared, so rows loaded earlier are kept.
    if (!CDocument::OnOpenDocument(path) || !table.Open(apx::core::DbfFile::kRead, path)) return FALSE;
    // Clearing first means reopening replaces the rows rather than appending to them.
    m_runways.clear();
    while (table.ReadNext()) {
        DemoRunway r;
        CString field;
        // Fields from 1: RWY1, RWY2, AIRPORT, WIDTH, RUNWAY (Y or N).
        table.GetField(1, field), r.end1 = trimmed(field);
        // The comma operator reads each field into `field`, then stores its trimmed text.
        table.GetField(2, field), r.end2 = trimmed(field);
        table.GetField(3, field), r.airport = trimmed(field);
        std::int32_t width = 0;
        table.GetFieldLong(4, &width);
        r.width = width;
        // Only an exact "N" after trimming makes a helipad; any other value, even an empty one,
        // counts as a runway.
        table.GetField(5, field), r.isRunway = trimmed(field) != "N";
        m_runways.push_back(r);
    }
    return TRUE;
}

// The base call sets the path first. The title is then replaced by the template's fileNewName
// string, but only when a template exists and has that string; otherwise the base title stays.
void CDemoRunwayDoc::SetPathName(const char* path, BOOL addToMRU) {
    CDocument::SetPathName(path, addToMRU);
    CString title;
    if (m_pDocTemplate != nullptr && m_pDocTemplate->GetDocString(title, CDocTemplate::fileNewName)) SetTitle(title);
}

// at() throws for an index out of range before anything changes. After storing, the document is
// marked modified and every view except `sender` is told of the change.
void CDemoRunwayDoc::UpdateRunway(CView* sender, int index, const DemoRunway& runway) {
    m_runways.at(static_cast<size_t>(index)) = runway;
    SetModifiedFlag(TRUE);
    UpdateAllViews(sender);
}

// ---- CDemoRunwayForm

IMPLEMENT_DYNCREATE(CDemoRunwayForm, CFormView)

BEGIN_MESSAGE_MAP(CDemoRunwayForm, CFormView)
ON_LBN_SELCHANGE(IDC_DEMO_LIST, OnListSelChange)
ON_EN_CHANGE(IDC_DEMO_END1, OnFieldChange)
ON_EN_CHANGE(IDC_DEMO_END2, OnFieldChange)
ON_EN_CHANGE(IDC_DEMO_AIRPORT, OnFieldChange)
ON_EN_CHANGE(IDC_DEMO_WIDTH, OnFieldChange)
ON_CBN_SELCHANGE(IDC_DEMO_KIND, OnFieldChange)
ON_COMMAND(ID_DEMO_COMMIT, OnCommit)
ON_UPDATE_COMMAND_UI(ID_DEMO_COMMIT, OnUpdateCommit)
ON_UPDATE_COMMAND_UI(ID_DEMO_STATE, OnUpdateState)
END_MESSAGE_MAP()

CDemoRunwayForm::CDemoRunwayForm() : CFormView(IDD_DEMO_RUNWAYS) {}

// The limits of 8, 8 and 4 characters cut off longer typing; the tests type "09L-LONGER" and store
// "09L-LONG". The kinds are added before ShowRecord, because its SetCurSel needs the items to
// exist. The current row comes from the first list item's data, not from index 0, because the list
// may be sorted. An empty list leaves m_current at -1, and the fields are shown blank.
void CDemoRunwayForm::OnInitialUpdate() {
    GetDlgItemAs<CEdit>(IDC_DEMO_END1).LimitText(8);
    GetDlgItemAs<CEdit>(IDC_DEMO_END2).LimitText(8);
    GetDlgItemAs<CEdit>(IDC_DEMO_AIRPORT).LimitText(4);
    auto& kinds = GetDlgItemAs<CComboBox>(IDC_DEMO_KIND);
    for (const char* kind : kKinds) kinds.AddString(kind);
    FillList();
    auto& list = GetDlgItemAs<CListBox>(IDC_DEMO_LIST);
    if (list.GetCount() > 0) {
        list.SetCurSel(0);
        m_current = static_cast<int>(list.GetItemData(0));
    }
    ShowRecord();
}

// For example, ends "04" and "22" give "04/22".
std::string CDemoRunwayForm::ListText(const DemoRunway& runway) { return runway.end1 + "/" + runway.end2; }

void CDemoRunwayForm::FillList() {
    auto& list = GetDlgItemAs<CListBox>(IDC_DEMO_LIST);
    list.ResetContent();
    const std::vector<DemoRunway>& runways = GetDocument()->Runways();
    // The item data keeps each row's document index, whatever position the list gives the new
    // string.
    for (size_t i = 0; i < runways.size(); ++i)
        list.SetItemData(list.AddString(ListText(runways[i]).c_str()), static_cast<DWORD_PTR>(i));
}

// m_showing makes OnFieldChange ignore the change notifications that these SetDlgItemText calls
// cause. m_changed is cleared at the end, so simply showing a record never enables the commit.
void CDemoRunwayForm::ShowRecord() {
    m_showing = true;
    const bool shown = m_current >= 0;
    const DemoRunway runway = shown ? GetDocument()->Runways().at(static_cast<size_t>(m_current)) : DemoRunway();
    SetDlgItemText(IDC_DEMO_END1, runway.end1.c_str());
    SetDlgItemText(IDC_DEMO_END2, runway.end2.c_str());
    SetDlgItemText(IDC_DEMO_AIRPORT, runway.airport.c_str());
    // With no record, the width is left empty rather than showing 0, and the combo gets no
    // selection (-1).
    if (shown)
        SetDlgItemInt(IDC_DEMO_WIDTH, static_cast<UINT>(runway.width));
    else
        SetDlgItemText(IDC_DEMO_WIDTH, "");
    GetDlgItemAs<CComboBox>(IDC_DEMO_KIND).SetCurSel(shown ? (runway.isRunway ? 0 : 1) : -1);
    m_showing = false;
    m_changed = false;
}

// Every field is read before the width is checked. A kind combo with no selection (-1) counts as a
// runway. The method returns false only when the width is not a number; in that case it shows a
// message and moves the focus to the width.
bool CDemoRunwayForm::ReadRecord(DemoRunway& out) {
    CString text;
    GetDlgItemText(IDC_DEMO_END1, text), out.end1 = trimmed(text);
    GetDlgItemText(IDC_DEMO_END2, text), out.end2 = trimmed(text);
    GetDlgItemText(IDC_DEMO_AIRPORT, text), out.airport = trimmed(text);
    out.isRunway = GetDlgItemAs<CComboBox>(IDC_DEMO_KIND).GetCurSel() != 1;
    BOOL number = FALSE;
    out.width = static_cast<int>(GetDlgItemInt(IDC_DEMO_WIDTH, &number, FALSE));
    if (number) return true;
    AfxMessageBox(IDS_DEMO_WIDTH_NUMBER, MB_OK | MB_ICONEXCLAMATION);
    GetDlgItem(IDC_DEMO_WIDTH)->SetFocus();
    return false;
}

void CDemoRunwayForm::OnListSelChange() {
    auto& list = GetDlgItemAs<CListBox>(IDC_DEMO_LIST);
    const int row = list.GetCurSel();
    // No selection gives -1, which ShowRecord shows as blank fields. Choosing another row drops
    // unstored edits, because ShowRecord clears m_changed.
    m_current = row < 0 ? -1 : static_cast<int>(list.GetItemData(row));
    ShowRecord();
}

void CDemoRunwayForm::OnFieldChange() {
    if (!m_showing) m_changed = true;
}

void CDemoRunwayForm::OnCommit() {
    DemoRunway runway;
    // With no current row or a bad width, nothing is stored and m_changed stays set, so the pane
    // still reads "Modified".
    if (m_current < 0 || !ReadRecord(runway)) return;
    if (IsDlgButtonChecked(IDC_DEMO_CONFIRM) == BST_CHECKED) {
        CString question;
        question.LoadString(IDS_DEMO_CONFIRM);
        CString text;
        // The question names the row by its new values, for example "04/22".
        text.Format(question, ListText(runway).c_str());
        if (AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    }
    GetDocument()->UpdateRunway(this, m_current, runway);
    // The row follows its new text; the list stays on it.
    auto& list = GetDlgItemAs<CListBox>(IDC_DEMO_LIST);
    // The current item is removed and its text added again, so a sorted list puts it at its new
    // place. The item data is set again to the same document index, and the selection follows the
    // new item.
    list.DeleteString(static_cast<UINT>(list.GetCurSel()));
    const int row = list.AddString(ListText(runway).c_str());
    list.SetItemData(row, static_cast<DWORD_PTR>(m_current));
    list.SetCurSel(row);
    m_changed = false;
}

// Run by the idle command update: the commit is enabled only while the fields hold unstored edits.
void CDemoRunwayForm::OnUpdateCommit(CCmdUI* ui) { ui->Enable(m_changed); }

void CDemoRunwayForm::OnUpdateState(CCmdUI* ui) { ui->SetText(m_changed ? "Modified" : ""); }

namespace demo {

// The menu is static and loaded only once, so every template this function creates shares the same
// menu object. The template is allocated with new and handed to the application.
CMultiDocTemplate* InstallDemo(CWinApp& app) {
    InstallResources();
    AfxRegisterClasses({RUNTIME_CLASS(CDemoRunwayDoc), RUNTIME_CLASS(CDemoRunwayForm)});
    auto* tpl = new CMultiDocTemplate(IDR_DEMO_RUNWAYS, RUNTIME_CLASS(CDemoRunwayDoc), RUNTIME_CLASS(CMDIChildWnd),
                                      RUNTIME_CLASS(CDemoRunwayForm));
    static CMenu menu;
    if (!menu.IsLoaded()) menu.LoadMenu(IDR_DEMO_RUNWAYS);
    tpl->m_hMenuShared = &menu;
    app.AddDocTemplate(tpl);
    return tpl;
}

}  // namespace demo
