#pragma once
// The operations rows on field tables: a row lists its key parts and its day, evening and
// night values once, and the field record reads, writes, copies, compares, normalises and
// checks them. A row keeps its key (built from its parts) and its pick-list texts.
#include <cstdint>
#include <utility>

#include "apx/core/tables/dbf_record.h"
#include "apx/core/tables/field_record.h"
#include "apx/operations/ops_rows.h"

namespace apx::operations {

// The typed record of an operations row: the day, evening and night values (counts or
// percents) of its key.
class COpsCounts : public core::CDbfObj {
public:
    using CDbfObj::CDbfObj;

    // The values have no units: the record keeps its flags.
    void SetUnits(int) override {}

    float day = 0.0f;
    float evening = 0.0f;
    float night = 0.0f;
};

// A text row over an operations row base (Base: aircraft and operation, and the runway of
// the runway rows) whose fields Derived::Fields() lists; its values are numbers of Format.
template <class Derived, class Base, const core::RealFieldFormat& (*Format)() = OpsCountFormat>
class TOpsFieldRow : public core::TFieldRecord<Derived, COpsCounts, Base> {
    using FieldBase = core::TFieldRecord<Derived, COpsCounts, Base>;

public:
    using typename FieldBase::Spec;
    using typename FieldBase::Specs;
    using typename FieldBase::Table;

    // A new row's values are their format's default.
    TOpsFieldRow(std::uint8_t flags, bool bDefaults) : FieldBase(flags, bDefaults) {
        day = evening = night = FormattedValue(Format().GetDefault(), Format());
    }
    // A key pattern: the aircraft (or group) and the operation `fill`.
    explicit TOpsFieldRow(char fill) : FieldBase(fill) {
        this->m_key = CString(fill, kAircraftWidth);
        this->opCode = fill;
    }

    // The values as the typed record gives them, not normalised.
    void SetFromRecord(const core::CDbfObj* record) override {
        core::CTDbfObj::SetFromRecord(record);
        const auto& values = static_cast<const COpsCounts&>(*record);
        day = FormattedValue(values.day, Format());
        evening = FormattedValue(values.evening, Format());
        night = FormattedValue(values.night, Format());
    }
    // A row of another family gives only the base's fields.
    void Copy(const core::CTDbfObj& other) override {
        if (dynamic_cast<const Derived*>(&other) != nullptr)
            FieldBase::Copy(other);
        else
            Base::Copy(other);
    }
    // The row as it stands.
    void Write(core::DbfStream* stream) override {
        core::CTDbfObj::Write(stream);
        this->WriteFields(stream);
    }

    CString day, evening, night;

protected:
    // A key part is compared through the key, ignoring case, not as a field.
    static Spec ComparedByKey(Spec spec) {
        spec.compared = false;
        return spec;
    }
    // `specs` followed by the day, evening and night values from field `first`; ranged:
    // whether the record gives their range texts.
    static Specs WithPeriods(Specs specs, int first, bool ranged = true) {
        using Row = TOpsFieldRow;
        for (auto [text, value] : {std::pair{&Row::day, &COpsCounts::day},
                                   std::pair{&Row::evening, &COpsCounts::evening},
                                   std::pair{&Row::night, &COpsCounts::night}}) {
            Spec spec = Table::Real(first++, text, value, Format(), false);
            spec.ranged = ranged;
            specs.push_back(spec);
        }
        return specs;
    }
};

}  // namespace apx::operations
