// Dialogs return at once and call back when they close: no nested loop that would freeze a host.
#include "ui/VekDialogs.h"
#include "TestSupport.h"
#include <gtest/gtest.h>
#include <optional>

TEST (Dialogs, ADialogReturnsAtOnceAndCallsBackWhenClosed)
{
    bool closed = false;
    auto content = std::make_unique<juce::Component>();
    content->setSize (320, 470);
    auto* window = vekShowDialogAsync ("Help", std::move (content), nullptr, [&] { closed = true; });
    ASSERT_NE (window, nullptr);
    EXPECT_TRUE (window->isCurrentlyModal()) << "modal, but without a loop of its own";
    EXPECT_FALSE (closed);
    window->exitModalState (0);
    deliverMessages();
    EXPECT_TRUE (closed);
}

TEST (Dialogs, AskingForTextGivesTheAnswerAfterwards)
{
    struct Case { int button; bool ok; };
    for (const auto& c : { Case { 1, true }, Case { 0, false } })
    {
        std::optional<std::pair<bool, juce::String>> answer;
        auto* window = vekAskForTextAsync ("Rename", "New name", "Old name", nullptr,
                                           [&] (bool ok, juce::String text) { answer = { ok, text }; });
        ASSERT_NE (window, nullptr);
        EXPECT_FALSE (answer.has_value());
        window->getTextEditor ("text")->setText ("New name");
        window->exitModalState (c.button);
        deliverMessages();
        ASSERT_TRUE (answer.has_value());
        EXPECT_EQ (answer->first, c.ok);
        EXPECT_EQ (answer->second, "New name");
    }
}
