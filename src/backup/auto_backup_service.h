#pragma once

namespace davo {

// Automatic backups. The backup module brings the destinations; until then no destination has
// automatic backup switched on, so nothing is due.
class AutoBackupService {
public:
    static void maybeRunAutoBackup() {}
};

}  // namespace davo
