// One JUCE message manager for the whole test run: message sinks and listeners need it. JUCE's
// assertions are logged in test builds; a logged assertion fails the test that caused it.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

namespace
{
    struct FailOnAssertion : juce::Logger
    {
        void logMessage (const juce::String& message) override
        {
            if (message.startsWith ("JUCE Assertion failure"))
                ADD_FAILURE() << message;
            else
                std::fprintf (stderr, "%s\n", message.toRawUTF8());
        }
    };
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    FailOnAssertion logger;
    juce::Logger::setCurrentLogger (&logger);
    const int result = RUN_ALL_TESTS();
    juce::Logger::setCurrentLogger (nullptr);
    return result;
}
