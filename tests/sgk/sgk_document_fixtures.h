#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QList>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <QStringList>

#include "utils/pdf_fonts.h"

// Documents for the SGK import tests: an invoice PDF and a bank statement PDF written here with
// QPdfWriter, one text line under the other, so that the PDF text extraction reads them back.
namespace davo::sgk_test {

// One page per list of lines, 10-point text at 16-point line steps.
inline QByteArray pdfOfPages(const QList<QStringList>& pages) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        QFont font = toFonts(loadPdfFontBytesNow()).regular;
        font.setPointSizeF(10);
        painter.setFont(font);
        for (int i = 0; i < pages.size(); ++i) {
            if (i > 0) writer.newPage();
            int y = 40;
            for (const QString& line : pages[i]) {
                painter.drawText(40, y, line);
                y += 16;
            }
        }
    }
    return bytes;
}

// The lines of an invoice page as the e-invoice portal prints them.
inline QStringList invoicePageLines(const QString& invoiceNo = QStringLiteral("SGK2025000000051"),
                                    const QString& total = QStringLiteral("118.765,43")) {
    return {QStringLiteral("e-FATURA"),
            QStringLiteral("Fatura No: ") + invoiceNo,
            QStringLiteral("Fatura Tarihi: 10-04-2025"),
            QStringLiteral("ETTN: 0a1b2c3d-1111-4222-8333-444455556666"),
            QStringLiteral("Dönem Başlangıcı: 01-03-2025"),
            QStringLiteral("Dosya No: 778899"),
            QStringLiteral("412 Adet A GRUBU İLAÇ Reçete Bedeli 123.456,78 TL"),
            QStringLiteral("412 Adet Reçete Kamu Fiyatı Toplamı 150.000,00 TL"),
            QStringLiteral("Eczane İskontosu 5.000,00 TL"),
            QStringLiteral("Hasta Katılım Payı(%10 - %20) 2.500,50 TL"),
            QStringLiteral("Vergiler Dahil Reçete Toplam Tutarı 140.000,00 TL"),
            QStringLiteral("Eczane Hizmet Bedeli 3.210,00 TL"),
            QStringLiteral("Muayene Kat. Payı(Elden): 310,00 TL"),
            QStringLiteral("Reçete Kat. Payı(Elden): 1.020,00 TL"),
            QStringLiteral("Toplam Ödenecek Tutar ") + total + QStringLiteral(" TL")};
}

// A statement page: two SGK transfers (one with a receipt number) and a rent payment.
inline QStringList statementPageLines() {
    return {QStringLiteral("HESAP EKSTRESİ"),
            QStringLiteral("Tarih Açıklama Tutar Bakiye"),
            QStringLiteral("05/03/2024 SOSYAL GÜVENLİK KURUMU SGK2024000123"),
            QStringLiteral("12.500,00 48.900,10"),
            QStringLiteral("06/03/2024 KİRA ÖDEMESİ"),
            QStringLiteral("-5.000,00 43.900,10"),
            QStringLiteral("07/03/2024 SGK KATILIM PAYI"),
            QStringLiteral("2.000,00 45.900,10 84512 Gelen Havale")};
}

}  // namespace davo::sgk_test
