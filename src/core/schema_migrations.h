#pragma once

#include <QString>

namespace davo {

// The schema record in "app_schema".
class SchemaMigrations {
public:
    static constexpr int kSchemaVersion = 1;
    static const QString kAppVersion;
    static void run();
};

}  // namespace davo
