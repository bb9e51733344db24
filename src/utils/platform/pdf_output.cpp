/*
 * Keeps one process-wide output behind instance(), starting with one whose print and share both
 * throw, so there is never a null pointer to dereference.
 */
#include "utils/platform/pdf_output.h"

#include "utils/test_resets.h"

namespace davo {

namespace {

class UnavailablePdfOutput : public PdfOutput {
public:
    void print(const QByteArray&, const QString&) override { throw PdfOutputError(kUnavailable); }
    bool share(const QByteArray&, const QString&) override { throw PdfOutputError(kUnavailable); }
};

std::shared_ptr<PdfOutput>& slot() {
    static std::shared_ptr<PdfOutput> s = std::make_shared<UnavailablePdfOutput>();
    return s;
}

}  // namespace

const QString PdfOutput::kUnavailable = QStringLiteral("Yazdırma ve paylaşma bu ortamda kullanılamıyor.");

PdfOutput& PdfOutput::instance() {
    return *slot();
}

void PdfOutput::setInstance(std::shared_ptr<PdfOutput> output) {
    // Drops the slot's share of the previous output, so a reference obtained from instance() must
    // not be kept across this call.
    slot() = output ? std::move(output) : std::make_shared<UnavailablePdfOutput>();
}

namespace {
const TestResets::On kTestReset(ResetStage::Seams, [] { PdfOutput::setInstance(nullptr); });
}  // namespace

}  // namespace davo
