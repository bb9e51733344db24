/*
 * Streams CSV rows out of raw bytes, settling the encoding once at construction. next() lets
 * readCsvRow split the bytes and call back into append(), appendQuote() and endField(), which
 * gather the row's decoded text in one buffer and record each field as a span of it. The buffer is
 * reused for the following row, which is why field views last only until then.
 */
#include "utils/csv_rows.h"

#include <algorithm>

#include "utils/csv_decoder.h"

namespace davo {

namespace {

// Whether decodeCsvText would take the bytes as UTF-8: the same decoder over the same bytes,
// fed in pieces so the text is never held whole.
bool readsAsUtf8(const QByteArray& bytes) {
    constexpr qsizetype kPiece = 1 << 20;
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString out;
    // The decoder carries a character cut by a piece boundary over to the next round, so the cut
    // is no error.
    for (qsizetype at = 0; at < bytes.size(); at += kPiece) {
        const QByteArrayView piece(bytes.constData() + at, std::min(kPiece, bytes.size() - at));
        out.resize(utf8.requiredSpace(piece.size()));
        utf8.appendToBuffer(out.data(), piece);
        if (utf8.hasError()) return false;
    }
    return true;
}

}  // namespace

CsvRowReader::CsvRowReader(const QByteArray& bytes, QChar delimiter)
    : bytes_(bytes),
      utf8_(readsAsUtf8(bytes)),
      delimiter_(char(delimiter.unicode())),
      // The mark at the start is skipped below; anywhere else it is a character like any other.
      decoder_(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom) {
    if (utf8_ && bytes_.startsWith("\xEF\xBB\xBF")) start_ = 3;
    at_ = start_;
}

QString CsvRowReader::firstLine() const {
    const qsizetype newline = bytes_.indexOf('\n', start_);
    const QByteArrayView line(bytes_.constData() + start_, (newline < 0 ? bytes_.size() : newline) - start_);
    if (utf8_) return QString::fromUtf8(line);
    QString text(line.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < line.size(); ++i) text[i] = QChar(windows1254Char(quint8(line[i])));
    return text;
}

// The added one counts a last line without a break: "a\nb" gives 2.
qsizetype CsvRowReader::linesFrom(qsizetype at) const {
    return std::count(bytes_.constData() + std::clamp<qsizetype>(at, 0, bytes_.size()),
                      bytes_.constData() + bytes_.size(), '\n') +
           1;
}

void CsvRowReader::append(const char* from, const char* to) {
    const qsizetype n = to - from;
    if (n <= 0) return;
    const qsizetype at = text_.size();
    // A byte never becomes more than one UTF-16 unit in either encoding.
    text_.resize(at + n + 1);
    char16_t* out = reinterpret_cast<char16_t*>(text_.data()) + at;
    qsizetype i = 0;
    // Plain ASCII is the same in both encodings and is copied directly; the decoder starts at the
    // first byte from 0x80 up.
    while (i < n && quint8(from[i]) < 0x80) {
        out[i] = char16_t(from[i]);
        ++i;
    }
    qsizetype written = i;
    if (i < n && utf8_) {
        const QChar* stop =
            decoder_.appendToBuffer(reinterpret_cast<QChar*>(out + i), QByteArrayView(from + i, n - i));
        written = reinterpret_cast<const char16_t*>(stop) - out;
    } else if (i < n) {
        for (; i < n; ++i) out[i] = windows1254Char(quint8(from[i]));
        written = n;
    }
    // Trims the unused room: "ğ" is two bytes in UTF-8 but one unit here.
    text_.resize(at + written);
}

void CsvRowReader::endField() {
    // An empty field adds no text, so its span has equal ends and a row of such fields is passed
    // over by next().
    if (text_.size() > fieldStart_) anyText_ = true;
    fields_.append({fieldStart_, text_.size()});
    fieldStart_ = text_.size();
}

bool CsvRowReader::next() {
    const char* const base = bytes_.constData();
    const char* const end = base + bytes_.size();
    // The clamp makes seek(0) land after a byte-order mark, at 3 instead of 0.
    const char* p = base + std::clamp(at_, start_, bytes_.size());
    while (p < end) {
        text_.resize(0);
        fields_.clear();
        fieldStart_ = 0;
        anyText_ = false;
        p = readCsvRow<CsvQuotedCrLf::asLf>(p, end, delimiter_, *this);
        at_ = p - base;
        if (anyText_) return true;
    }
    at_ = bytes_.size();
    fields_.clear();
    return false;
}

}  // namespace davo
