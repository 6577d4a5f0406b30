/*
 * Collects the conversion's error boxes by standing in as the platform message sink. While a
 * ConversionErrors lives, every box goes first to its show. That method records a counted error
 * once and passes every other box on to the sink that was installed before it. A box counts only
 * when counting is not paused, its buttons are OK alone, and its caption is one of the error
 * captions. Identifier dialogs and notices raise the pause counter around their own boxes. The
 * recorded texts then feed the log blocks and the closing box, each flattened to one line.
 */
#include "apx/conversion/conversion_errors.h"

#include <algorithm>
#include <memory>

#include "apx/res/ids.h"
#include "platform/base/string_source.h"

namespace apx::conversion {

namespace {

constexpr const char* kStars = "**********************************\n";
// The errors a closing box names; the log names them all.
constexpr size_t kErrorsInBox = 10;

// The captions of the boxes that tell a table was not converted, or not whole: the steps'
// own, a damaged table, a failed write and the system-data archive.
bool IsErrorCaption(const std::string& caption) {
    if (caption == "ERROR") return true;
    for (unsigned id : {IDS_FILE_READ_ERROR, IDS_FILE_WRITE_ERROR, IDS_ARCHIVE_ERROR})
        if (caption == platform::loadString(id)) return true;
    return false;
}

// An error on one line of the log or the box.
std::string OneLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // Trailing line ends were cut first, so only inner ones become spaces: "Cannot open\r\nx\n" is
    // "Cannot open\r x" here and "Cannot open x" once the carriage return is erased.
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::erase(text, '\r');
    return text;
}

// The log block under its heading, one error a line.
std::string ErrorBlock(const std::string& heading, const std::vector<std::string>& errors) {
    std::string block = std::string(kStars) + heading + kStars;
    for (const std::string& error : errors) block += '\t' + OneLine(error) + '\n';
    return block;
}

}  // namespace

// While the user answers an identifier dialog its boxes pass uncounted.
class ConversionErrors::UncountedRequests final : public IdentifierRequests {
public:
    UncountedRequests(IdentifierRequests& inner, ConversionErrors& errors)
        : m_inner(inner), m_errors(errors) {}

    std::optional<std::string> AskAircraftId(const std::string& proposal,
                                             const core::SortedKeyArray& stdAircraft,
                                             const StudyConversionMaps& newHeader) override {
        return Paused([&] { return m_inner.AskAircraftId(proposal, stdAircraft, newHeader); });
    }
    std::optional<std::string> AskNoiseId(const StandardLists& standard,
                                          const core::SortedKeyArray& renamedNoiseIds) override {
        return Paused([&] { return m_inner.AskNoiseId(standard, renamedNoiseIds); });
    }
    std::optional<std::string> AskGroupId(const core::SortedKeyArray& seen) override {
        return Paused([&] { return m_inner.AskGroupId(seen); });
    }
    std::optional<std::string> AskProfileId(const core::SortedKeyArray& first,
                                            const core::SortedKeyArray& second) override {
        return Paused([&] { return m_inner.AskProfileId(first, second); });
    }

private:
    // A counter rather than a flag, so a box shown from a request nested inside another paused
    // request stays uncounted until the outermost one returns.
    template <class Ask>
    std::optional<std::string> Paused(Ask ask) {
        ++m_errors.m_paused;
        std::optional<std::string> answer = ask();
        --m_errors.m_paused;
        return answer;
    }

    IdentifierRequests& m_inner;
    ConversionErrors& m_errors;
};

// Keeps the current sink as the one to pass boxes to, then puts itself in its place; only boxes
// shown while this object lives are seen.
ConversionErrors::ConversionErrors() : m_inner(platform::messageSink()) {
    platform::setMessageSink(this);
}

ConversionErrors::~ConversionErrors() {
    // Puts the earlier sink back; when that earlier sink was this object itself, no sink is set.
    platform::setMessageSink(&m_inner == this ? nullptr : &m_inner);
}

bool ConversionErrors::IsCountedError(const std::string& caption, unsigned type) const {
    // MB_TYPEMASK keeps the button bits, so a box that offers any choice beyond OK, such as
    // Yes/No, is a question and is never counted.
    return m_paused == 0 && (type & MB_TYPEMASK) == MB_OK && IsErrorCaption(caption);
}

int ConversionErrors::show(const std::string& text, const std::string& caption, unsigned type) {
    // A new counted error is recorded and still shown. A repeat returns IDOK without reaching the
    // inner sink, so the user sees each error text once.
    if (IsCountedError(caption, type) && !Add(text)) return IDOK;
    return platform::passMessage(m_inner, text, caption, type);
}

void ConversionErrors::AddStoppedStep(const std::string& error) { Add(error); }

bool ConversionErrors::Add(const std::string& error) {
    // Texts are compared whole and exactly; the search is linear over every error kept so far.
    if (std::ranges::find(m_errors, error) != m_errors.end()) return false;
    m_errors.push_back(error);
    return true;
}

std::string ConversionErrors::LogBlock() const {
    return ErrorBlock(
        "The following errors were reported during the conversion; the tables they name were "
        "not converted, or not converted whole:\n",
        m_errors);
}

std::string ConversionErrors::FailureLogBlock() const {
    return ErrorBlock("The following errors were reported before the conversion failed:\n",
                      m_errors);
}

std::string ConversionErrors::ClosingText(const std::string& versionText,
                                          const std::string& logPath) const {
    std::string text = "The conversion of your study to APX " + versionText + " finished with " +
                       std::to_string(Count()) +
                       " error(s). These tables were not converted, or not converted whole:\n";
    // At most kErrorsInBox texts are named, while the count covers them all: with 13 errors the
    // box names 10 and adds "... and 3 more.".
    for (size_t i = 0; i < std::min(m_errors.size(), kErrorsInBox); ++i)
        text += OneLine(m_errors[i]) + "\n";
    if (m_errors.size() > kErrorsInBox)
        text += "... and " + std::to_string(m_errors.size() - kErrorsInBox) + " more.\n";
    return text + "The conversion log is \"" + logPath + "\".";
}

int ConversionErrors::ShowNotice(const std::string& text, const std::string& caption,
                                 unsigned type) {
    // Looks at whichever sink is installed at the time. When that sink is a ConversionErrors, its
    // counting is paused for this one box; otherwise the notice is shown plainly.
    auto* errors = dynamic_cast<ConversionErrors*>(&platform::messageSink());
    if (errors != nullptr) ++errors->m_paused;
    const int answer = platform::showMessage(text, caption, type);
    if (errors != nullptr) --errors->m_paused;
    return answer;
}

IdentifierRequests* ConversionErrors::Uncounted(IdentifierRequests* inner) {
    if (inner == nullptr) return nullptr;
    // The wrapper is owned here and replaced on each call, so only the pointer from the latest
    // call stays valid, and none stays valid after this object is gone.
    m_requests = std::make_unique<UncountedRequests>(*inner, *this);
    return m_requests.get();
}

}  // namespace apx::conversion
