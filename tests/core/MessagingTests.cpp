/*
 * Exercises the message system: sources post messages that sinks receive only when deliverMessages
 * drains the queue on the message thread, never during sendMessage. Most tests register ActingSink
 * or RecordingSink instances on a VekMessageSource, send, drain, then check what arrived, in what
 * order and on which thread. Together they pin the packed context format, ordering across sources
 * and threads, the audio-thread path that drops when full, sink order by descending address with
 * removal during delivery, and the relaying done by link parameters and the focus controller.
 */
#include "TestSupport.h"
#include "params/VekGeneralDomainSet.h"
#include "params/VekParameterSet.h"
#include "params/VekLinkParameter.h"
#include "modules/VekFocusController.h"
#include <gtest/gtest.h>
#include <functional>
#include <thread>

namespace
{
    /** A sink that runs an action when called, and counts its calls. */
    struct ActingSink : VekMessageSink
    {
        // Optional hook run after the call is counted and logged, so a test can change the sink
        // list from inside a delivery.
        std::function<void()> action;
        // When set, each call appends id here, letting several sinks share one log of call order;
        // left null, the sink only counts.
        std::vector<int>* order = nullptr;
        int id = 0;
        int calls = 0;
        // Source and context are ignored; counting and logging before the action means a sink that
        // removes itself still records its call.
        void messageSinkCallback (void*, int, int) override
        {
            ++calls;
            if (order != nullptr)
                order->push_back (id);
            if (action)
                action();
        }
    };

    // Shared context for tests that only need some valid message; the link-parameter test's sink
    // also checks its origin and reason.
    const int valueChangedFromEditor = VekMessage::buildContext (FromEditor, ValueChanged);

    /** Four sinks at ascending addresses, numbered 0..3, all listening to one source and
        logging their numbers in the order they are called. */
    struct NumberedSinks
    {
        // Sinks are added in index order, and elements of one array sit at ascending addresses, so
        // index order equals address order, which the ordering tests rely on.
        NumberedSinks()
        {
            for (int i = 0; i < 4; ++i)
            {
                sinks[i].id = i;
                sinks[i].order = &order;
                source.addMessageSink (&sinks[i]);
            }
        }
        // Sends one message, drains the queue and returns the accumulated log; a second call would
        // append another round to the same vector.
        std::vector<int> deliverOne()
        {
            source.sendMessage (&source, valueChangedFromEditor);
            deliverMessages();
            return order;
        }
        VekMessageSource source;
        ActingSink sinks[4];
        std::vector<int> order;
    };
}

TEST (Messaging, ContextPacksOriginAndReason)
{
    const int context = VekMessage::buildContext (FromHost, HostProgramChange);
    // Pins the packed integer so a change of layout is caught; the expected value matches 36 * 256
    // + 3 = 9219.
    EXPECT_EQ (context, 9219);
    EXPECT_EQ (VekMessage::getReason (context), 36);
    EXPECT_EQ (VekMessage::getFrom (context), 3);
}

TEST (Messaging, DeliveryIsPostedAndRunsOnTheMessageThreadInPostingOrder)
{
    // Two sources feeding one sink show that posting order is kept across sources, not only within
    // one source.
    VekMessageSource a, b;
    RecordingSink sink;
    a.addMessageSink (&sink);
    b.addMessageSink (&sink);

    a.sendMessage (&a, VekMessage::buildContext (FromEditor, ValueChanged));
    b.sendMessage (&b, VekMessage::buildContext (FromEditor, StateChanged));
    a.sendMessage (&a, VekMessage::buildContext (FromEditor, GestureChanged));
    EXPECT_TRUE (sink.messages.empty()) << "sending must never call a sink directly";

    deliverMessages();
    ASSERT_EQ (sink.messages.size(), 3u);
    EXPECT_EQ (sink.messages[0].source, &a);
    EXPECT_EQ (sink.messages[0].reason(), ValueChanged);
    EXPECT_EQ (sink.messages[1].source, &b);
    EXPECT_EQ (sink.messages[2].reason(), GestureChanged);
    for (const auto& m : sink.messages)
        EXPECT_TRUE (m.onMessageThread);
}

TEST (Messaging, MessagesSentFromOtherThreadsAreDeliveredOnTheMessageThread)
{
    VekMessageSource source;
    RecordingSink sink;
    source.addMessageSink (&sink);

    // Fifty sends from a worker thread, joined before draining, must all arrive, each on the
    // message thread rather than the sender's.
    std::thread sender ([&] { for (int i = 0; i < 50; ++i) source.sendMessage (&source, valueChangedFromEditor); });
    sender.join();
    deliverMessages();

    ASSERT_EQ (sink.messages.size(), 50u);
    for (const auto& m : sink.messages)
        EXPECT_TRUE (m.onMessageThread);
}

// A stalled message thread fills the ring. What the audio thread posts then is dropped and
// counted (it may not allocate); what other threads post takes JUCE's queue and arrives.
TEST (Messaging, AFullRingDropsOnlyWhatTheAudioThreadPosts)
{
    // Drains anything left by earlier tests so the queue starts empty and the drops below belong
    // to this test alone.
    deliverMessages();
    VekMessageSource source;
    ActingSink sink;
    source.addMessageSink (&sink);
    const int posts = 9000; // more than the ring holds

    // The drop counter is process-wide, so the test compares differences against this snapshot.
    const auto droppedBefore = VekMessage::getDroppedPostCount();
    std::thread audio ([&]
    {
        // Under this scope the posts take the path that drops when full, as the counts below show;
        // plain threads do not.
        const VekAudioThreadScope scope;
        for (int i = 0; i < posts; ++i)
            source.sendMessage (&source, valueChangedFromEditor);
    });
    audio.join();
    deliverMessages();
    const auto dropped = VekMessage::getDroppedPostCount() - droppedBefore;
    EXPECT_GT (dropped, 0);
    // Each post is either delivered or counted as dropped, never both and never neither; e.g. 9000
    // posts with 1000 dropped require exactly 8000 calls.
    EXPECT_EQ (sink.calls + dropped, posts);

    // The same burst from the test thread must arrive in full and leave the drop count unchanged.
    sink.calls = 0;
    for (int i = 0; i < posts; ++i)
        source.sendMessage (&source, valueChangedFromEditor);
    deliverMessages();
    EXPECT_EQ (sink.calls, posts);
    EXPECT_EQ (VekMessage::getDroppedPostCount() - droppedBefore, dropped);
}

TEST (Messaging, SinksAreCalledInDescendingPointerOrderAndNeverTwice)
{
    NumberedSinks n;
    // Adding sink 2 a second time must not make it receive the message twice.
    n.source.addMessageSink (&n.sinks[2]); // no duplicates
    // Delivery walks the sinks from highest address to lowest, so sink 3 comes first and sink 0
    // last.
    EXPECT_EQ (n.deliverOne(), (std::vector<int> { 3, 2, 1, 0 }));
}

TEST (Messaging, SinksMayRemoveThemselvesAndOthersDuringDelivery)
{
    NumberedSinks n;
    // 3 removes itself; 2 removes 3 again (already gone) and 1 (not yet called).
    n.sinks[3].action = [&] { n.source.removeMessageSink (&n.sinks[3]); };
    n.sinks[2].action = [&] { n.source.removeMessageSink (&n.sinks[3]); n.source.removeMessageSink (&n.sinks[1]); };

    EXPECT_EQ (n.deliverOne(), (std::vector<int> { 3, 2, 0 }));
    for (auto& s : n.sinks)
        EXPECT_LE (s.calls, 1);
    // Only sinks 2 and 0 remain registered once the delivery has finished.
    EXPECT_EQ (n.source.getNumMessageSinks(), 2);
}

TEST (Messaging, SinkRemovingAHigherSinkDoesNotGetCalledAgain)
{
    NumberedSinks n;
    // Removing a sink that was already called must not restart or disturb the walk: nothing
    // repeats and sink 0 is still reached.
    n.sinks[1].action = [&] { n.source.removeMessageSink (&n.sinks[3]); };
    EXPECT_EQ (n.deliverOne(), (std::vector<int> { 3, 2, 1, 0 }));
}

TEST (Messaging, AMessageWithoutSinksIsLostAndSinkChangesBeforeDeliveryCount)
{
    VekMessageSource source;
    RecordingSink late, removed, added;

    source.sendMessage (&source, valueChangedFromEditor); // nobody listens: not posted
    source.addMessageSink (&late);
    // Nothing was queued by the unheard send, so a sink added afterwards still gets nothing.
    deliverMessages();
    EXPECT_TRUE (late.messages.empty());

    source.addMessageSink (&removed);
    source.sendMessage (&source, valueChangedFromEditor);
    // The sink list is read at delivery time, not at send time: the removed sink misses the
    // message and the one added after sending receives it.
    source.removeMessageSink (&removed);
    source.addMessageSink (&added);
    deliverMessages();
    EXPECT_TRUE (removed.messages.empty());
    EXPECT_EQ (late.messages.size(), 1u);
    EXPECT_EQ (added.messages.size(), 1u);
}

TEST (Messaging, AddingTwiceAndRemovingOnceLeavesTheSinkRemoved)
{
    VekMessageSource source;
    RecordingSink sink;
    source.addMessageSink (&sink);
    // Registration behaves as a set: the second add is ignored and adding null does nothing, so a
    // single removal empties the list.
    source.addMessageSink (&sink);
    source.addMessageSink (nullptr);
    source.removeMessageSink (&sink);
    EXPECT_EQ (source.getNumMessageSinks(), 0);
}

TEST (Messaging, ForeignJuceMessagesAreIgnored)
{
    VekMessageSinkList list;
    RecordingSink sink;
    list.addMessageSink (&sink);
    // A plain juce::Message is not a Vek message, so the list must skip it instead of calling its
    // sinks.
    list.postMessage (new juce::Message());
    deliverMessages();
    EXPECT_TRUE (sink.messages.empty());
}

TEST (Messaging, LinkParameterRelaysARealParameterChangeAsASecondMessage)
{
    VekGeneralDomainSet domains;
    VekParameterSet target;
    target.addParameter (new VekRealParameter (&target, 0, 0, domains.getDomain (VekGeneralDomainSet::Percentage), false));
    target.initializeIdToIndexMap();
    // Link set built over target; the checks below show its first link relays changes of target's
    // first parameter.
    VekLinkParameterSet links (&target);
    auto* link = links.getParameters()[0];
    auto* real = target.getParameters()[0];

    // Both sinks log into one sequence: the relay must arrive after the whole first delivery.
    std::vector<std::pair<std::string, void*>> sequence;
    struct LoggingSink : VekMessageSink
    {
        LoggingSink (std::vector<std::pair<std::string, void*>>& l, std::string n) : log (l), name (std::move (n)) {}
        void messageSinkCallback (void* source, int context, int) override
        {
            EXPECT_EQ (VekMessage::getReason (context), ValueChanged);
            EXPECT_EQ (VekMessage::getFrom (context), FromEditor);
            log.push_back ({ name, source });
        }
        std::vector<std::pair<std::string, void*>>& log;
        std::string name;
    };
    LoggingSink onReal (sequence, "real"), onLink (sequence, "link");
    real->addMessageSink (&onReal);
    link->addMessageSink (&onLink);

    // The change is posted, so nothing is logged until the drain that follows.
    real->setValue (real->getDomain()->getValues()[40], valueChangedFromEditor, false, true);
    EXPECT_TRUE (sequence.empty());
    deliverMessages();
    ASSERT_EQ (sequence.size(), 2u);
    // The link's message comes only after the real parameter's delivery, with the link as source
    // and the same editor context, since the sink checks origin and reason on both.
    EXPECT_EQ (sequence[0], std::make_pair (std::string ("real"), real->asSource()));
    EXPECT_EQ (sequence[1], std::make_pair (std::string ("link"), link->asSource()));
    real->removeMessageSink (&onReal);
}

TEST (Messaging, MouseWheelFocusMovesFromOneParameterToTheNext)
{
    VekGeneralDomainSet domains;
    VekParameterSet set;
    for (int i = 0; i < 2; ++i)
        set.addParameter (new VekRealParameter (&set, i, -1, domains.getDomain (VekGeneralDomainSet::UnitScale), false));
    auto* first = set.getParameters()[0];
    auto* second = set.getParameters()[1];

    VekFocusController controller;
    // The focus changes below show that the controller receives messages from the set's
    // parameters, not only the set.
    set.addMessageSinkDeep (&controller);

    first->setHasMouseWheelFocus (true);
    deliverMessages();
    EXPECT_EQ (controller.getFocusParameter(), first);

    // Focusing the second parameter makes the controller take focus away from the first, so only
    // one parameter holds wheel focus at a time.
    second->setHasMouseWheelFocus (true);
    deliverMessages();
    EXPECT_EQ (controller.getFocusParameter(), second);
    EXPECT_FALSE (first->getHasMouseWheelFocus());
    EXPECT_TRUE (second->getHasMouseWheelFocus());

    // Dropping focus on the focused parameter leaves the controller with no focus parameter.
    second->setHasMouseWheelFocus (false);
    deliverMessages();
    EXPECT_EQ (controller.getFocusParameter(), nullptr);
    set.removeMessageSinkDeep (&controller);
}
