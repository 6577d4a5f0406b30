#pragma once
// What every table document whose rows declare their fields does alike: it makes its text
// record Row and its typed record Typed, and checks the table's columns against Row's
// fields when the table opens. Families derive through it from their own base document.
#include <cstdint>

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
