// The helicopter profile rows and procedure steps that QRV profiles become when an operation
// first flies them.
#include <cstdlib>
#include <memory>

#include "apx/aircraft/helo_doc.h"
#include "apx/aircraft/helo_record.h"
#include "apx/airport/layout_values.h"
#include "apx/app/documents/apx_doc.h"
#include "apx/app/documents/stored_text.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/format_table.h"
#include "apx/import/qrv_reader.h"
#include "apx/import/qrv_steps.h"
#include "apx/import/qrv_text.h"
#include "apx/profiles/helo_proc_step_doc.h"
#include "apx/profiles/helo_proc_step_record.h"
#include "apx/profiles/helo_profile_doc.h"
#include "apx/profiles/helo_profile_record.h"
#include "platform/base/message_sink.h"

namespace apx::import {

namespace {

using profiles::CTHProcStep;
using profiles::CTHProfile;
using profiles::HeloStepParam;

// Operation code of every taxi profile row, and of the written and refused marks kept for taxis.
constexpr char kTaxiCode = 'X';

// Keys are the kind letter, "_" and the id, as the operations code builds them; a null list finds
// nothing.
QrvProfileItem* FindProfile(core::SortedKeyArray* list, char kind, const CString& profileId) {
    CString key;
    key.Format("%c_%s", kind, profileId.GetString());
    return list != nullptr ? dynamic_cast<QrvProfileItem*>(list->FindText(key)) : nullptr;
}

// User data, plus metric in a metric study, for both profile and step rows.
std::uint8_t StudyRecordFlags() {
    return static_cast<std::uint8_t>(core::kRecordUserData |
                                     (StudyIsMetric() ? core::kRecordMetric : 0));
}

// The weight of the profile row: the file's, or the helicopter's maximum weight for "0".
CString ProfileWeight(const CString& fileWeight, CHeloDoc* helicopters, const CString& helicopter) {
    // The file's weight is trimmed first, so " 0 " also asks for the maximum weight; with no
    // helicopter table or no stored record the "0" is kept.
    CString weight = fileWeight;
    core::TrimBlanks(weight);
    if (weight != "0" || helicopters == nullptr) return weight;
    core::CDbfObj* stored = helicopters->FindRecord(helicopter);
    if (stored == nullptr) return weight;
    aircraft::CTHelo text(core::kRecordUserData, false);
    app::StoredToText(*helicopters, stored, &text, StudyIsMetric());
    // The stored record is turned into text in the study's units, and its maximum weight is read
    // as a whole number and formatted.
    return airport::FormattedInt(core::LongFormat1, std::atol(text.maxWeight), false);
}

// The headings are passed in rather than taken from the item, so a taxi row can join a departure's
// and an approach's.
CTHProfile ProfileRow(const QrvProfileItem& item, char code, const CString& helicopter,
                      const CString& weight, const std::array<CString, 4>& headings) {
    CTHProfile row(StudyRecordFlags(), false);
    row.SetAircraft(helicopter);
    row.opCode = code;
    row.profileId = item.profileId;
    row.stage = item.stage;
    row.weight = weight;
    row.useDirectivity = item.useDirectivity;
    row.useTrack = item.useTrack;
    row.headings = headings;
    row.Normalize(true);
    return row;
}

CTHProcStep StepRow(const CTHProfile& profile, int number, const QrvStep& step) {
    const bool metric = StudyIsMetric();
    CTHProcStep row(StudyRecordFlags(), false);
    row.SetProfileKey(profile.ProfileKey());
    profiles::HeloStepNumberFormat().Format(row.stepNumber, number, false);
    row.stepType = step.type;
    // Formats one step parameter; a length is given the metric flag only in a metric study, and
    // duration never gets it.
    const auto format = [&](HeloStepParam param, double value, bool inUnits) {
        profiles::HeloStepParamFormat(param).Format(row.Param(param), value, inUnits && metric);
    };
    // Lengths are in the study's unit already; speeds are knots.
    format(HeloStepParam::Duration, step.duration, false);
    format(HeloStepParam::Distance, step.distance, true);
    format(HeloStepParam::Altitude, step.altitude, true);
    // The speed is converted from knots with ConvertValue before it is formatted.
    format(
        HeloStepParam::Speed,
        profiles::HeloStepParamFormat(HeloStepParam::Speed).ConvertValue(step.speed, false, metric),
        true);
    row.Normalize(true);
    return row;
}

}  // namespace

// More than kQrvMaxSteps steps refuses the profile, adding the code to refusedCodes, which
// LeftOutReason reports; a missing profile or step table fails without writing.
bool QrvReader::WriteProfileItem(QrvProfileItem& item, char code, const std::vector<QrvStep>& steps,
                                 const QrvSectionTables& tables, const CString& helicopter,
                                 const std::array<CString, 4>& headings) {
    if (steps.size() > static_cast<std::size_t>(kQrvMaxSteps)) {
        item.refusedCodes += code;
        core::ShowMessageBox("Profile %s needs more than 99 procedure steps and is not imported.",
                             "Error", item.profileId, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (tables.profiles == nullptr || tables.steps == nullptr) return false;
    CTHProfile row =
        ProfileRow(item, code, helicopter,
                   ProfileWeight(item.weight, tables.helicopters, helicopter), headings);
    CString key;
    row.GetKey(key);
    // An existing profile row is kept; only a new one is added, and a failed add stops before any
    // step is touched.
    if (tables.profiles->FindRecord(key) == nullptr &&
        tables.profiles->AddRecord(nullptr, &row, TRUE, FALSE) != 0)
        return false;
    // Steps of an earlier import above the new count would stay part of the profile.
    const CTHProcStep old = CTHProcStep::ProfilePattern(row.ProfileKey());
    if (tables.steps->DeleteRecordsWithKey(tables.steps, &old, TRUE, nullptr) != 0) return false;
    int number = 0;
    for (const QrvStep& step : steps) {
        // Steps are numbered from 1 in the order given.
        CTHProcStep stepRow = StepRow(row, ++number, step);
        tables.steps->AddRecord(nullptr, &stepRow, TRUE, FALSE);
    }
    // Marked only after the steps are written, so a failed write is tried again by the next
    // operation that flies the profile.
    item.MarkWritten(helicopter, code);
    return true;
}

bool QrvReader::WriteProfileAndSteps(char kind, core::SortedKeyArray* profileList,
                                     const QrvSectionTables& tables, const CString& profileId,
                                     const CString& helicopter) {
    // A refused kind fails and one already written for this helicopter succeeds without rewriting;
    // otherwise its steps are built, as a departure when kind is 'D', and written with the item's
    // headings.
    QrvProfileItem* item = FindProfile(profileList, kind, profileId);
    if (item == nullptr || item->IsRefused(kind)) return false;
    if (item->WrittenFor(helicopter, kind)) return true;
    return WriteProfileItem(*item, kind, QrvProfileSteps(*item, kind == 'D'), tables, helicopter,
                            item->headings);
}

bool QrvReader::WriteTaxiProfileAndSteps(core::SortedKeyArray* profileList,
                                         const QrvSectionTables& tables, const CString& profileId,
                                         const CString& helicopter) {
    QrvProfileItem* approach = FindProfile(profileList, 'A', profileId);
    QrvProfileItem* departure = FindProfile(profileList, 'D', profileId);
    // The pair flies as a taxi only while its approach is unwritten: an approach already
    // written as one (a landing's, or a variant of another section) is not a taxi's. Every
    // helicopter of the taxi gets the pair's row.
    if (approach != nullptr && departure != nullptr && !approach->WrittenAs('A')) {
        if (approach->IsRefused(kTaxiCode)) return false;
        if (approach->WrittenFor(helicopter, kTaxiCode)) return true;
        // Takeoff headings come from the departure and landing headings from the approach.
        const std::array<CString, 4> headings = {departure->headings[0], departure->headings[1],
                                                 approach->headings[2], approach->headings[3]};
        if (!WriteProfileItem(*approach, kTaxiCode, QrvTaxiPairSteps(*departure, *approach), tables,
                              helicopter, headings))
            return false;
        // The row and steps are written under the approach; the departure is marked too, so both
        // halves of the pair count as written for this helicopter.
        departure->MarkWritten(helicopter, kTaxiCode);
        return true;
    }
    // Otherwise the file's own profile of the id under key letter 'T' is written alone, with its
    // own headings.
    QrvProfileItem* taxi = FindProfile(profileList, 'T', profileId);
    if (taxi == nullptr || taxi->IsRefused(kTaxiCode)) return false;
    if (taxi->WrittenFor(helicopter, kTaxiCode)) return true;
    return WriteProfileItem(*taxi, kTaxiCode, QrvTaxiVariantSteps(*taxi), tables, helicopter,
                            taxi->headings);
}

}  // namespace apx::import
