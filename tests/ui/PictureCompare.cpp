/*
 * Takes pictures of components and compares them with stored PNG references, pixel by pixel within
 * a tolerance. snapshotOf renders a component to an ARGB image. matchesReference either overwrites
 * the reference, when HARMOVIA_UPDATE_PICTURES is "1", or loads the reference and checks its size
 * and then every pixel. When a check fails, it writes the actual picture, and for pixel mismatches
 * a difference picture, into a "pictures" folder under the working directory, and names those
 * files in the failure message.
 */
#include "PictureCompare.h"

namespace
{
    juce::File referenceFolder() { return juce::File (HARMOVIA_PICTURE_DIR); }
    juce::File outputFolder() { return juce::File::getCurrentWorkingDirectory().getChildFile ("pictures"); }

    // The old file is deleted first because a JUCE FileOutputStream appends to an existing file.
    // Returns false when the stream cannot open or the PNG encoding fails.
    bool writePng (const juce::Image& image, const juce::File& file)
    {
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::FileOutputStream out (file);
        return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
    }

    // Largest absolute difference over the four channels, from 0 to 255. For example, (10, 20, 30,
    // 255) against (12, 15, 30, 255) gives 5.
    int channelDifference (juce::Colour a, juce::Colour b)
    {
        return juce::jmax (std::abs ((int) a.getRed() - (int) b.getRed()), std::abs ((int) a.getGreen() - (int) b.getGreen()),
                           std::abs ((int) a.getBlue() - (int) b.getBlue()), std::abs ((int) a.getAlpha() - (int) b.getAlpha()));
    }
}

juce::Image snapshotOf (juce::Component& component)
{
    // Renders at scale 1, children included, then converts to ARGB so snapshots and references
    // compare in one format.
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f).convertedToFormat (juce::Image::ARGB);
}

::testing::AssertionResult matchesReference (const juce::Image& picture, const juce::String& name, int tolerance)
{
    const auto actual = picture.convertedToFormat (juce::Image::ARGB);
    const auto referenceFile = referenceFolder().getChildFile (name + ".png");
    // In update mode the current picture becomes the reference and the check passes without
    // comparing.
    if (juce::SystemStats::getEnvironmentVariable ("HARMOVIA_UPDATE_PICTURES", {}) == "1")
    {
        if (! writePng (actual, referenceFile))
            return ::testing::AssertionFailure() << "could not write " << referenceFile.getFullPathName();
        return ::testing::AssertionSuccess() << "reference updated: " << referenceFile.getFullPathName();
    }

    const auto actualFile = outputFolder().getChildFile (name + ".actual.png");
    const auto differenceFile = outputFolder().getChildFile (name + ".difference.png");
    // A file that cannot be loaded leaves the reference invalid, which is reported as a missing
    // reference.
    const auto reference = juce::ImageFileFormat::loadFrom (referenceFile).convertedToFormat (juce::Image::ARGB);
    if (! reference.isValid())
    {
        writePng (actual, actualFile);
        return ::testing::AssertionFailure() << "no reference picture " << referenceFile.getFullPathName()
                                             << "; the actual one is " << actualFile.getFullPathName();
    }
    // Sizes are compared first, so the pixel loop never reads outside either image.
    if (reference.getBounds() != actual.getBounds())
    {
        writePng (actual, actualFile);
        return ::testing::AssertionFailure() << name << " is " << actual.getWidth() << " x " << actual.getHeight()
                                             << ", its reference " << reference.getWidth() << " x " << reference.getHeight()
                                             << "; actual: " << actualFile.getFullPathName();
    }

    // The difference image marks each failing pixel red and draws every other pixel as a dark grey
    // of the reference's brightness scaled to 0 to 80, which keeps the layout visible behind the
    // marks. For example, brightness 0.5 gives grey 40.
    juce::Image difference (juce::Image::ARGB, actual.getWidth(), actual.getHeight(), true);
    int differing = 0, worst = 0;
    for (int y = 0; y < actual.getHeight(); ++y)
    {
        for (int x = 0; x < actual.getWidth(); ++x)
        {
            const auto expected = reference.getPixelAt (x, y);
            const int d = channelDifference (expected, actual.getPixelAt (x, y));
            worst = juce::jmax (worst, d);
            // Strictly greater: a difference equal to the tolerance still passes.
            const bool differs = d > tolerance;
            differing += differs ? 1 : 0;
            const auto grey = (juce::uint8) (expected.getPerceivedBrightness() * 80.0f);
            difference.setPixelAt (x, y, differs ? juce::Colours::red : juce::Colour (grey, grey, grey));
        }
    }
    if (differing == 0)
        return ::testing::AssertionSuccess();

    // Pictures are written only on failure, so passing runs leave the output folder untouched.
    writePng (actual, actualFile);
    writePng (difference, differenceFile);
    return ::testing::AssertionFailure() << name << ": " << differing << " pixels differ by more than " << tolerance
                                         << " (worst " << worst << "); actual: " << actualFile.getFullPathName()
                                         << ", difference: " << differenceFile.getFullPathName();
}
