#pragma once
// Contours Width (the line width and style of each contour level) and Population Symbols
// (the map symbol of each population class). Both keep what they edit as members; the
// caller copies its table entries in before and out after OK.
#include <array>
#include <cstdint>

#include "graph/tracks/bitmap_combo.h"
#include "platform/qt/dialog.h"

class CContoursWidthDlg : public CDialog {
    DECLARE_DYNAMIC(CContoursWidthDlg)
public:
    static constexpr int kLevels = 51;
    CContoursWidthDlg();
    BOOL OnInitDialog() override;

    // The folder text the levels' file name follows, and that name.
    CString m_strPrefix;
    CString m_strFileName = "_apx.bin";
    std::array<std::uint8_t, kLevels> m_Width{};
    std::array<std::uint8_t, kLevels> m_Style{};

protected:
    void OnSelectLevel();
    void OnChangeWidthOrStyle();
    DECLARE_MESSAGE_MAP()

private:
    void ShowLevel();
    int CurrentLevel() const;

    graph::CBitmapComboBox m_cbStyle;
    std::array<CBitmap, 5> m_StyleBitmaps;
};

class CPopulationSymbolsDlg : public CDialog {
    DECLARE_DYNAMIC(CPopulationSymbolsDlg)
public:
    static constexpr int kClasses = 10;
    CPopulationSymbolsDlg();
    BOOL OnInitDialog() override;

    // Symbol codes 1 square, 2 diamond, 3 circle, 4 triangle, 5 cross.
    std::array<std::uint8_t, kClasses> m_Symbol{};

protected:
    void OnSelectClass();
    void OnChangeSymbol();
    DECLARE_MESSAGE_MAP()

private:
    graph::CBitmapComboBox m_cbSymbol;
    std::array<CBitmap, 5> m_SymbolBitmaps;
};
