#pragma once

#include <QString>
#include <optional>

#include "sgk/sgk_records.h"

class QWidget;

namespace davo {

// Lets the user pick a file into the attachment store and saves the invoice with it. None when
// the dialog was cancelled, the store refused the file (its message on the snack bar) or the
// save failed ("Kaydedilemedi: …"; the stored file is removed again). With `dropReplaced` the
// file the invoice had before is removed from the store once the new one is saved.
std::optional<SgkInvoice> attachToSgkInvoice(QWidget* context, SgkInvoice invoice, bool dropReplaced);

// Writes the invoice's attached file into the temporary folder and hands it to the system. Bytes
// that are missing give "Belge veritabanında bulunamadı." for 4 seconds; a name that is no
// document or picture (a program, a script) is refused and nothing is written.
void openSgkAttachment(QWidget* context, const SgkInvoice& invoice);

}  // namespace davo
