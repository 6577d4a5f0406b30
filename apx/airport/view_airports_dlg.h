#pragma once
// The View Airports dialog (109): the airports of the system airport database, each as code,
// name and id, one of which the study takes. After OK the caller reads the chosen airport;
// flag 0x10 in it means no airport was read.
#include "apx/airport/aprt_records.h"
#include "platform/qt/dialog.h"

class CAprtDoc;

class CViewAirportsDlg : public CDialog {
    DECLARE_DYNAMIC(CViewAirportsDlg)
public:
    // Result of a dialog that found no airport database.
    static constexpr int kNoDatabase = 3;

    explicit CViewAirportsDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnCancel() override;

    const apx::airport::CTAprt& GetAirport() const { return m_airport; }

protected:
    void OnOkButton();
    DECLARE_MESSAGE_MAP()

private:
    apx::airport::CTAprt m_airport;
    CAprtDoc* m_pDoc = nullptr;
    bool m_bOpenedDoc = false;
};

namespace apx::airport {

// Study Setup's View Airports: the chosen airport's runways and runway ends copied into the
// study, the study's airport, origin and elevation taken from it, and the user-data location
// points near it merged in. Installed as the study document's airport selection.
void InstallAirportSelection();

}  // namespace apx::airport
