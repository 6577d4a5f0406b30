#pragma once
// The pages of the conversions' options sheets after the input page:
// - CPPageImportOptions ("Options"): the data types the text conversion converts and the
//   cases its flights go into; the data types are kept in the program's profile.
// - CPPageUnits and CPPageTrackData ("Track Data"): the unit system of a track file, whether
//   it gives latitudes and longitudes or X and Y, and the origin of its X and Y; kept in
//   the study.
#include <string>
#include <vector>

#include "platform/qt/propsheet.h"

class CPSheetProcOrImport;

class CPPageImportOptions : public CPropertyPage {
    DECLARE_DYNAMIC(CPPageImportOptions)
public:
    explicit CPPageImportOptions(CPSheetProcOrImport* sheet);

    // The four choices from the profile section named `section`, and back.
    void LoadSettings(const char* section);
    void SaveSettings(const char* section) const;
    // 0 when the page may be left; `report` shows why not.
    int GetData(BOOL report);
    // Flights are chosen and no case is.
    bool LacksCases() const { return m_bFlights && m_cases.empty(); }

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

    BOOL m_bRunways = FALSE;
    BOOL m_bTracks = FALSE;
    BOOL m_bFlights = FALSE;
    BOOL m_bPoints = FALSE;
    std::vector<std::string> m_cases;
    // Box 740 as the page was last left.
    BOOL m_bImportBox = FALSE;

protected:
    void OnImportClicked();
    void OnFlightsClicked();
    // The list follows the box clicked; the selection shows while both boxes are checked.
    void OnImportOrFlights(int clicked);
    void OnCaseSelection();
    // Each entry selected by its remembered state when `show`, else cleared.
    void ShowSelection(bool show);
    bool ImportChecked() const;

    CPSheetProcOrImport* m_pSheet;
    std::vector<bool> m_remembered;

    DECLARE_MESSAGE_MAP()
};

class CPPageUnits : public CPropertyPage {
    DECLARE_DYNAMIC(CPPageUnits)
public:
    explicit CPPageUnits(UINT idTemplate);

    int m_nUnits = 0;  // 0 English, 1 metric

protected:
    void OnUnits();

    DECLARE_MESSAGE_MAP()
};

class CPPageTrackData : public CPPageUnits {
    DECLARE_DYNAMIC(CPPageTrackData)
public:
    explicit CPPageTrackData(CPSheetProcOrImport* sheet);

    // The study's radar settings into the page, and back (the study marked modified when
    // they change).
    void LoadSettings();
    void SaveSettings() const;
    // 0 when the page may be left; `report` shows why not.
    int GetData(BOOL report);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

    BOOL m_bRelative = FALSE;
    BOOL m_bLatLong = FALSE;
    // Degrees.
    double m_originLat = 0;
    double m_originLon = 0;

protected:
    void OnLatLong();
    void OnXY();
    void OnRelative();
    void ShowOrigin(int show);
    void ShowOriginText();
    void TakeStudyOrigin();

    CPSheetProcOrImport* m_pSheet;

    DECLARE_MESSAGE_MAP()
};
