#pragma once
// Helpers shared by the engine tests: message delivery and recording sinks.

#include "core/VekMessage.h"
#include <vector>

/** Runs the JUCE dispatch loop until every message posted so far (and those they post in
    turn, up to `hops` levels deep) has been delivered. */
void deliverMessages (int hops = 4);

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
