#pragma once
// Helpers shared by the engine tests: message delivery and recording sinks.

#include "base/VekMessage.h"
#include <functional>
#include <vector>

/** Runs the JUCE dispatch loop until every message posted so far (and those they post in
    turn, up to `hops` levels deep) has been delivered. */
void deliverMessages (int hops = 4);

/** Runs the JUCE dispatch loop until condition() holds; false if it still does not after
    deadlineMs, a deadline that only guards against a hang. */
bool runMessagesUntil (const std::function<bool()>& condition, int deadlineMs = 60000);

struct RecordedMessage
{
    void* source;
    int context;
    bool onMessageThread;
    int reason() const { return VekMessage::getReason (context); }
    int from() const { return VekMessage::getFrom (context); }
};

/** A sink that records what it receives. */
class RecordingSink : public VekMessageSink
{
public:
    void messageSinkCallback (void* source, int context, int) override;
    std::vector<RecordedMessage> messages;
    int count (int reason) const;
};
