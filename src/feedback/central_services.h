#pragma once

namespace davo {

// Where feedback goes. The feedback module brings the channels; none exists yet.
class FeedbackChannel {
public:
    virtual ~FeedbackChannel() = default;
    static FeedbackChannel*& instance() {
        static FeedbackChannel* channel = nullptr;
        return channel;
    }
};

// The services bound to the publisher's endpoint, over the encrypted box "davo_central" that
// start-up opened. The feedback module brings them; until then nothing waits to be delivered.
class CentralServices {
public:
    // Gives the process-wide services.
    static CentralServices& start() {
        static CentralServices services;
        return services;
    }
    FeedbackChannel* feedbackChannel() const { return nullptr; }
    void syncAll() {}
};

}  // namespace davo
