#pragma once

#include <QColor>
#include <QFrame>
#include <QPushButton>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <variant>

#include "calculators/lab_units.h"
#include "ui/kit/screen_page.h"

class QBoxLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace davo {

// The pieces every calculator screen is built from. They show what the screen hands them and
// report what the user does; the screen owns the texts, unit flags, error and result.

// Sizes in the calculators are given on a 14-point scale; the program's font is 10 points.
void setCalcFont(QWidget* widget, double size, int weight = -1);
// "css(color)" for stylesheets, alpha kept.
QString calcCss(const QColor& color);

// The unit a lab field currently holds; a press reports the other one.
class LabUnitButton : public QPushButton {
    Q_OBJECT
public:
    LabUnitButton(LabAnalyte analyte, bool si, std::function<void(bool si)> onChanged,
                  QWidget* parent = nullptr);
    void setSi(bool si);
    bool si() const { return si_; }

private:
    void restyle();
    LabAnalyte analyte_;
    bool si_;
};

struct CalcNumberFieldOptions {
    QString label;
    QString hint;
    QString helper;
    LabUnitButton* unitButton = nullptr;
    bool decimal = true;
    std::function<void()> onSubmitted;
    std::function<void(const QString&)> onChanged;
    QString fieldKey;  // object name of the text input
};

// A labelled single-line number input; it filters nothing, the screen's parse decides.
class CalcNumberField : public QWidget {
    Q_OBJECT
public:
    explicit CalcNumberField(const CalcNumberFieldOptions& options, QWidget* parent = nullptr);
    QLineEdit* input() const { return input_; }
    QString text() const;
    void setHint(const QString& hint);
    void setLabel(const QString& label);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restyle();
    QLabel* label_;
    QFrame* box_;
    QLineEdit* input_;
    QLabel* helper_ = nullptr;
};

// A tappable line with a calendar icon, a title and the chosen date (or another text) on the
// right; the line carries `key`, the shown value `key` + "-value".
class CalcDateLine : public QPushButton {
    Q_OBJECT
public:
    CalcDateLine(const QString& key, const QString& title, QWidget* parent = nullptr);
    void setValue(const QString& text);
    QString value() const;

private:
    QLabel* icon_;
    QLabel* value_;
};

// The filled "Hesapla" button with the calculator icon; key "calc-submit".
class CalcSubmitButton : public QPushButton {
    Q_OBJECT
public:
    CalcSubmitButton(std::function<void()> onPressed, const QString& label = QStringLiteral("Hesapla"),
                     QWidget* parent = nullptr);
};

// The failed check's message in the error colours; key "calc-error".
class CalcErrorBox : public QFrame {
    Q_OBJECT
public:
    CalcErrorBox(const QString& message, bool bold, QWidget* parent = nullptr);
    QString message() const;

private:
    QLabel* text_;
};

// A flat rounded card bordered in the result's colour (the primary colour when none is given).
class CalcResultCard : public QFrame {
    Q_OBJECT
public:
    CalcResultCard(std::optional<QColor> borderColor, double borderWidth, int innerSpacing,
                   QWidget* parent = nullptr);
    QVBoxLayout* column() const { return column_; }
    QColor borderColor() const;

private:
    std::optional<QColor> border_;
    double width_;
    QVBoxLayout* column_;
};

// One warning under a result, in the error colour.
class CalcWarningLine : public QWidget {
    Q_OBJECT
public:
    explicit CalcWarningLine(const QString& text, QWidget* parent = nullptr);
};

// "Kaynaklar" and one selectable row per source; key "calc-sources".
class CalcSourcesCard : public QFrame {
    Q_OBJECT
public:
    explicit CalcSourcesCard(const QStringList& sources, QWidget* parent = nullptr);
    QStringList sources() const { return sources_; }

private:
    QStringList sources_;
};

// A row of fields side by side that stacks them when the screen is narrow.
class CalcFieldRow : public QWidget {
    Q_OBJECT
public:
    explicit CalcFieldRow(QWidget* parent = nullptr);
    void add(QWidget* field);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QBoxLayout* layout_;
};

// The frame of a calculator screen: its inputs go into column(), then the area that shows the
// last error or result, then the explanation and the sources card at the bottom.
class CalculatorPage : public ScreenPage {
    Q_OBJECT
public:
    explicit CalculatorPage(const QString& title, QWidget* parent = nullptr);

protected:
    // Call once the inputs are in place.
    void addResultAreaAndFooter(const QString& explanation, const QStringList& sources);
    // Empties the result area for the next showing.
    QVBoxLayout* clearedResultArea();
    // Takes the keyboard focus away from the fields before a calculation.
    void blurFields();

private:
    QWidget* resultArea_ = nullptr;
};

// The button that leads to the knowledge-base notes on the calculator's topic, with the label
// "İlgili notlar"; key "related-notes".
QWidget* makeRelatedNotesButton(const QString& query, bool compact, QWidget* parent = nullptr);

// An icon of the Material set drawn in `color`.
QLabel* calcIcon(const QString& name, const QColor& color, int size, QWidget* parent);

// A wrapped line of plain text at a calculator size, with its key when given.
QLabel* calcLine(const QString& text, QWidget* parent, double size = 14, int weight = -1,
                 const QString& key = {});

// Keeps what a calculation gave: the failed check's message and no result, or the result and no
// message.
template <typename Result>
void takeOutcome(const std::variant<QString, Result>& outcome, std::optional<QString>& error,
                 std::optional<Result>& result) {
    if (const auto* message = std::get_if<QString>(&outcome)) {
        error = *message;
        result.reset();
    } else {
        error.reset();
        result = std::get<Result>(outcome);
    }
}

// Styles two checkable buttons as one two-segment selector (Erkek / Kadın), first on the left.
void styleSegmentPair(QPushButton* first, QPushButton* second);

// Hides and drops every widget of the column that `area` holds and answers the emptied column.
QVBoxLayout* emptiedColumn(QWidget* area);

// Small secondary text under a calculator (explanations, notes).
QLabel* calcNote(const QString& text, QWidget* parent, double size = 12.5);

// One line of a result card: the label muted on the left, the value on the right in semi-bold
// (`strong`: extra bold); the value label carries `key`.
QWidget* calcResultRow(const QString& label, const QString& value, QWidget* parent, const QString& key,
                       bool strong = false, std::optional<QColor> labelColor = std::nullopt);

}  // namespace davo
