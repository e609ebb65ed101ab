// The editor frame: its logical size, zoom by corner drag kept in "editorScaleFactor" (also a
// hostile one), and the mouse wheel stepping the focused parameter.
#include "InstrumentFixture.h"
#include "ui/VekHarmoviaEditor.h"
#include "modules/VekModule.h"
#include "ui/VekCachedDrawables.h"
#include "ui/VekParamPanel.h"
#include "ui/VekParamRotary.h"
#include "views/VekGridPanel.h"
#include "views/VekProgressionStrip.h"
#include "views/VekSpacePanel.h"

namespace
{
    /** An editor on a fresh instrument; the process's zoom is put back afterwards. */
    struct EditorOn
    {
        // createEditor returns a base pointer. The cast expects the filter to make a
        // VekHarmoviaEditor, which the unique_ptr then owns.
        explicit EditorOn (Instrument& instrument)
            : editor (static_cast<VekHarmoviaEditor*> (instrument.filter->createEditor())) {}
        ~EditorOn()
        {
            // The global scale factor belongs to the Desktop singleton and is shared by every test
            // in the process. It is put back to 1 only after the editor that set it is gone.
            editor.reset();
            juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
        }
        /** A corner drag to this width, as the resize corner does it. */
        void dragTo (int width, int height)
        {
            auto* constrainer = editor->getConstrainer();
            // resizeStart and resizeEnd bracket the setSize as a corner drag does. The check in
            // between expects the zoom to be taken only at resizeEnd.
            constrainer->resizeStart();
            editor->setSize (width, height);
            EXPECT_EQ (editor->getWidth(), width) << "nothing rescales during the drag";
            constrainer->resizeEnd();
        }
        std::unique_ptr<VekHarmoviaEditor> editor;
    };

    // The properties live on the instrument's root module. Zoom is stored there under
    // "editorScaleFactor", so the tests read and plant it through this.
    juce::PropertySet& globalProperties (Instrument& instrument)
    {
        return *instrument.root().getGlobalProperties();
    }
}

TEST (Editor, TheLayoutIsThePreferredLogicalSize)
{
    Instrument instrument (true);
    EditorOn open (instrument);
    auto& editor = *open.editor;
    // The layout is in logical pixels, 1001 by 619, and the bounds match it whatever the zoom.
    EXPECT_EQ (editor.getPreferredWindowSize(), juce::Rectangle<int> (0, 0, 1001, 619));
    EXPECT_EQ (editor.getBounds().withZeroOrigin(), editor.getPreferredWindowSize());
    EXPECT_EQ (editor.getHeaderPanel()->getBounds(), juce::Rectangle<int> (167, 7, 827, 29));
    EXPECT_EQ (editor.getGridPanel()->getBounds(), juce::Rectangle<int> (7, 43, 690, 434));
    EXPECT_EQ (editor.getPianoPanel()->getBounds(), juce::Rectangle<int> (7, 481, 690, 71));
    EXPECT_EQ (editor.getSpacePanel()->getBounds(), juce::Rectangle<int> (704, 43, 290, 253));
    EXPECT_EQ (editor.getMidiPanel()->getBounds(), juce::Rectangle<int> (704, 300, 290, 107));
    EXPECT_EQ (editor.getSynthPanel()->getBounds(), juce::Rectangle<int> (704, 411, 290, 65));
    // The strip runs from x 7 to 994. That is the right edge of both the header (167 + 827) and
    // the right column (704 + 290).
    EXPECT_EQ (editor.getProgressionStrip()->getBounds(), juce::Rectangle<int> (7, 556, 987, 60)) << "under both columns";
    EXPECT_EQ (editor.getVersionText(), "2.9");
    auto* synth = dynamic_cast<VekParamPanel*> (editor.getSynthPanel());
    ASSERT_NE (synth, nullptr);
    // The gain knob is the second of the synth panel's three items.
    ASSERT_EQ (synth->getItems().size(), 3u);
    auto* gain = dynamic_cast<VekParamRotary*> (synth->getItems()[1]);
    ASSERT_NE (gain, nullptr) << "the synth panel holds the gain knob";
    EXPECT_EQ (gain->getBounds(), juce::Rectangle<int> (42, 10, 91, 44));
    EXPECT_EQ (gain->getParameter(), instrument.synth().getGainParameter());
    EXPECT_NE (editor.getResizableCorner(), nullptr);
}

TEST (Editor, ACornerDragZoomsAndTheZoomComesBack)
{
    Instrument instrument (true);
    juce::MemoryBlock state;
    {
        EditorOn open (instrument);
        EXPECT_FLOAT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), 1.0f);
        // Dragging to twice the logical size (2002 by 1238) gives zoom 2.0. The editor keeps 1001
        // as its width, and the Desktop scale carries the factor.
        open.dragTo (2002, 1238);
        EXPECT_EQ (open.editor->getWidth(), 1001) << "the logical size stays";
        EXPECT_FLOAT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), 2.0f);
        EXPECT_DOUBLE_EQ ((double) globalProperties (instrument).getDoubleValue ("editorScaleFactor", 0.0), 2.0);
        auto* constrainer = open.editor->getConstrainer();
        // The constrainer's limits are logical sizes. The minimum is 1001 / 4 = 250 in integer
        // division, and the maximum is ten times the logical size.
        EXPECT_EQ (constrainer->getMinimumWidth(), 1001 / 4);
        EXPECT_EQ (constrainer->getMaximumWidth(), 1001 * 10);
        EXPECT_EQ (constrainer->getMaximumHeight(), 619 * 10);
        // The state is saved while the zoom is 2, so the round trip below can check that the zoom
        // travels with it.
        instrument.filter->getStateInformation (state);
    }
    {
        // The global scale is reset before reopening. The 2.0 must then come from the stored
        // factor, not from a leftover Desktop scale.
        juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
        EditorOn reopened (instrument);
        EXPECT_FLOAT_EQ (reopened.editor->getZoom(), 2.0f) << "a new editor restores the zoom";
    }
    Instrument other (true);
    // A second instrument takes the saved state. Messages are delivered so that any asynchronous
    // handling of the state ends before its editor opens.
    other.filter->setStateInformation (state.getData(), (int) state.getSize());
    deliverMessages();
    EditorOn afterRoundTrip (other);
    EXPECT_FLOAT_EQ (afterRoundTrip.editor->getZoom(), 2.0f) << "the zoom travels with the state";
}

// The stored factor comes from a host's state, which may hold anything.
TEST (Editor, AStoredZoomOutsideReasonIsHeldToTheZoomRange)
{
    struct Case { double stored; float zoom; };
    // Out-of-range values are held to the range 0.25 to 4. NaN, negative and zero fall back to 1,
    // 1.0e9 becomes 4, 0.01 becomes 0.25, and 1.5 passes unchanged.
    const Case cases[] = { { std::nan (""), 1.0f }, { -3.0, 1.0f }, { 0.0, 1.0f }, { 1.0e9, 4.0f }, { 0.01, 0.25f }, { 1.5, 1.5f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        Instrument instrument (true);
        // The factor is planted before the editor is made, because the zoom is checked right after
        // construction.
        globalProperties (instrument).setValue ("editorScaleFactor", c.stored);
        EditorOn open (instrument);
        EXPECT_FLOAT_EQ (open.editor->getZoom(), c.zoom);
        EXPECT_FLOAT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), c.zoom);
    }
    Instrument instrument (true);
    EditorOn open (instrument);
    // getWidth returns the logical width, so each drag asks for three times 1001. Whatever the
    // drags add up to, the zoom must end at maximumZoom.
    for (int drag = 0; drag < 3; ++drag)
        open.dragTo (open.editor->getWidth() * 3, open.editor->getHeight() * 3);
    EXPECT_FLOAT_EQ (open.editor->getZoom(), VekEditor::maximumZoom) << "repeated drags stay in range";
}

// The help pages are registered with the processor: a reopened editor finds the same pages.
TEST (Editor, HelpPagesAreKeptByTheProcessorAcrossReopening)
{
    Instrument instrument (true);
    // The cache belongs to the filter, so it outlives each editor.
    auto& cache = instrument.filter->getCachedDrawables();
    // Raw pointers from the first editor are kept only to compare identity after reopening.
    std::vector<VekCachedDrawable*> first;
    {
        EditorOn open (instrument);
        EXPECT_EQ (open.editor->getHelpPageKeys(), juce::StringArray ({ "harmovia/aboutvurivav.svg", "harmovia/help1.svg" }));
        for (const auto& key : open.editor->getHelpPageKeys())
            first.push_back (cache.getCachedDrawable (key));
    }
    EditorOn reopened (instrument);
    for (size_t i = 0; i < first.size(); ++i)
    {
        const auto key = reopened.editor->getHelpPageKeys()[(int) i];
        EXPECT_EQ (cache.getCachedDrawable (key), first[i]) << key;
        ASSERT_NE (first[i], nullptr);
        // A non-null drawable means the page's SVG was parsed.
        EXPECT_NE (first[i]->getDrawable(), nullptr) << key << " parses";
    }
}

// The zoom is the process's: another instance's open editor is laid out again at its logical
// size, not left half-scaled, and follows the new zoom.
TEST (Editor, AnotherOpenEditorFollowsAZoomChange)
{
    Instrument first (true), second (true);
    EditorOn a (first), b (second);
    // Both editors go on the desktop so they get peers. Without a peer there are no native window
    // bounds to wait on.
    for (auto* editor : { a.editor.get(), b.editor.get() })
    {
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
    }
    deliverMessages();
    auto& other = *b.editor;
    auto* peer = other.getPeer();
    ASSERT_NE (peer, nullptr) << "an editor on the desktop has a window";
    // A drag on the first editor changes the process-wide scale, which the second editor must
    // follow.
    a.dragTo (2002, 1238);
    // The window's new size comes back from the X server: wait for it (the deadline only guards
    // against a hang).
    EXPECT_TRUE (runMessagesUntil ([&] { return peer->getBounds().getWidth() == 2002; })) << "the window shows the zoom";
    EXPECT_EQ (peer->getBounds().getWidth(), 2002);
    EXPECT_FLOAT_EQ (other.getZoom(), 2.0f);
    // After following the zoom, the other editor is again at its preferred logical size, with the
    // grid at its zoom-1 rectangle.
    EXPECT_EQ (other.getBounds().withZeroOrigin(), other.getPreferredWindowSize());
    EXPECT_EQ (other.getGridPanel()->getBounds(), juce::Rectangle<int> (7, 43, 690, 434)) << "the panels are laid out again";
}

TEST (Editor, TheWheelStepsTheFocusedParameterAndWraps)
{
    Instrument instrument (true);
    EditorOn open (instrument);
    auto& editor = *open.editor;
    // The helper builds a mouse event at the origin on the editor and calls mouseWheelMove
    // directly, without hit-testing. Messages are delivered so the parameter change has landed
    // before it is read.
    const auto wheel = [&] (float deltaY)
    {
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                      &editor, &editor, juce::Time(), {}, juce::Time(), 1, false);
        editor.mouseWheelMove (event, details);
        deliverMessages();
    };

    auto* chord = instrument.space().getChordParameter();
    const auto chordValue = [&] { return chord->getValue(); };
    const auto before = chordValue();
    wheel (1.0f);
    EXPECT_EQ (chordValue(), before) << "no focus, no change";

    // Focus comes from the parameter's own flag, and the editor acts only on the parameter holding
    // it.
    chord->setHasMouseWheelFocus (true);
    deliverMessages();
    const auto& values = chord->getDomain()->getValues();
    // Starting at the last value of the domain sets up the wrap in both directions.
    chord->setValue (values.back(), VekMessage::buildContext (FromEditor, ReasonNone), false, true);
    wheel (1.0f);
    EXPECT_EQ (chordValue(), values.front()) << "up at the last value wraps to the first";
    wheel (-1.0f);
    EXPECT_EQ (chordValue(), values.back()) << "down at the first value wraps to the last";
    // A zero delta moves nothing.
    wheel (0.0f);
    EXPECT_EQ (chordValue(), values.back());

    auto* gain = instrument.synth().getGainParameter();
    const auto& gains = gain->getDomain()->getValues();
    // More than 24 values makes size / 25 at least one step. With 100 values, one notch moves from
    // index 0 to index 4.
    ASSERT_GT (gains.size(), 24u);
    gain->setHasMouseWheelFocus (true);
    deliverMessages();
    gain->setValue (gains.front(), VekMessage::buildContext (FromEditor, ReasonNone), false, true);
    wheel (1.0f);
    EXPECT_EQ (gain->getValue(), gains[gains.size() / 25]) << "a rotary with many values steps by a 25th";
}
