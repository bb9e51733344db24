#pragma once

#include <QByteArray>
#include <QString>

namespace davo {

// Data files shipped beside the program, under "assets/" next to the executable.
class AssetBundle {
public:
    // Absolute path of a shipped file, e.g. path("assets/fonts/NotoSans-Regular.ttf").
    static QString path(const QString& relative);
    static bool exists(const QString& relative);
    // The file's bytes; throws std::runtime_error with a Turkish message when it is missing.
    static QByteArray load(const QString& relative);
    // Tests may point the bundle at another folder (the one that holds "assets/").
    static void setRoot(const QString& root);
};

}  // namespace davo
