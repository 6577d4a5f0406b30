#pragma once
// What the documents of a profile's rows that the charts do not show (procedure steps,
// military fixed points) do alike: every stored change of a row is told to the profile
// charts, which are views of the study's civil fixed-point document and compute that
// profile again.
#include <memory>

#include "apx/app/documents/apx_doc.h"

namespace apx::profiles {

// Passes a hint of that kind about the profile of `key` (a fixed-point key record) to the
// charts of the study's open civil fixed-point document; nothing when it is not open.
void NotifyStudyProfileCharts(int kind, CStaticDoc::CTDbfObj* key);

}  // namespace apx::profiles

template <class Base>
class TProfileChartNotice : public Base {
public:
    using Base::Base;
    using CTDbfObj = typename Base::CTDbfObj;
    using Records = typename Base::Records;

    unsigned AddRecord(CView* sender, CTDbfObj* record, BOOL notify, BOOL senderLast) override {
        const unsigned id = Base::AddRecord(sender, record, notify, senderLast);
        if (id == 0 && notify) NotifyProfileCharts(apx::app::ChangeHint::kAdded, record);
        return id;
    }
    unsigned InsertRecords(CView* sender, Records& records, BOOL notify,
                           Records* sources) override {
        const unsigned id = Base::InsertRecords(sender, records, notify, sources);
        if (id == 0 && notify && !records.empty())
            NotifyProfileCharts(apx::app::ChangeHint::kAdded, records.front());
        return id;
    }
    unsigned UpdateRecord(CView* view, CTDbfObj* edited, BOOL notify, BOOL senderLast,
                          const CTDbfObj* old = nullptr) override {
        const unsigned id = Base::UpdateRecord(view, edited, notify, senderLast, old);
        if (id == 0 && notify) NotifyProfileCharts(apx::app::ChangeHint::kReplaced, edited);
        return id;
    }

    // Passes a hint of that kind about the row's profile to the charts.
    void NotifyProfileCharts(int kind, const CTDbfObj* row) const {
        if (const std::unique_ptr<CTDbfObj> key = ChartKeyOf(row))
            apx::profiles::NotifyStudyProfileCharts(kind, key.get());
    }

protected:
    using FollowUp = typename Base::FollowUp;

    // The charts hear of a deletion after the views, by the key of the first row's profile
    // taken while the row lives: the form that handed the rows over frees them as it is told.
    FollowUp AfterRecordsDeleted(CView* sender, const Records& records, unsigned id,
                                 BOOL notify) override {
        FollowUp followUp = Base::AfterRecordsDeleted(sender, records, id, notify);
        if (id != 0 || !notify || records.empty()) return followUp;
        std::shared_ptr<CTDbfObj> key = ChartKeyOf(records.front());
        if (key == nullptr) return followUp;
        return Base::Then(std::move(followUp), [key] {
            apx::profiles::NotifyStudyProfileCharts(apx::app::ChangeHint::kDeleted, key.get());
        });
    }

    // The key record the charts take for the profile of a row; null when it is no row.
    virtual std::unique_ptr<CTDbfObj> ChartKeyOf(const CTDbfObj* row) const = 0;
};
