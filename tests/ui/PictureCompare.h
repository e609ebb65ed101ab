#pragma once
// Compares what a component draws with a reviewed reference picture kept in tests/ui/pictures.
// On a mismatch the test names two files it wrote into the build tree (pictures/): the actual
// picture and a difference picture (the reference greyed, differing pixels in red).
// With HARMOVIA_UPDATE_PICTURES=1 in the environment the actual picture becomes the reference
// instead (scripts/update-pictures.sh); look at every one before committing it.

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** Renders the component at scale 1 (children included). */
juce::Image snapshotOf (juce::Component& component);

/** Each colour channel (alpha included) may differ by `tolerance` out of 255. */
::testing::AssertionResult matchesReference (const juce::Image& actual, const juce::String& name, int tolerance = 12);
