/*
 * A dialog in which the user picks one airport from the airport database. OnInitDialog reuses an
 * airport document already open in the user list or opens the user-data copy, then fills the list
 * from it. OK reads the chosen row into m_airport or flags it as not read. Cancel closes the
 * document only when this dialog opened it, as m_bOpenedDoc records.
 */
#include "apx/airport/view_airports_dlg.h"

#include "apx/airport/aprt_docs.h"
#include "apx/app/doc_lists.h"
#include "apx/app/doc_templates.h"
#include "apx/app/frame/message_dlg.h"
#include "apx/core/text/general_helpers.h"
#include "apx/res/ids.h"
#include "platform/qt/listbox.h"

namespace {

// Tab stops for the code, name and id columns of each list row.
constexpr int kTabStops[] = {20, 148};

// The user-data folder's copy of a table of template `id`.
std::string UserDataTable(unsigned templateId) {
    const apx::app::DocumentLists* lists = apx::app::DocumentLists::Current();
    const std::string name = apx::app::TemplateStringPart(templateId, 3);
    // When no document lists exist, or the template gives no name, the bare name is used without
    // the folder.
    return lists != nullptr && !name.empty() ? lists->Folders().usrData + name : name;
}

}  // namespace

IMPLEMENT_DYNAMIC(CViewAirportsDlg, CDialog)

BEGIN_MESSAGE_MAP(CViewAirportsDlg, CDialog)
ON_BN_CLICKED(IDC_AIRPORTS_OK, OnOkButton)
ON_BN_CLICKED(IDC_AIRPORTS_CANCEL, OnCancel)
END_MESSAGE_MAP()

CViewAirportsDlg::CViewAirportsDlg(CWnd* parent) : CDialog(IDD_VIEW_AIRPORTS, parent) {}

BOOL CViewAirportsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterDialog(*this);
    apx::app::DocumentLists* lists = apx::app::DocumentLists::Current();
    // An airport document already open is reused first, so Cancel leaves it open.
    if (lists != nullptr) m_pDoc = dynamic_cast<CAprtDoc*>(lists->FindOpenDocument(RUNTIME_CLASS(CAprtDoc), apx::app::kListUser));
    if (m_pDoc == nullptr && lists != nullptr) {
        m_pDoc = dynamic_cast<CAprtDoc*>(lists->OpenStandardDataDocument(UserDataTable(IDR_AIRPORT_TEMPLATE)));
        m_bOpenedDoc = m_pDoc != nullptr;
    }
    if (m_pDoc == nullptr) {
        apx::core::ShowErrorMessage(IDS_COULD_NOT_OPEN_FILE, IDS_FILE_READ_ERROR, UserDataTable(IDR_AIRPORT_TEMPLATE).c_str(),
                                    nullptr);
        // The dialog ends with kNoDatabase before the list is touched.
        EndDialog(kNoDatabase);
        return FALSE;
    }
    auto& list = GetDlgItemAs<CListBox>(IDC_AIRPORT_LIST);
    list.SetTabStops(2, kTabStops);
    if (m_pDoc->FillAirportList(list)) {
        list.SetCurSel(0);
    } else {
        m_pDoc->ShowDocError(IDS_READ_ERROR_OCCURRED, IDS_DOCUMENT_ERROR, nullptr);
        // lists is non-null here, since m_pDoc can only be set through it. With m_pDoc cleared, a
        // later OK flags the airport as not read.
        lists->CloseDocWithDependants(m_pDoc);
        m_pDoc = nullptr;
        m_bOpenedDoc = false;
    }
    list.SetFocus();
    // FALSE keeps the focus given to the list above.
    return FALSE;
}

void CViewAirportsDlg::OnOkButton() {
    const auto& list = GetDlgItemAs<CListBox>(IDC_AIRPORT_LIST);
    const int selected = list.GetCurSel();
    // The item data of the chosen row is the record index passed to ReadAirport; the read is
    // skipped when nothing is selected or no document is held.
    const bool read = selected >= 0 && m_pDoc != nullptr &&
                      m_pDoc->ReadAirport(m_airport, static_cast<int>(list.GetItemData(selected)));
    if (!read) m_airport.SetFlags(static_cast<std::uint8_t>(m_airport.GetFlags() | apx::airport::kAirportNotRead));
    EndDialog(IDOK);
    PaintMainFrameOnExit();
}

void CViewAirportsDlg::OnCancel() {
    if (m_bOpenedDoc && m_pDoc != nullptr) {
        apx::app::DocumentLists* lists = apx::app::DocumentLists::Current();
        // If the document refuses to close, the dialog stays open.
        if (lists == nullptr || !lists->CloseDocWithDependants(m_pDoc)) return;
        m_pDoc = nullptr;
    }
    EndDialog(IDCANCEL);
    PaintMainFrameOnExit();
}
