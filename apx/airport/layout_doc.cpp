/*
 * Gives the layout documents their own headings in the fixed and delimited text listings, centring
 * each heading and widening its column in the fixed layout. Fields with no heading of their own
 * fall back to the base behaviour. A whole-file read is flagged so subclasses can tell rows being
 * read from rows being edited.
 */
#include "apx/airport/layout_doc.h"

#include <algorithm>
#include <cstring>

#include "apx/res/ids.h"

IMPLEMENT_DYNAMIC(CLayoutDoc, CAPXDoc)

unsigned CLayoutDoc::ReadAllRecords(apx::core::DbfStream& stream, std::uint8_t recordFlags) {
    // The flag stays set for the whole base read, so IsReadingRows is true for every row it adds.
    m_bReadingRows = true;
    const unsigned result = CAPXDoc::ReadAllRecords(stream, recordFlags);
    m_bReadingRows = false;
    return result;
}

// Every record offered to the merge is refused.
unsigned CLayoutDoc::ValidateRecord(CTDbfObj*) { return IDS_UNRECOVERABLE_ERROR; }

const char* CLayoutDoc::HeadingOf(int field, int layout) const {
    const bool listing = layout == apx::app::kLayoutFixed || layout == apx::app::kLayoutDelimited;
    return listing ? ListingHeading(field) : nullptr;
}

BOOL CLayoutDoc::GetColumnHeading(CString& out, int field, int layout) const {
    const char* heading = HeadingOf(field, layout);
    if (heading == nullptr) return CAPXDoc::GetColumnHeading(out, field, layout);
    out = heading;
    // Centred in a fixed-width line, as the base centres names.
    const int width = GetColumnWidth(field, layout, TRUE);
    if (layout == apx::app::kLayoutFixed && out.GetLength() < width) {
        const int left = (width - out.GetLength()) / 2;
        out = CString(' ', left) + out + CString(' ', width - out.GetLength() - left);
    }
    return TRUE;
}

int CLayoutDoc::GetColumnWidth(int field, int layout, BOOL withHeading) const {
    const char* heading = HeadingOf(field, layout);
    if (heading == nullptr) return CAPXDoc::GetColumnWidth(field, layout, withHeading);
    const int width = CAPXDoc::GetColumnWidth(field, layout, FALSE);
    if (layout != apx::app::kLayoutFixed || !withHeading) return width;
    // Only in the fixed layout with a heading does the width grow to the heading's length, so the
    // centred heading fits.
    return std::max(width, static_cast<int>(std::strlen(heading)));
}
