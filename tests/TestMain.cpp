// One JUCE message manager for the whole test run: message sinks and listeners need it. JUCE's
// assertions are logged in test builds; a logged assertion fails the test that caused it.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#if HARMOVIA_TEST_WINDOWS
 #include <X11/Xlib.h>
#endif

#include "TestMain.h"

namespace
{
    juce::StringArray& tolerated()
    {
        static juce::StringArray places;
        return places;
    }

    struct FailOnAssertion : juce::Logger
    {
        void logMessage (const juce::String& message) override
        {
            if (message.startsWith ("JUCE Assertion failure") && ! tolerated().contains (message.fromFirstOccurrenceOf (" in ", false, false).trim()))
                ADD_FAILURE() << message;
            else
                std::fprintf (stderr, "%s\n", message.toRawUTF8());
        }
    };
}

void tolerateJuceAssertionAt (const juce::String& place) { tolerated().addIfNotAlreadyThere (place); }

#if HARMOVIA_TEST_WINDOWS
// A test program is no JUCE application, so JUCE sets up neither Xlib's threads nor its error
// handler: without them one stray X error (a window closed under a plug-in's feet) ends the run.
static int ignoreXError (Display*, XErrorEvent*) { return 0; }
#endif

int main (int argc, char** argv)
{
   #if HARMOVIA_TEST_WINDOWS
    XInitThreads();
    XSetErrorHandler (ignoreXError);
   #endif
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    FailOnAssertion logger;
    juce::Logger::setCurrentLogger (&logger);
    const int result = RUN_ALL_TESTS();
    juce::Logger::setCurrentLogger (nullptr);
    return result;
}
