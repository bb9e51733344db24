#pragma once

namespace davo {

// Notices and hints of the publisher's remote manifest. No remote manifest address exists yet,
// so there is nothing to fetch.
class RemoteNoticeService {
public:
    static void refresh() {}
};

}  // namespace davo
