#pragma once
// The Color And Pattern Selector: edits the colour words of a list of display items in
// place over the palette's 16 fixed and 16 custom colours and the 16 fill patterns, lets
// the user redefine the custom colours, and undoes everything on Cancel.
#include <vector>

#include "platform/base/cstring.h"
#include "platform/qt/afxdefs.h"
#include "platform/qt/dialog.h"
#include "platform/qt/ownerdraw.h"

namespace graph {

inline constexpr int kFirstColorButton = 2253;  // 32 buttons, palette entries 0-31
inline constexpr int kFirstPatternButton = 2285;  // 16 buttons, patterns 0-15

// Edits `count` colour words in place; 1 after OK, 0 after Cancel. `label` replaces the
// caption over the list of `names`; without `allowPatterns` OK keeps the colour of every
// word only. Cancel puts back the words and the custom colours and invalidates `repaint`
// (the caller's preview, may be null).
BOOL RunColorPatternDlg(const char* label, CString* names, short* words, int count, BOOL allowPatterns,
                        HWND repaint);

}  // namespace graph

class CColorPatternDlg : public CDialog {
    DECLARE_DYNAMIC(CColorPatternDlg)
public:
    CColorPatternDlg(const char* label, CString* names, short* words, int count, BOOL allowPatterns, HWND repaint);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    void OnSelectItem();
    void OnColorButton(UINT id);
    void OnPatternButton(UINT id);
    void OnSetCustomColors();
    LRESULT OnDrawItem(WPARAM id, LPARAM dis);
    DECLARE_MESSAGE_MAP()

private:
    int ColorOf(int item) const;
    int PatternOf(int item) const;
    void RepaintButton(int id);
    void RepaintMarks(int item);
    void DrawColorButton(LPDRAWITEMSTRUCT dis, int color);
    void DrawPatternButton(LPDRAWITEMSTRUCT dis, int pattern);

    CString m_strLabel;
    CString* m_pNames;
    short* m_pWords;
    int m_nCount;
    BOOL m_bAllowPatterns;
    HWND m_hRepaint;
    int m_nCurrent = -1;
};
