#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

#include "sgk/sgk_parsed.h"

// The institution's pharmacy portal as the program opens it: where it starts and which hosts its
// pages may come from. Both are the user's settings; nothing of the portal is built in.

namespace davo {

struct MedulaPortal {
    QUrl startAddress;
    // Lower case, without surrounding blanks or a trailing dot.
    QString allowedDomain;

    // Both settings given, and the start address an http(s) address with a host.
    bool isConfigured() const;

    // From the settings box; empty values without it.
    static MedulaPortal fromSettings();
    // Why the pair cannot serve, as the user is told; none when it can. The start address is a
    // whole http(s) address whose host lies in the domain, and the domain a bare host name.
    static std::optional<QString> problem(const QString& startAddress, const QString& allowedDomain);
    // Writes both settings (trimmed); a failed write is thrown.
    static void store(const QString& startAddress, const QString& allowedDomain);
};

// Whether the portal screen lets `url` open: its host, lower-cased, is the allowed domain or one
// of its sub-domains. An address without a host and an empty domain allow nothing.
bool sgkAdresi(const QUrl& url, const QString& allowedDomain);

// The invoices of the portal page `html`: the first table whose header names an invoice number
// and a total, read as an invoice list. Empty when the page has no such table.
QList<ParsedInvoice> faturalariCoz(const QString& html);

}  // namespace davo
