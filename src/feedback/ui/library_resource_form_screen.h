#pragma once

#include <QByteArray>
#include <QWidget>
#include <optional>

#include "feedback/library_service.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace davo {

class FormSaver;
class TextFormField;

// The form that puts a resource into the library: straight under its type (from the menu's
// "Kaynak Ekle") or, in submission mode, as the user's own work waiting for approval, optionally
// with the work's file. Pops with true after a save.
class LibraryResourceFormScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 kMaxDocumentBytes = 26214400;  // 25 MB

    LibraryResourceFormScreen(bool submission, std::optional<QString> submitter, QWidget* parent = nullptr);

    // Chooses the work's file through the open-file dialog.
    void chooseDocument();
    // Takes the bytes as the chosen document, or refuses a file over 25 MB.
    void takeDocument(const QByteArray& bytes, const QString& name);
    void save();
    QString errorText() const { return error_; }

private:
    void refresh();

    bool submission_;
    std::optional<QString> submitter_;
    LibraryService service_;
    std::optional<QByteArray> docBytes_;
    QString docName_;
    QString error_;

    TextFormField* title_;
    QComboBox* type_;
    TextFormField* authors_;
    TextFormField* year_;
    QComboBox* access_;
    TextFormField* publisher_;
    TextFormField* audience_;
    TextFormField* url_;
    QPlainTextEdit* summary_;
    TextFormField* source_;
    QPushButton* file_ = nullptr;
    QLabel* fileInfo_ = nullptr;
    QCheckBox* rights_ = nullptr;
    QLabel* errorBox_;
    FormSaver* saver_;
};

}  // namespace davo
