#pragma once

namespace davo {

// Reply templates of the feedback channel, texts under UUID keys in "canned_replies".
class CannedReplyRepository {
public:
    // Stores the six built-in replies when the box holds none.
    static void seedDefaultsIfEmpty();
};

}  // namespace davo
