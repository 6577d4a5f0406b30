#pragma once
// What every table document whose rows declare their fields does alike: it makes its text
// record Row and its typed record Typed, and checks the table's columns against Row's
// fields when the table opens. Families derive through it from their own base document.
#include <cstdint>
#include <memory>
#include <vector>

#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/field_record.h"
#include "platform/base/afxtypes.h"

template <class Base, class Row, class Typed>
class TRowDoc : public Base {
public:
    using Base::Base;

    typename Base::CTDbfObj* NewRecord(std::uint8_t flags, BOOL defaults) override {
        return new Row(flags, defaults != FALSE);
    }
    typename Base::CDbfObj* NewStoredRecord() override {
        return new Typed(apx::core::kRecordUserData);
    }
    // A row whose key its table does not list (a numbered row of a profile, say) gives its
    // columns whole.
    BOOL ReadTableHeader(apx::core::DbfStream& stream) override {
        if constexpr (requires { Row::TableColumns(); })
            return this->CheckTableLayout(stream, Row::TableColumns());
        else
            return this->CheckTableLayout(stream, apx::core::TableLayout(Row::Fields()));
    }
};

// The records matching `pattern` copied to another owner: each copy (of `doc`'s own record
// class) is given its owner by `moveTo`, marked the user's own and changed, and inserted, with
// its original as its source when `withSources`. The originals are the family being pasted
// when it holds `doc`'s table, else `doc`'s own records (GetCopySources). 0 when none
// matches, else what the insert gave.
template <class Doc, class MoveTo>
unsigned InsertCopiesOf(Doc& doc, const char* pattern, MoveTo moveTo, BOOL notify,
                        bool withSources) {
    using Record = typename Doc::CTDbfObj;
    std::vector<std::unique_ptr<Record>> originals;
    if (!doc.GetCopySources(originals, pattern) || originals.empty()) return 0;
    std::vector<std::unique_ptr<Record>> copies;
    typename Doc::Records records, sources;
    for (auto& original : originals) {
        std::unique_ptr<Record> copy(doc.NewRecord(0, FALSE));
        copy->Copy(*original);
        moveTo(*copy);
        copy->SetFlags(static_cast<std::uint8_t>(copy->GetFlags() | apx::core::kRecordUserData |
                                                 apx::core::kRecordModified));
        records.push_back(copy.get());
        sources.push_back(original.get());
        copies.push_back(std::move(copy));
    }
    return doc.InsertRecords(nullptr, records, notify, withSources ? &sources : nullptr);
}
