#pragma once
// CThrustCalculator: a view of the general thrust coefficients that computes the corrected
// net thrust per engine of the chosen airplane for a speed, an altitude above the airport,
// a temperature (or the ISA temperature there) and a power setting, and, for an airplane
// whose noise data is in percent of static thrust, that thrust as a percentage. It does not
// edit the table. Its inputs live as long as the program.
#include "apx/aircraft/coefficient_forms.h"

class CThrustCalculator : public CJetThrustGeneralForm {
    DECLARE_DYNCREATE(CThrustCalculator)
public:
    // The inputs, the last result and the ISA switch, shared by every calculator.
    struct State {
        CString airplane;
        float speed = 0.0f;        // kt
        float altitude = 0.0f;     // ft above the airport
        float temperature = 59.0f; // degrees Fahrenheit
        float power = 0.0f;        // EPR or N1 as entered
        float result = 0.0f;       // lb
        BOOL isa = TRUE;
    };
    static State& CalculatorState();

    CThrustCalculator();

    void OnInitialUpdate() override;
    void ShowRecord(CTDbfObj* record) override;
    BOOL OnDocHint(CView* sender, ChangeHint* hint) override;
    void EnableControls(BOOL enable) override;
    // Nothing is edited here.
    CTDbfObj* CommitRecord(BOOL notify) override;
    BOOL CommitBeforeClose() override { return TRUE; }

    BOOL ReadInput(int controlId, BOOL showErrors);
    BOOL Calculate(BOOL showErrors);
    BOOL ComputeIsaTemperature(BOOL showErrors);
    void ShowResult(BOOL haveResult);

protected:
    void OnAirplaneSelected();
    void OnCalculate();
    void OnIsaClicked();
    void OnAltitudeLeft();
    void OnUpdateDisabled(CCmdUI* ui);
    void OnUpdateBlankPane(CCmdUI* ui);
    DECLARE_MESSAGE_MAP()

private:
    bool Metric() const;
    // The airport's elevation in feet (0 without a study).
    double AirportElevation() const;
    void ShowQuantity(int controlId, double englishValue);
    void ReportInputError(unsigned messageId, int labelId, int controlId);
    CString PercentageText() const;
};
