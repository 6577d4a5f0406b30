#pragma once
// What the profile table documents do alike beyond their rows: each heads its columns by
// one fixed list of headings, a list of its own for a family whose fields differ.
#include <vector>

#include "apx/app/documents/row_doc.h"

template <class Base, class Row, class Typed>
class TProfileTableDoc : public TRowDoc<Base, Row, Typed> {
public:
    using TRowDoc<Base, Row, Typed>::TRowDoc;

    BOOL GetColumnHeading(CString& out, int field, int layout) const override {
        return this->FixedColumnHeading(out, field, layout, Headings());
    }
    int GetColumnWidth(int field, int layout, BOOL withHeading) const override {
        return this->FixedColumnWidth(field, layout, withHeading, Headings());
    }

protected:
    // The headings of the fields, from field 1.
    virtual const std::vector<const char*>& Headings() const = 0;
};
