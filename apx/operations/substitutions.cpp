/*
 * Answers which aircraft a substitution stands for, through a replaceable global source. The
 * default source reads the study's open CAcftSubDoc table, and for an identifier that table lacks
 * it falls back to the system substitution list. SetSubstitutionSource swaps the installed source,
 * and Substitutions returns the installed one or the default.
 */
#include "apx/operations/substitutions.h"

#include "apx/app/doc_lists.h"
#include "apx/app/documents/static_doc.h"
#include "apx/app/study/study_services.h"
#include "apx/app/study/study_settings.h"
#include "apx/core/text/general_helpers.h"
#include "apx/operations/ops_rows.h"

namespace apx::operations {
namespace {

constexpr const char* kSubstitutionDoc = "CAcftSubDoc";
// Identifiers and member aircraft are padded to this width, to match the table's keys.
constexpr int kIdWidth = 12;


class OpenTableSource : public SubstitutionSource {
public:
    bool IsOpen() const override { return StudyTable() != nullptr; }

    bool GetAircraft(const CString& id, std::vector<CString>& out) const override {
        out.clear();
        // The id is padded so that "JET1" looks up the same record as "JET1" followed by eight
        // blanks.
        const CString key = PaddedText(id, kIdWidth);
        const CStaticDoc* doc = StudyTable();
        // The study table is tried first, and the system list only when the study table is closed
        // or lacks the key.
        if (doc == nullptr || doc->FindRecord(key) == nullptr) doc = app::FindSystemAircraftDoc(app::kListSubstitutions);
        if (doc == nullptr || doc->FindRecord(key) == nullptr) return false;
        for (const std::string& member : app::SubstitutionMembers(doc, key)) {
            CString acft = member.c_str();
            // Each member is padded to 12 characters to match the padded keys callers compare
            // against.
            core::PadRight(acft, kIdWidth, ' ');
            out.push_back(acft);
        }
        return true;
    }

    std::vector<CString> GetIdentifiers() const override {
        std::vector<CString> ids;
        // When no study table is open, the result is an empty list.
        if (const CStaticDoc* doc = StudyTable()) doc->GetKeyList(ids, 1);
        return ids;
    }

private:
    static const CStaticDoc* StudyTable() {
        app::DocumentLists* lists = app::DocumentLists::Current();
        if (lists == nullptr) return nullptr;
        // Returns null when no document lists exist or the open document is not a CStaticDoc.
        return dynamic_cast<const CStaticDoc*>(lists->FindOpenDocument(std::string(kSubstitutionDoc), app::kListStudy));
    }
};

std::unique_ptr<SubstitutionSource>& Installed() {
    // Empty until a source is installed; it holds ownership of the installed source.
    static std::unique_ptr<SubstitutionSource> source;
    return source;
}

}  // namespace

const SubstitutionSource& Substitutions() {
    static const OpenTableSource fallback;
    // Returns the default only while nothing is installed, so installing null restores it.
    return Installed() ? *Installed() : static_cast<const SubstitutionSource&>(fallback);
}

std::unique_ptr<SubstitutionSource> SetSubstitutionSource(std::unique_ptr<SubstitutionSource> source) {
    // Swapping hands the replaced source back to the caller, who then owns it.
    std::swap(Installed(), source);
    return source;
}

}  // namespace apx::operations
