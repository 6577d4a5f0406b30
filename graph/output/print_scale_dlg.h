#pragma once
// Print Scale: the six scaled-printing settings of a graphics view (paper unit, the world
// distance one paper unit shows, its world unit, the switch and the printing-area size).
#include <cstdint>

#include "platform/qt/dialog.h"

class CPrintScaleDlg : public CDialog {
    DECLARE_DYNAMIC(CPrintScaleDlg)
public:
    explicit CPrintScaleDlg(CWnd* parent = nullptr);
    void DoDataExchange(CDataExchange* dx) override;

    int m_nPaperUnit = 0;  // 0 inch, 1 centimetre
    float m_fPaperLength = 0;
    int m_nWorldUnit = 0;  // nautical miles, statute miles, feet, kilometres, metres
    BOOL m_bScaled = FALSE;
    float m_fAreaWidth = 0;  // inches
    float m_fAreaLength = 0;
};

namespace graph {

// The largest paper length the dialog accepts.
inline constexpr float kMaxPaperLength = 32000.0F;

// Shows the six settings; after OK they are all written back and TRUE is returned, after
// Cancel none is.
BOOL RunPrintScaleDlg(std::int16_t& paperUnit, float& paperLength, std::int16_t& worldUnit, std::int32_t& scaled,
                      float& areaWidth, float& areaLength);

}  // namespace graph
