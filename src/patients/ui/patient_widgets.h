#pragma once

class QLabel;
class QPlainTextEdit;
class QString;
class QWidget;

namespace davo {

// A text box that starts `lines` high and grows with its text up to `extra` lines more.
void growWithText(QPlainTextEdit* edit, int lines, int extra);

// A wrapping label with an optional key (object name) and style role.
QLabel* patientLabel(const QString& text, QWidget* parent, const char* key = nullptr,
                     const char* role = nullptr);

}  // namespace davo
