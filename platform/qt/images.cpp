/*
 * Turns a registered XPM image resource into a QPixmap.
 */
#include "platform/qt/images.h"

#include <vector>

QPixmap AfxLoadImage(ImageKind kind, UINT id) {
    const ImageResource* image = FindImageResource(kind, id);
    if (image == nullptr) return {};
    std::vector<const char*> rows;
    rows.reserve(image->rows.size());
    // Pointers into the resource's own strings, the form QPixmap's XPM constructor takes.
    for (const std::string& row : image->rows) rows.push_back(row.c_str());
    return QPixmap(rows.data());
}
