#pragma once

class QPlainTextEdit;

namespace davo {

// A text box that starts `lines` high and grows with its text up to `extra` lines more.
void growWithText(QPlainTextEdit* edit, int lines, int extra);

}  // namespace davo
