#pragma once
// The errors a conversion reports while its steps run: every error box a step shows (a table
// that cannot be read, made or written whole) and every step that stops with a log line only,
// kept by text for the log and the closing box.
// A table that several steps read gives its error once: a box already shown is not shown,
// logged or counted again. The boxes of the identifier dialogs answer the user's typing, and the
// notices before them say what comes next: neither is a conversion error.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apx/conversion/identifier_requests.h"
#include "platform/base/message_sink.h"

namespace apx::conversion {

// Installed as the message sink while it lives, over the sink before, to which it passes every
// box it does not hold back.
class ConversionErrors final : public platform::MessageSink {
public:
    ConversionErrors();
    ~ConversionErrors() override;
    ConversionErrors(const ConversionErrors&) = delete;
    ConversionErrors& operator=(const ConversionErrors&) = delete;

    int show(const std::string& text, const std::string& caption, unsigned type) override;
    bool isFilter() const override { return true; }

    // An error of a step that stops without a box (its log block says why): counted and named
    // at the end as a box's error is, once.
    void AddStoppedStep(const std::string& error);

    // The errors, each shown once, in the order shown.
    int Count() const { return static_cast<int>(m_errors.size()); }
    const std::vector<std::string>& Errors() const { return m_errors; }

    // The log block naming every error, for the end of the log of a finished conversion, and
    // of one that failed.
    std::string LogBlock() const;
    std::string FailureLogBlock() const;
    // The closing box of a conversion that finished with errors.
    std::string ClosingText(const std::string& versionText, const std::string& logPath) const;

    // The identifier requests of `inner` with the boxes of their dialogs not counted; null
    // when `inner` is.
    IdentifierRequests* Uncounted(IdentifierRequests* inner);

    // A box that tells the user what comes next and names no table left unconverted: shown
    // like any other, never counted as an error.
    static int ShowNotice(const std::string& text, const std::string& caption, unsigned type);

private:
    class UncountedRequests;
    friend class UncountedRequests;

    // Keeps an error not kept yet: whether it was new.
    bool Add(const std::string& error);
    // A box that tells an error, counted unless the user answers a dialog.
    bool IsCountedError(const std::string& caption, unsigned type) const;

    platform::MessageSink& m_inner;
    std::vector<std::string> m_errors;
    int m_paused = 0;
    std::unique_ptr<UncountedRequests> m_requests;
};

}  // namespace apx::conversion
