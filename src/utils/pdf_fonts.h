#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QFont>
#include <QStringList>

namespace davo {

// The bytes of the three document fonts: regular, bold, fallback (for characters the first two
// lack). Plain bytes are what crosses to a background worker.
struct PdfFontBytes {
    QByteArray regular;
    QByteArray bold;
    QByteArray fallback;
};

// The three fonts made from those bytes, ready for a document.
struct DilekceFonts {
    QFont regular;
    QFont bold;
    QFont fallback;
    // Families in lookup order: the document face first, then the fallback.
    QStringList families() const;
};

inline constexpr const char* kPdfRegularFont = "assets/fonts/NotoSans-Regular.ttf";
inline constexpr const char* kPdfBoldFont = "assets/fonts/NotoSans-Bold.ttf";
inline constexpr const char* kPdfFallbackFont = "assets/fonts/DejaVuSans.ttf";

// Reads the three shipped fonts anew; a missing or empty file fails with the asset's error.
PdfFontBytes loadPdfFontBytesNow();
QCoro::Task<PdfFontBytes> loadPdfFontBytes();

// Registers the fonts (once per distinct file) and gives them; bytes that are no usable font
// fail with "PDF yazı tipi okunamadı: " and which one.
DilekceFonts toFonts(const PdfFontBytes& bytes);

// Registers the three document fonts now. The program does it once at start, before any window
// draws: a font added to the database while text is being drawn on several threads leaves Qt's
// FreeType cache to fault when the program ends.
void registerPdfFonts();

}  // namespace davo
