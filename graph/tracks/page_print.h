#pragma once
// The printed page both graphics views make of their window: what a print job keeps from its
// preparation to its end, the page's size in inches, the world the page shows (to scale, or
// the window widened to the page's proportions), the print magnification, the white margins
// with the black frame, and the title block's box and lines in the "Terminal" title font.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "graph/output/print_texts.h"
#include "graph/tracks/fpoint.h"
#include "graph/tracks/option_fields.h"
#include "platform/qt/dc.h"

class CView;

namespace graph {

// The command without a menu item that asks for the printing area size.
inline constexpr UINT kPaperSizeMessage = 1;
// The blank margin along every page edge, in device pixels; the frame runs on its inner edge.
inline constexpr int kPageMargin = 200;
// The colour word of a page's background.
inline constexpr short kPageWhite = 15;

// What one print job keeps from the view's preparation to its end.
struct PageJob {
    output::PrintScale scale;
    float nmiPerPaperUnit = 0;
    // The printable page in inches, once known.
    FSIZE pageInches;
    bool pageKnown = false;
    // The view as it was before the job changed it, put back at the end of every job that
    // began, printed or not.
    CSize canvas;
    FSIZE limits;
    WorldWindow window;
    short bkColor = 0;
    float dotInterval = 0;
    // The world point under the middle of the client area and the extent the client area shows.
    FPOINT centre;
    FSIZE shown;
    bool begun = false;
};

// The prepare step after the print dialog: scaled printing forgets the page size, unless the
// printer tells neither its paper size nor its resolution and the printing area (inches) is
// given; the scale becomes nautical miles per paper unit.
void PreparePageJob(PageJob& job, const output::PrintScale& scale, FSIZE areaInches,
                    const CPrinterCaps& caps);

// The world size (nmi) a page of w by h device pixels shows: scaled, the page's inches (from
// the printer's resolution when not yet known) times the scale, 2.54 times that per
// centimetre; otherwise the shown extent widened to the page's proportions. None when
// scaled printing finds no page size.
std::optional<FSIZE> PageWorldSize(PageJob& job, const CDC& dc, int w, int h);

// Pens and fonts on a page of w by h grow by the smaller side over the screen's width, but
// never shrink.
float PageMagnification(int w, int h, int screenWidth);

// Item widths times the magnification, truncated.
template <std::size_t N>
std::array<std::uint8_t, N> MagnifiedWidths(const std::array<std::uint8_t, N>& widths,
                                            float magnification) {
    std::array<std::uint8_t, N> magnified{};
    for (std::size_t i = 0; i < N; ++i)
        magnified[i] = static_cast<std::uint8_t>(static_cast<float>(widths[i]) * magnification);
    return magnified;
}

// Whether the program's printer prints grey scale only: then pages keep the patterns of the
// colour words in black.
bool IsMonochromePrinter();

// The margins blanked white and the frame drawn black, 5 pixels wide, on their inner edge.
void DrawPageFrame(CDC* dc, int w, int h);

// The title block in the page's lower left corner: its lines in the title font of the
// magnification, which stays selected while the block lives.
class PageTitleBlock {
public:
    // `heightFactor` times the line height (truncated) plus a quarter line lies between the
    // block's top and the bottom margin.
    PageTitleBlock(CDC* dc, int h, float magnification, std::vector<std::string> lines,
                   double heightFactor);
    ~PageTitleBlock();
    PageTitleBlock(const PageTitleBlock&) = delete;
    PageTitleBlock& operator=(const PageTitleBlock&) = delete;

    int EmWidth() const { return m_em; }
    int LineHeight() const { return m_lineHeight; }
    // The widest line with an "M" of space on either side.
    int TextColumnWidth() const { return m_textWidth; }
    int Top() const { return m_top; }
    int Bottom() const { return m_bottom; }
    // The baseline-free top of line i (0, 1, 2), 1.2 lines apart.
    int LineTop(int i) const;

    // The white box from the left margin to `right`, framed black.
    void DrawBox(int right) const;
    // The lines in black on white.
    void DrawLines() const;

private:
    CDC* m_dc;
    QFont m_oldFont;
    std::vector<std::string> m_lines;
    int m_em = 0, m_lineHeight = 0, m_textWidth = 0, m_top = 0, m_bottom = 0;
};

// Command 1: where the printing area size is set.
void ShowPaperSizeMessage();
// File > Print: the view's page on the program's printer, the job named after its document.
void PrintViewPage(CView* view);

}  // namespace graph
