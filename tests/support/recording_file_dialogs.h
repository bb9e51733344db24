#pragma once

#include <QList>
#include <QStringList>
#include <optional>

#include "utils/platform/file_dialog_seam.h"

namespace davo::testing {

// Answers the file dialogs with what a test set up and keeps every request. An unset answer is
// a cancelled dialog; saveFile copies the source to the answered path as the desktop one does.
class RecordingFileDialogs : public FileDialogSeam {
public:
    struct Request {
        QString kind;  // "open", "openMany", "save" or "folder"
        QString title;
        QStringList extensions;
        QString suggestedName;
        QString startFolder;  // what an open dialog was asked to start in
    };

    std::optional<PickedFile> openFile(const QString& title, const QStringList& extensions,
                                       const QString& startFolder) override {
        requests.append({"open", title, extensions, {}, startFolder});
        return openAnswer;
    }
    std::optional<QList<PickedFile>> openFiles(const QString& title, const QStringList& extensions) override {
        requests.append({"openMany", title, extensions, {}, {}});
        return openManyAnswer;
    }
    std::optional<QString> saveFile(const QString& title, const QString& suggestedName,
                                    const QStringList& extensions, const QString& source) override {
        requests.append({"save", title, extensions, suggestedName, {}});
        if (saveAnswer) copyInto(source, *saveAnswer);
        return saveAnswer;
    }
    std::optional<QString> folder(const QString& title) override {
        requests.append({"folder", title, {}, {}, {}});
        return folderAnswer;
    }

    // A file chosen at a path (its name taken from the path).
    void answerOpen(const QString& path) {
        openAnswer = PickedFile{path.section('/', -1), path, std::nullopt};
    }

    // Files chosen at paths, for the dialog of several files.
    void answerOpenMany(const QStringList& paths) {
        QList<PickedFile> files;
        for (const QString& path : paths) files.append(PickedFile{path.section('/', -1), path, std::nullopt});
        openManyAnswer = files;
    }

    std::optional<PickedFile> openAnswer;
    std::optional<QList<PickedFile>> openManyAnswer;
    std::optional<QString> saveAnswer;
    std::optional<QString> folderAnswer;
    QList<Request> requests;
};

}  // namespace davo::testing
