// Dialogs return at once and call back when they close: no nested loop that would freeze a host.
#include "ui/VekDialogs.h"
#include "TestSupport.h"
#include <gtest/gtest.h>
#include <optional>

TEST (Dialogs, ADialogReturnsAtOnceAndCallsBackWhenClosed)
{
    // closed is set only by the close callback, so it tells whether the dialog called back and
    // when.
    bool closed = false;
    auto content = std::make_unique<juce::Component>();
    content->setSize (320, 470);
    // The call returns the window while it is still open. The lambda captures closed by reference,
    // so the window has to close before the test's locals go out of scope.
    auto* window = vekShowDialogAsync ("Help", std::move (content), nullptr, [&] { closed = true; });
    ASSERT_NE (window, nullptr);
    EXPECT_TRUE (window->isCurrentlyModal()) << "modal, but without a loop of its own";
    EXPECT_FALSE (closed);
    // Closing with exitModalState runs no loop, and the callback arrives through the message
    // queue; that is why messages are delivered before closed is checked.
    window->exitModalState (0);
    deliverMessages();
    EXPECT_TRUE (closed);
}

TEST (Dialogs, AskingForTextGivesTheAnswerAfterwards)
{
    struct Case { int button; bool ok; };
    // Button 1 counts as OK and button 0 as cancel. Both cases still hand back the typed text
    // together with the flag.
    for (const auto& c : { Case { 1, true }, Case { 0, false } })
    {
        std::optional<std::pair<bool, juce::String>> answer;
        auto* window = vekAskForTextAsync ("Rename", "New name", "Old name", nullptr,
                                           [&] (bool ok, juce::String text) { answer = { ok, text }; });
        ASSERT_NE (window, nullptr);
        EXPECT_FALSE (answer.has_value());
        // The text is replaced before closing, so the answer has to carry what the field held when
        // it closed, not the initial "Old name".
        window->getTextEditor ("text")->setText ("New name");
        window->exitModalState (c.button);
        deliverMessages();
        ASSERT_TRUE (answer.has_value());
        EXPECT_EQ (answer->first, c.ok);
        EXPECT_EQ (answer->second, "New name");
    }
}

// JUCE's own browser (used where no desktop chooser is installed) can pick nothing without
// canSelectFiles; a save asks before overwriting a file.
TEST (Dialogs, FileChoosersSelectFilesAndSavesAskBeforeOverwriting)
{
    using Browser = juce::FileBrowserComponent;
    struct Case { bool saving; int flags; };
    const Case cases[] = {
        { false, Browser::openMode | Browser::canSelectFiles },
        { true, Browser::saveMode | Browser::canSelectFiles | Browser::warnAboutOverwriting },
    };
    for (const auto& c : cases)
    {
        int given = 0;
        // The answer stands in for the chooser: it records the flags it was given and returns an
        // empty File, as a cancelled chooser would.
        vekDialogAnswers().chooseFile = [&] (const juce::String&, const juce::File&, int flags)
        {
            given = flags;
            return juce::File();
        };
        vekChooseFileAsync ("Bank", {}, "*.fxb", c.saving, {});
        EXPECT_EQ (given, c.flags) << (c.saving ? "save" : "open");
    }
    // Resetting the answers stops the seam from answering dialogs in later tests.
    vekDialogAnswers() = {};
}
