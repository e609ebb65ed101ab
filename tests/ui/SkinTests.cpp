// The skin: its colour table, its one typeface, its square buttons, the picture archives and the
// cache that keeps the help pages parsed, and one skin shared by every open editor.
#include "ui/VekLookAndFeel.h"
#include "ui/VekCachedDrawables.h"
#include "TestSupport.h"
#include "VekResourcesBase.h"
#include "VekResourcesHarmovia.h"
#include "VekResourcesTransport.h"
#include "VekResourcesMidi.h"
#include "VekResourcesSynth.h"
#include "VekResourcesSpace.h"
#include <gtest/gtest.h>

namespace
{
    /** A zip archive in memory with the given entries. */
    juce::MemoryBlock zipOf (std::initializer_list<std::pair<const char*, juce::String>> entries)
    {
        // Each entry is stored at compression level 9. The builder owns the stream it is given,
        // and the true flag makes that stream copy the text's UTF-8 bytes, so the temporary String
        // may go.
        juce::ZipFile::Builder builder;
        for (const auto& [name, text] : entries)
            builder.addEntry (new juce::MemoryInputStream (text.toRawUTF8(), text.getNumBytesAsUTF8(), true), 9, name,
                             juce::Time (2026, 0, 1, 0, 0)); // zip dates start in 1980
        juce::MemoryOutputStream out;
        builder.writeToStream (out, nullptr);
        // The whole archive comes back as one block, so callers pass its data and size just as
        // they pass a built-in resource archive.
        return out.getMemoryBlock();
    }

    // A valid 24 by 24 SVG. It serves as the entry that parses, set against an entry that holds
    // plain text.
    const char* square = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\"><rect x=\"2\" y=\"2\" width=\"20\" height=\"20\" fill=\"#f2d230\"/></svg>";
}

// The colours are derived from two base colours, a dark grey background and a yellow accent: the
// table here holds what a person sees, worked out from those two by hand.
TEST (Skin, TheColourTableFollowsTheTwoBaseColours)
{
    VekHarmoviaLookAndFeel skin;
    const juce::uint32 background = 0xff434343; // grey 0x80 darkened by 0.9: 128 / 1.9
    const juce::uint32 accent = 0xfffedd33;     // hue 0.14, saturation 0.8 at the brightness of 0xff6acdfe
    // Expected values are full ARGB words, so alpha counts as well: the Label background of
    // 0x00000000 is fully transparent.
    struct Row { int id; juce::uint32 expected; };
    const Row rows[] = {
        { juce::AlertWindow::backgroundColourId, 0xff626262 }, // the background brightened by 0.2: 255 - 188 / 1.2
        { juce::AlertWindow::textColourId, 0xffd3d3d3 },
        { juce::AlertWindow::outlineColourId, 0xff7c7c7c },    // and once more: 255 - 157 / 1.2
        { juce::Label::backgroundColourId, 0x00000000 },
        { juce::Label::textColourId, 0xffd3d3d3 },
        { juce::ComboBox::textColourId, accent },
        { juce::ComboBox::backgroundColourId, background },
        { juce::ComboBox::buttonColourId, background },
        { juce::TextButton::buttonColourId, background },
        { juce::TextButton::buttonOnColourId, 0x80fedd33 },    // the accent at half opacity
        { juce::TextButton::textColourOnId, 0xffd3d3d3 },
        { juce::TextEditor::highlightedTextColourId, background },
        { juce::Slider::trackColourId, 0xff3c3c3c },
        { juce::Slider::rotarySliderFillColourId, accent },
        { juce::Slider::rotarySliderOutlineColourId, 0xffff0000 },
        { juce::ScrollBar::thumbColourId, 0xff969696 },        // the background brightened by 0.8: 255 - 188 / 1.8
        { juce::PopupMenu::backgroundColourId, 0xfff5f5f5 },
        { juce::PopupMenu::textColourId, 0xff555555 },
        { juce::PopupMenu::highlightedBackgroundColourId, 0x33555555 }, // the menu's text colour at a fifth
        { juce::TooltipWindow::textColourId, 0xff555555 },
        { juce::DirectoryContentsDisplayComponent::textColourId, 0xffd3d3d3 },
    };
    // Colours are compared as hex strings so that a failure prints both values readably. The row's
    // id, also in hex, names which row failed.
    for (const auto& row : rows)
        EXPECT_EQ (juce::String::toHexString ((int) skin.findColour (row.id).getARGB()), juce::String::toHexString ((int) row.expected))
            << juce::String::toHexString (row.id);
    // Beyond the exact table, these hue bounds still say whether the accent is yellow if the base
    // colours change. JUCE hues run from 0 to 1.
    const auto skinAccent = skin.findColour (juce::Slider::rotarySliderFillColourId);
    EXPECT_GT (skinAccent.getHue(), 0.1f) << "a yellow accent, neither orange";
    EXPECT_LT (skinAccent.getHue(), 0.2f) << "nor green";
}

// A missing font would silently change every picture: the skin's typeface must really be the one
// the install script provides.
TEST (Skin, TheFontIsLiberationSans)
{
    VekHarmoviaLookAndFeel skin;
    // The popup menu font stands for the skin's typeface. Its height, weight and horizontal
    // squeeze are checked exactly before its name.
    const auto font = skin.getPopupMenuFont();
    EXPECT_FLOAT_EQ (font.getHeight(), 11.7f);
    EXPECT_TRUE (font.isBold());
    EXPECT_FLOAT_EQ (font.getHorizontalScale(), 0.85f);
    auto typeface = font.getTypefacePtr();
    // ASSERT stops the test here, so a null typeface is never dereferenced below.
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), "Liberation Sans");
    // Also checks that the typeface is installed on the system, and the message names the package
    // to install when it is not.
    EXPECT_TRUE (juce::Font::findAllTypefaceNames().contains ("Liberation Sans")) << "install fonts-liberation2";
}

TEST (Skin, ButtonsAreSquareWhateverTheCornerSize)
{
    VekHarmoviaLookAndFeel skin;
    juce::Image image (juce::Image::ARGB, 40, 20, true);
    {
        juce::Graphics g (image);
        // The corner size of 10 is half the shape's height. Even so, all four corner pixels must
        // come out mostly opaque (alpha above 100), so the drawn shape reaches its corners.
        skin.drawShinyButtonShape (g, 0.0f, 0.0f, 40.0f, 20.0f, 10.0f, juce::Colours::orange, 1.0f, false, false, false, false);
    }
    for (auto [x, y] : { std::pair { 0, 0 }, { 39, 0 }, { 0, 19 }, { 39, 19 } })
        EXPECT_GT (image.getPixelAt (x, y).getAlpha(), 100) << "corner " << x << "," << y;

    juce::Image tiny (juce::Image::ARGB, 4, 4, true);
    {
        juce::Graphics g (tiny);
        // A 1 by 1 shape with no corner size: the pixel at the origin must stay fully transparent.
        skin.drawShinyButtonShape (g, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, juce::Colours::orange, 1.0f, false, false, false, false);
    }
    EXPECT_EQ (tiny.getPixelAt (0, 0).getAlpha(), 0) << "smaller than its outline: nothing";
}

TEST (Skin, MenuSeparatorsAndItemSizes)
{
    VekHarmoviaLookAndFeel skin;
    struct Case { bool separator; int standardHeight; int width, height; };
    // Expected sizes come from the popup font. An ordinary item is the font height times 1.3,
    // rounded, and its width is the text plus twice that height.
    const int itemHeight = juce::roundToInt (skin.getPopupMenuFont().getHeight() * 1.3f);
    const int textWidth = skin.getPopupMenuFont().getStringWidth ("Chord");
    // For separators, a positive standard height is halved (24 gives 12), and zero or a negative
    // value gives 10, with width 50 in each case. For ordinary items, a standard height of 0 uses
    // the font-derived height, while 200 becomes the height and adds 400 to the text width.
    const Case cases[] = {
        { true, 24, 50, 12 }, { true, 0, 50, 10 }, { true, -3, 50, 10 },
        { false, 0, textWidth + 2 * itemHeight, itemHeight }, { false, 200, textWidth + 400, 200 },
    };
    for (const auto& c : cases)
    {
        int w = 0, h = 0;
        skin.getIdealPopupMenuItemSize ("Chord", c.separator, c.standardHeight, w, h);
        // Comparing as a Point puts both numbers into one failure message.
        EXPECT_EQ (juce::Point<int> (w, h), juce::Point<int> (c.width, c.height)) << c.separator << " " << c.standardHeight;
    }
}

// Outlines: 1.2 pressed, 0.7 otherwise, 0.4 disabled, read as the outline's darkness at the
// middle of the top edge; a disabled button is also a little transparent.
TEST (Skin, PressedButtonsHaveTheThickestOutlineAndDisabledOnesTheThinnest)
{
    VekHarmoviaLookAndFeel skin;
    // Draws one button background in the given hover, pressed and enabled state onto a white fill,
    // in a fresh 40 by 20 image.
    const auto render = [&] (bool over, bool down, bool enabled)
    {
        juce::Image image (juce::Image::ARGB, 40, 20, true);
        juce::Graphics g (image);
        skin.drawButtonBackgroundInt (g, 0, 0, 40, 20, juce::Colours::white, over, down, false, enabled, false, false, false, false);
        return image;
    };
    // Darkness is one minus brightness at pixel (20, 0). A thicker or more opaque outline there
    // gives a larger value.
    const auto darkness = [] (const juce::Image& image) { return 1.0f - image.getPixelAt (20, 0).getBrightness(); };
    const auto normal = render (false, false, true), hovered = render (true, false, true);
    const auto pressed = render (true, true, true), disabled = render (false, false, false);
    // The 0.05 margin keeps these orderings from passing on rounding noise alone.
    EXPECT_GT (darkness (pressed), darkness (normal) + 0.05f);
    EXPECT_LT (darkness (hovered), darkness (pressed)) << "hovering changes the colour, not the outline";
    EXPECT_LT (darkness (disabled), darkness (normal) - 0.05f);
    // Transparency is read at the centre (20, 10), inside the outline.
    EXPECT_LT (disabled.getPixelAt (20, 10).getAlpha(), normal.getPixelAt (20, 10).getAlpha());
}

TEST (Skin, TooltipsSitBesideThePointerAndInsideTheParent)
{
    VekHarmoviaLookAndFeel skin;
    const juce::Rectangle<int> parent (0, 0, 1000, 800);
    // With the pointer at (100, 100) in a 1000 by 800 parent, the tip's top-left lands 24 right of
    // and 6 below the pointer.
    const auto leftTop = skin.getTooltipBounds ("Tip", { 100, 100 }, parent);
    EXPECT_EQ (leftTop.getX(), 124);
    EXPECT_EQ (leftTop.getY(), 106);
    // Near the far corner the tip moves to the other side, ending 12 left of and 6 above the
    // pointer (right 888, bottom 694).
    const auto rightBottom = skin.getTooltipBounds ("Tip", { 900, 700 }, parent);
    EXPECT_EQ (rightBottom.getRight(), 900 - 12);
    EXPECT_EQ (rightBottom.getBottom(), 700 - 6);
    // A long tip at the parent's top-right corner must be pushed back inside the parent.
    const auto edge = skin.getTooltipBounds ("A long tip near the edge of the parent area", { 999, 1 }, parent);
    EXPECT_TRUE (parent.contains (edge));
}

TEST (Skin, PicturesComeFromArchiveEntriesByExactName)
{
    // One entry that parses and one whose content is not SVG at all.
    const auto archive = zipOf ({ { "square.svg", square }, { "broken.svg", "not a picture" } });
    const auto* data = static_cast<const char*> (archive.getData());
    const int size = (int) archive.getSize();
    EXPECT_NE (getDrawableResource (data, size, "square.svg"), nullptr);
    // Lookup gives null for a name in the wrong case, a missing name, content that does not parse,
    // and a null archive of size 0.
    EXPECT_EQ (getDrawableResource (data, size, "Square.svg"), nullptr) << "names are case-sensitive";
    EXPECT_EQ (getDrawableResource (data, size, "missing.svg"), nullptr);
    EXPECT_EQ (getDrawableResource (data, size, "broken.svg"), nullptr);
    EXPECT_EQ (getDrawableResource (nullptr, 0, "square.svg"), nullptr);
}

TEST (Skin, ADeferredPictureIsParsedOnceAndTheRegistryKeepsTheFirst)
{
    const auto archive = zipOf ({ { "square.svg", square } });
    const auto* data = static_cast<const char*> (archive.getData());
    const int size = (int) archive.getSize();

    VekCachedDrawables registry;
    auto* first = new VekCachedSVG (data, size, "square.svg", true);
    // Adding under a new key returns the object just added.
    EXPECT_EQ (registry.addCachedDrawable ("pages/square", first), first);
    auto* second = new VekCachedSVG (data, size, "square.svg", true);
    EXPECT_EQ (registry.addCachedDrawable ("pages/square", second), first) << "a reopened editor finds the first";
    // The registry kept the first object, so the second one is still this test's to delete.
    delete second;

    auto* cached = registry.getCachedDrawable ("pages/square");
    // The first getDrawable call yields the parsed picture. A second call must return the very
    // same value.
    const auto once = cached->getDrawable();
    ASSERT_NE (once, nullptr);
    EXPECT_EQ (cached->getDrawable(), once) << "parsed once";
    // After clear, the value kept in once is still used below, so it must stay valid after its
    // registry entry is gone.
    registry.clear();
    EXPECT_NE (once->getWidth(), 0) << "a page being drawn outlives its entry";
    EXPECT_EQ (registry.getCachedDrawable ("pages/square"), nullptr);

    // With no archive data, the cached picture yields null.
    VekCachedSVG nothing (nullptr, 0, "square.svg", true);
    EXPECT_EQ (nothing.getDrawable(), nullptr);
}

// Closing one editor must not strip the skin from another open one.
TEST (Skin, OpenEditorsShareOneSkinAndTheLastRemovesIt)
{
    // Creating the first shared skin installs its look-and-feel as the process-wide default.
    auto first = std::make_unique<VekSharedSkin>();
    auto* skin = &first->getLookAndFeel();
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), skin);
    // A second holder gets the same instance, not a new one.
    auto second = std::make_unique<VekSharedSkin>();
    EXPECT_EQ (&second->getLookAndFeel(), skin);
    first.reset();
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), skin) << "the other editor keeps it";
    second.reset();
    // Once the last holder is gone, the default is no longer a VekHarmoviaLookAndFeel.
    EXPECT_EQ (dynamic_cast<VekHarmoviaLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
}

// Every picture the editor names is in its archive and parses. Each is also rendered into the
// build tree (pictures/NAME.png), to look at after a change.
TEST (Skin, EveryShippedPictureParses)
{
    struct Archive { const char* data; int size; std::vector<const char*> entries; };
    const Archive archives[] = {
        { VekResourcesBase::base_zip, VekResourcesBase::base_zipSize,
          { "collapse.svg", "decrease.svg", "expand.svg", "increase.svg", "modulate.svg", "mousewheel.svg",
            "radio1.svg", "radio2.svg", "radio3.svg", "radio4.svg", "radio5.svg", "vendorlogo.svg" } },
        { VekResourcesHarmovia::harmovia_zip, VekResourcesHarmovia::harmovia_zipSize, { "aboutvurivav.svg", "applogo.svg", "help1.svg" } },
        { VekResourcesTransport::transport_zip, VekResourcesTransport::transport_zipSize, { "disk.svg", "info.svg", "start.svg", "stop.svg" } },
        { VekResourcesMidi::midi_zip, VekResourcesMidi::midi_zipSize, { "midi.svg" } },
        { VekResourcesSynth::synth_zip, VekResourcesSynth::synth_zipSize, { "synth.svg" } },
        { VekResourcesSpace::space_zip, VekResourcesSpace::space_zipSize, { "chord.svg", "key.svg", "space.svg" } },
    };
    // Pictures are written into pictures/ under the working directory. The folder is created if it
    // is missing.
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("pictures");
    folder.createDirectory();
    for (const auto& archive : archives)
        for (const auto* entry : archive.entries)
        {
            auto drawable = getDrawableResource (archive.data, archive.size, entry);
            // ASSERT ends the test at the first entry that is missing or does not parse, naming
            // that entry.
            ASSERT_NE (drawable, nullptr) << entry;
            const auto bounds = drawable->getDrawableBounds();
            EXPECT_GT (bounds.getWidth(), 0.0f) << entry;
            // Drawables 100 units wide or less are drawn four times larger, so a 24-unit icon
            // becomes 96 pixels. Wider ones are drawn at scale 1.
            const float scale = bounds.getWidth() > 100.0f ? 1.0f : 4.0f;
            // The image spans from the origin to the bounds' right and bottom, so any offset in
            // the drawable is kept. jmax guarantees at least one pixel each way.
            juce::Image image (juce::Image::ARGB, juce::jmax (1, (int) (bounds.getRight() * scale)), juce::jmax (1, (int) (bounds.getBottom() * scale)), true);
            {
                juce::Graphics g (image);
                // Filling a dark grey first means the PNG has no transparent background.
                g.fillAll (juce::Colour (0xff262626));
                drawable->draw (g, 1.0f, juce::AffineTransform::scale (scale));
            }
            juce::FileOutputStream out (folder.getChildFile (juce::String (entry).replace (".svg", ".png")));
            // A FileOutputStream on an existing file writes at its end. Rewinding to 0 and
            // truncating replaces the picture left by an earlier run.
            out.setPosition (0);
            out.truncate();
            juce::PNGImageFormat().writeImageToStream (image, out);
        }
}
