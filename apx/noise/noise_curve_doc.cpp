/*
 * Runs the NPD curve table of one family, set by the Family given to the constructor. NoiseDoc
 * finds the open identifier document in the same folder, and from it each curve gets its
 * identifier's thrust type. That type formats thrust lists and graph curves, checks merged rows
 * and, at open, flags a study's own curves. m_reading turns the identifier check off while the
 * table loads, and a copied identifier in the identifier document brings copies of its source's
 * curves.
 */
#include "apx/noise/noise_curve_doc.h"

#include <algorithm>
#include <memory>

#include "apx/app/doc_lists.h"
#include "apx/app/doc_templates.h"
#include "apx/app/documents/row_doc.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/noise/noise_curve_record.h"
#include "apx/noise/noise_group_doc.h"
#include "apx/noise/noise_group_record.h"
#include "apx/noise/npd_codes.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"

using apx::noise::CNoiseCurve;
using apx::noise::CNoiseGroup;
using apx::noise::CTNoiseCurve;

namespace {

// Stored in a curve's thrust type and model when its identifier has no record.
constexpr int kUnknownType = 255;

// Headings and fixed widths in field order: identifier, two letters, thrust and ten levels.
const std::vector<const char*> kHeadings = {"NOISE       ", "T",     "M",     "  THRUST", "  200", "  400", "  630",
                                            " 1000",        " 2000", " 4000", " 6300",    "10000", "16000", "25000"};

CString KeyOf(const CStaticDoc::CTDbfObj* record) {
    CString key;
    record->GetKey(key);
    return key;
}

CString IdOf(const CString& key) { return key.Left(apx::noise::kNoiseIdWidth); }

}  // namespace

IMPLEMENT_DYNCREATE(CNoiseCurveDoc, CAPXDoc)

CNoiseCurveDoc::CNoiseCurveDoc()
    : CNoiseCurveDoc(Family{apx::noise::NpdFamily::Civil, IDR_NOISE_TEMPLATE, "CProfilePtDoc", apx::noise::kCivilGraph}) {}

CNoiseCurveDoc::CNoiseCurveDoc(const Family& family) : m_family(family) {
    m_bChildCascade = FALSE;
    m_bClientCascade = TRUE;
}

std::unique_ptr<CTNoiseCurve> CNoiseCurveDoc::NewCurve(std::uint8_t flags) {
    return std::unique_ptr<CTNoiseCurve>(static_cast<CTNoiseCurve*>(NewRecord(flags, FALSE)));
}

CStaticDoc* CNoiseCurveDoc::NoiseDoc() const {
    apx::app::DocumentLists* lists = apx::app::DocumentLists::Current();
    if (lists == nullptr) return nullptr;
    // m_levelFolder is set at open and takes precedence over the current path, so the lookup
    // already works while the table is read. Part 3 of the identifier template gives the file
    // name.
    const std::string folder = m_levelFolder.empty() ? apx::app::FolderOf(m_strPathName.str()) : m_levelFolder;
    return dynamic_cast<CNoiseGroupDoc*>(
        lists->FindOpenDocByPath(folder + apx::app::TemplateStringPart(m_family.noiseTemplate, 3)));
}

CStaticDoc::CTDbfObj* CNoiseCurveDoc::NewRecord(std::uint8_t flags, BOOL defaults) {
    return new CTNoiseCurve(flags, defaults != FALSE);
}

CStaticDoc::CDbfObj* CNoiseCurveDoc::NewStoredRecord() { return new CNoiseCurve(apx::core::kRecordUserData); }

BOOL CNoiseCurveDoc::ReadTableHeader(apx::core::DbfStream& stream) {
    using apx::core::DbfFieldCheck;
    const DbfFieldCheck code = DbfFieldCheck::Plain('C', 1);
    std::vector<DbfFieldCheck> fields = {DbfFieldCheck::Plain('C', apx::noise::kNoiseIdWidth), code, code,
                                         DbfFieldCheck::Real(apx::noise::NpdOtherThrustFormat())};
    // After the identifier, the two one-character codes and the thrust, every field up to
    // kNpdFieldCount must have the level format.
    fields.resize(apx::noise::kNpdFieldCount, DbfFieldCheck::Real(apx::noise::NpdLevelFormat()));
    return CheckTableLayout(stream, fields);
}

unsigned CNoiseCurveDoc::ReadAllRecords(apx::core::DbfStream& stream, std::uint8_t recordFlags) {
    // Curves of identifiers the study lacks are read; the identifier pass judges them.
    m_reading = true;
    const unsigned result = CAPXDoc::ReadAllRecords(stream, recordFlags);
    m_reading = false;
    return result;
}

BOOL CNoiseCurveDoc::GetColumnHeading(CString& out, int field, int layout) const {
    return FixedColumnHeading(out, field, layout, kHeadings);
}

int CNoiseCurveDoc::GetColumnWidth(int field, int layout, BOOL withHeading) const {
    return FixedColumnWidth(field, layout, withHeading, kHeadings);
}

// ---- Lists

int CNoiseCurveDoc::GetKeyList(std::vector<CString>& out, unsigned controlId, const CString& key) const {
    // Other controls get the base list; for both handled controls an empty key gives zero entries.
    if (controlId != IDC_POINT_THRUST_LIST && controlId != kGraphCurveList) return CAPXDoc::GetKeyList(out, 1);
    out.clear();
    if (key.IsEmpty()) return 0;
    std::vector<CDbfObj*> matches;
    m_index.FindMatches(key, matches);
    const CStaticDoc* noise = NoiseDoc();
    for (CDbfObj* match : matches) {
        // Each copy takes its identifier's thrust type, so ThrustForType formats the thrust for
        // that type; a copy whose identifier is not stored keeps its own type.
        CTNoiseCurve text(match->GetFlags(), false, GetFamily());
        match->CopyToText(&text, false);
        const int type = CNoiseGroupDoc::GetThrustTypeIndex(noise, text.Id());
        if (type >= 0) text.thrustType = apx::noise::ThrustTypeCode(GetFamily(), type);
        CString entry;
        if (controlId == kGraphCurveList) {
            text.GetComboText(entry, kGraphCurveList);
        } else {
            entry = text.ThrustForType();
            // The thrust list keeps only the first of equal texts, so curves differing only in
            // noise type or mode give one entry.
            if (std::find(out.begin(), out.end(), entry) != out.end()) continue;
        }
        out.push_back(entry);
    }
    return static_cast<int>(out.size());
}

int CNoiseCurveDoc::FillKeyCombo(CComboBox* combo, unsigned controlId) const {
    if (controlId != kNoiseCombo) return CAPXDoc::FillKeyCombo(combo, nullptr);
    const auto* noise = dynamic_cast<const CNoiseGroupDoc*>(NoiseDoc());
    if (noise == nullptr) {
        combo->ResetContent();
        return 0;
    }
    return noise->FillKeyCombo(combo, CNoiseGroupDoc::kNoiseCombo);
}

// ---- Open

BOOL CNoiseCurveDoc::OnOpenDocument(const char* path) {
    // The folder is stored before the base open reads the table, so NoiseDoc looks in this file's
    // folder during the read. Only study documents that are not case files are checked, and FALSE
    // from the check fails the open.
    m_levelFolder = apx::app::FolderOf(path);
    if (!CAPXDoc::OnOpenDocument(path)) return FALSE;
    if (!(m_locationFlags & apx::app::kLocationStudy) || IsCaseFile()) return TRUE;
    return CheckIdentifiers();
}

BOOL CNoiseCurveDoc::CheckIdentifiers() {
    const CStaticDoc* noise = NoiseDoc();
    std::vector<CDbfObj*> all;
    m_index.GetAll(all);
    CString previous;
    int thrustType = kUnknownType, model = kUnknownType;
    std::vector<CDbfObj*> marked;
    bool stopped = false, first = true;
    for (CDbfObj* record : all) {
        auto* curve = static_cast<CNoiseCurve*>(record);
        const CString id = IdOf(curve->GetKey());
        // One lookup serves each run of consecutive curves with the same identifier: keys A1, A2,
        // B1 need two. Every curve gets that identifier's type and model, or kUnknownType for
        // both.
        if (first || id != previous) {
            first = false;
            const CNoiseGroup* group =
                noise != nullptr ? dynamic_cast<const CNoiseGroup*>(noise->FindRecord(id)) : nullptr;
            thrustType = group != nullptr ? group->thrustType : kUnknownType;
            model = group != nullptr ? group->model : kUnknownType;
            previous = id;
        }
        curve->thrustType = thrustType;
        curve->model = model;
        if (!curve->HasFlag(apx::core::kRecordUserData)) continue;
        // The thrust comes from the key: nine characters starting one past the identifier. A
        // missing identifier is checked as type "other".
        CString thrust = curve->GetKey().Mid(apx::noise::kNoiseIdWidth + 1, 9);
        const int type = thrustType == kUnknownType ? apx::noise::OtherThrustType(GetFamily()) : thrustType;
        const int refused = apx::noise::NormalizeThrustText(GetFamily(), thrust, type);
        if (refused == 0) continue;
        // A refused curve is flagged and reported; answering No stops the scan, keeping the curves
        // found so far.
        curve->SetFlags(static_cast<std::uint8_t>(curve->GetFlags() | apx::core::kRecordNotProcessed));
        marked.push_back(curve);
        const std::unique_ptr<CTNoiseCurve> text = NewCurve(curve->GetFlags());
        curve->CopyToText(text.get(), false);
        if (ShowRecordError(static_cast<unsigned>(refused), text.get(), IDS_FILE_READ_ERROR, 4, 0, IDS_CONTINUE_INPUT) == IDNO) {
            stopped = true;
            break;
        }
        SetModifiedTime(TRUE);
    }
    // Refused curves are deleted only when the scan ran to the end and OfferSaveOriginal agrees.
    // Otherwise they stay flagged and the open returns FALSE.
    if (!marked.empty() && !stopped && OfferSaveOriginal(TRUE)) {
        for (CDbfObj* curve : marked) delete m_index.Remove(curve);
        marked.clear();
    }
    return marked.empty() ? TRUE : FALSE;
}

// ---- Record checks

unsigned CNoiseCurveDoc::CheckKeyUnique(const CTDbfObj* record) const {
    // Outside a read, a key whose identifier has no thrust type is refused before the duplicate
    // check.
    if (!m_reading && CNoiseGroupDoc::GetThrustTypeIndex(NoiseDoc(), IdOf(KeyOf(record))) < 0) return IDS_NO_NOISE_GROUP;
    return CAPXDoc::CheckKeyUnique(record);
}

unsigned CNoiseCurveDoc::ValidateRecord(CTDbfObj* record) {
    // The base check is called directly, so merged rows skip this class's identifier test.
    if (const unsigned id = CAPXDoc::CheckKeyUnique(record); id != 0) return id;
    const auto* curve = static_cast<const CTNoiseCurve*>(record);
    // Curves of identifiers the study lacks, and of the type "other", are taken as they stand.
    const int type = CNoiseGroupDoc::GetThrustTypeIndex(NoiseDoc(), curve->Id());
    if (type < 0 || type == apx::noise::OtherThrustType(GetFamily())) return 0;
    CString thrust = curve->thrust;
    // thrust is a copy, so the row is judged but not rewritten.
    return apx::noise::NormalizeThrustText(GetFamily(), thrust, type) != 0 ? IDS_RECORD_NOT_NEEDED : 0;
}

// ---- Cascades

unsigned CNoiseCurveDoc::RelatedRecordAdded(CAPXDoc* sender, CTDbfObj* record, const CTDbfObj* source, BOOL notify) {
    // Views are told first. Curves are copied only when that returns 0, the sender is an
    // identifier document and the new identifier keeps its source's thrust type.
    const unsigned told = CAPXDoc::UpdateViewsWithHint(sender, record, notify);
    const auto* added = dynamic_cast<const apx::noise::CTNoiseGroup*>(record);
    const auto* from = dynamic_cast<const apx::noise::CTNoiseGroup*>(source);
    if (told != 0 || dynamic_cast<CNoiseGroupDoc*>(sender) == nullptr || added == nullptr || from == nullptr ||
        added->thrustType != from->thrustType)
        return told;
    CString pattern;
    CTNoiseCurve::Pattern(from->Id()).GetIndexKey(pattern);
    // A copied curve keeps none of its original's flags.
    const auto moveTo = [&](CTDbfObj& copy) {
        static_cast<CTNoiseCurve&>(copy).SetId(added->Id());
        copy.SetFlags(0);
    };
    return InsertCopiesOf(*this, pattern, moveTo, notify, true);
}

BOOL CNoiseCurveDoc::AcceptsCascade(const char* docClass, int changeType, const CTDbfObj* record,
                                    const CTDbfObj* second) {
    // Pasted pairs follow m_bChildCascade, which the constructor clears; other changes from other
    // documents are accepted.
    const bool pasteOn = m_bChildCascade != FALSE;
    if (std::string(docClass) != m_family.fixedPointsClass)
        return changeType == apx::app::kChangePastedPair ? pasteOn : TRUE;
    const auto* curve = dynamic_cast<const CTNoiseCurve*>(record);
    const char mode = curve != nullptr ? curve->opMode : '\0';
    switch (changeType) {
    case apx::app::kChangeAdded:
    // From the fixed-point profile document, adds and deletes are followed for mode 'X' curves
    // only.
    case apx::app::kChangeDeleted: return mode == 'X';
    case apx::app::kChangePastedPair: return mode == 'X' && pasteOn;
    case 4: return TRUE;
    case apx::app::kChangeRenamed: {
        // `record` is the new key, `second` the old one.
        const auto* old = dynamic_cast<const CTNoiseCurve*>(second);
        const char before = old != nullptr ? old->opMode : '\0';
        // A rename is followed when the mode moves between 'A' or 'D' and 'X' in either direction,
        // or when an 'X' curve keeps its mode but changes thrust.
        if (before == 'A' || before == 'D') return mode == 'X';
        if (before == 'X') return mode == 'A' || mode == 'D' || (mode == 'X' && old->thrust != curve->thrust);
        return FALSE;
    }
    default: return FALSE;
    }
}

// ---- The noise graph

void CNoiseCurveDoc::GetGraphCurves(const CString& pattern, std::vector<std::unique_ptr<CTDbfObj>>& out) {
    out.clear();
    // As in GetKeyList, each matching copy takes its identifier's thrust type, so the graph labels
    // thrusts by type.
    GetRecords(nullptr, out, pattern);
    const CStaticDoc* noise = NoiseDoc();
    for (auto& record : out) {
        auto* curve = static_cast<CTNoiseCurve*>(record.get());
        if (const int type = CNoiseGroupDoc::GetThrustTypeIndex(noise, curve->Id()); type >= 0)
            curve->thrustType = apx::noise::ThrustTypeCode(GetFamily(), type);
    }
}

void CNoiseCurveDoc::ShowNoiseGraph(CView* graph) { apx::noise::ShowNoiseGraph(*this, graph, m_family.graphKind); }
