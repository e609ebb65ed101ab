// The parameter controls as a user drives them (clicks, typed values, knob drags, the wheel
// and modulation buttons), what they show, and that their edits reach the host.
#include "InstrumentFixture.h"
#include "params/TestDomains.h"
#include "params/VekParameterSet.h"
#include "ui/VekParamCombo.h"
#include "ui/VekParamPanel.h"
#include "ui/VekParamRadio.h"
#include "ui/VekParamRotary.h"
#include "ui/VekParamToggle.h"
#include "ui/VekLookAndFeel.h"
#include <set>

namespace
{
    /** A list domain that also offers commands and records which one ran. */
    class CommandDomain : public ListDomain
    {
    public:
        // Three values come first and the two commands after them, so the combo test sees ids 1 to
        // 3 for values and 4 to 5 for the commands, with "Configure..." at position 3.
        CommandDomain() : ListDomain ({ { L"one", 0 }, { L"two", 0 }, { L"three", 0 } })
        {
            addCommand (new VekDomainCommand (ShowMidiSettings, L"Configure..."));
            addCommand (new VekDomainCommand (ShowHelp, L"Help..."));
        }
        // Commands are appended in the order they run, so a test can check both which commands ran
        // and their sequence.
        void executeCommand (VekDomainCommand* command) override { executed.push_back (command->reason); }
        std::vector<VekReason> executed;
    };

    /** n values named "0", "1", ... shown by a knob. */
    class NumberDomain : public VekNamedDomain
    {
    public:
        // Each value is named ten times its index: with n = 12, index 3 is "30" and index 11 is
        // "110". The typed-value cases depend on this. The first value is the default.
        explicit NumberDomain (int n) : VekNamedDomain (nullptr, L"Number", L"Number", L"A number")
        {
            for (int i = 0; i < n; ++i)
                add (std::to_wstring (i * 10), std::to_wstring (i * 10), L"", i);
            setDefault (values.front());
            numberValues();
        }
        // Reports the rotary control type for a panel that picks controls by domain.
        int getControlType() const override { return ControlRotary; }
    };

    // Reports whatever control type it was built with, so the panel test can ask `addParameter`
    // for each kind of control over one fixed three-value list.
    class ControlTypeDomain : public ListDomain
    {
    public:
        ControlTypeDomain (int t) : ListDomain ({ { L"off", 0 }, { L"on", 0 }, { L"other", 0 } }), type (t) {}
        int getControlType() const override { return type; }
        int type;
    };

    /** One parameter over a domain, in a set of its own. */
    struct Param
    {
        explicit Param (VekDomain& domain, const std::wstring& name = L"Choice")
        {
            // The parameter is given the address of `set`. A `Param` therefore has to stay where
            // it was built, which is why the panel test keeps them behind `unique_ptr`.
            parameter = new VekRealParameter (&set, 0, -1, &domain, false, name, name, L"tip");
            set.addParameter (parameter);
            // Runs after the parameter is added to the set.
            set.initializeIdToIndexMap();
        }
        // Sets the value by its position in the domain's value list, as if the host sent it. It
        // then delivers pending messages, so every control watching the parameter has updated
        // before the test checks it.
        void select (int index)
        {
            parameter->setValue (parameter->getDomain()->getValues()[(size_t) index], VekMessage::buildContext (FromHost, ReasonNone), false, true);
            deliverMessages();
        }
        int index() const { return parameter->getValueIndex(); }
        VekParameterSet set;
        VekRealParameter* parameter;
    };

    // `juce::Button::triggerClick` is asynchronous, so the click and the parameter change it
    // causes only happen once the pending messages are delivered.
    void click (juce::Button& button)
    {
        button.triggerClick();
        deliverMessages();
    }

    /** What a host sees of one of its parameters: values and gesture begin/end. */
    struct HostListener : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float v) override { values.push_back (v); }
        void parameterGestureChanged (int, bool starting) override { gestures.push_back (starting); }
        std::vector<float> values;
        std::vector<bool> gestures;
    };
}

TEST (Controls, ComboListsValuesThenCommandsAndRunsCommandsWithoutChangingTheValue)
{
    CommandDomain domain;
    Param p (domain, L"Device");
    VekParamCombo combo (nullptr, 0, 0);
    combo.setParameter (p.parameter);
    auto& box = combo.getComboBox();

    // The label shows the parameter name in lower case: "Device" becomes "device".
    EXPECT_EQ (combo.getLabel().getText(), "device");
    // Five items come from three values plus two commands. Ids run 1 to 5 in list order, so each
    // id is its position plus one.
    EXPECT_EQ (box.getNumItems(), 5);
    const std::vector<int> ids { 1, 2, 3, 4, 5 };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (box.getItemId (i), ids[(size_t) i]);
    EXPECT_EQ (box.getItemText (3), "Configure...");
    auto* root = box.getRootMenu();
    int separators = 0;
    for (juce::PopupMenu::MenuItemIterator it (*root); it.next();)
        separators += it.getItem().isSeparator ? 1 : 0;
    // Exactly one separator appears in the root menu.
    EXPECT_EQ (separators, 1);

    // The cases run in order on shared state. `executed` accumulates, and choosing a command
    // leaves the index where the previous case put it. Traced: id 2 sets index 1, id 5 runs
    // `ShowHelp` with the index still 1, id 4 adds `ShowMidiSettings`, and id 3 sets index 2.
    struct Case { int id; int expectedIndex; std::vector<VekReason> executed; const char* what; };
    const Case cases[] = {
        { 2, 1, {}, "a value item sets the value" },
        { 5, 1, { ShowHelp }, "the second command runs, the value stays" },
        { 4, 1, { ShowHelp, ShowMidiSettings }, "the first command" },
        { 3, 2, { ShowHelp, ShowMidiSettings }, "the last value" },
    };
    for (const auto& c : cases)
    {
        box.setSelectedId (c.id, juce::sendNotificationSync);
        deliverMessages();
        EXPECT_EQ (p.index(), c.expectedIndex) << c.what;
        EXPECT_EQ (domain.executed, c.executed) << c.what;
        // After a command item is chosen, the box goes back to the item of the current value
        // rather than keeping the command selected.
        EXPECT_EQ (box.getSelectedItemIndex(), p.index()) << c.what << ": the box shows the value";
    }

    p.select (0);
    // Index 0 maps back to id 1.
    EXPECT_EQ (box.getSelectedId(), 1) << "a change elsewhere shows in the box";
}

TEST (Controls, ComboStepButtonsStopAtEitherEnd)
{
    CommandDomain domain;
    Param p (domain);
    VekParamCombo combo (nullptr, 45, 140);
    combo.setParameter (p.parameter);
    // With the widths 45 and 140 the combo asks for 246 by 19. The panel test finds a combo built
    // the same way at exactly this size.
    EXPECT_EQ (combo.getPreferredWidth(), 246);
    EXPECT_EQ (combo.getPreferredHeight(), 19);

    struct Case { int start; bool up; int expected; };
    // The three-value domain has indices 0 to 2. Stepping up from 2 or down from 0 leaves the
    // value where it is; the other two cases move it by one.
    const Case cases[] = { { 0, true, 1 }, { 2, true, 2 }, { 1, false, 0 }, { 0, false, 0 } };
    for (const auto& c : cases)
    {
        p.select (c.start);
        click (c.up ? combo.getIncreaseButton() : combo.getDecreaseButton());
        EXPECT_EQ (p.index(), c.expected) << "from " << c.start << (c.up ? " up" : " down");
    }
}

TEST (Controls, AModulatedParameterCannotBeEditedUntilTheModulationIsOff)
{
    CommandDomain domain;
    ListDomain sources { { L"none", 0 }, { L"LFO 1", 0 } };
    Param p (domain);
    Param modulation (sources, L"Modulation");
    // Index 1 of `sources` ("LFO 1") turns modulation on, and index 0 ("none") turns it off.
    p.parameter->setModulationParameter (modulation.parameter);

    VekParamCombo combo (nullptr, 0, 0);
    combo.setParameter (p.parameter);
    VekParamRotary rotary (nullptr);
    rotary.setParameter (p.parameter);
    EXPECT_TRUE (combo.getModulationButton().isVisible());
    EXPECT_EQ (rotary.getPreferredWidth(), 109) << "the modulation button widens the knob row";

    // Collects the enabled state of seven editing widgets across both controls, always in the same
    // order, so whole vectors can be compared.
    const auto editable = [&]
    {
        return std::vector<bool> { combo.getComboBox().isEnabled(), combo.getIncreaseButton().isEnabled(),
                                   combo.getDecreaseButton().isEnabled(), combo.getWheelButton().isEnabled(),
                                   rotary.getKnob().isEnabled(), rotary.getValueBox().isEnabled(), rotary.getWheelButton().isEnabled() };
    };
    const std::vector<bool> all (7, true), none (7, false);
    EXPECT_EQ (editable(), all);

    // Once a source is chosen, every editing widget of both controls is disabled.
    modulation.select (1);
    EXPECT_EQ (editable(), none);
    EXPECT_TRUE (combo.getModulationButton().getToggleState());
    // The modulation button itself stays enabled and shows on, and it remains the way to switch
    // modulation off.
    EXPECT_TRUE (combo.getModulationButton().isEnabled());

    modulation.select (0);
    EXPECT_EQ (editable(), all);
    EXPECT_FALSE (combo.getModulationButton().getToggleState());

    // A parameter with no modulation parameter set gets no modulation button.
    Param unmodulated (domain);
    VekParamCombo plain (nullptr, 0, 0);
    plain.setParameter (unmodulated.parameter);
    EXPECT_FALSE (plain.getModulationButton().isVisible()) << "no modulation source, no button";
}

TEST (Controls, RotaryRangeSensitivityAndTypedValues)
{
    struct RangeCase { int values; double maximum; int sensitivity; };
    // Traced: 200 values give a maximum of 199 and a sensitivity of 199, and 12 values give 11 and
    // 50. A single value gives a maximum of 1 rather than 0, with sensitivity 50.
    for (const auto& c : { RangeCase { 200, 199.0, 199 }, RangeCase { 12, 11.0, 50 }, RangeCase { 1, 1.0, 50 } })
    {
        NumberDomain domain (c.values);
        Param p (domain, L"Gain");
        VekParamRotary rotary (nullptr);
        rotary.setParameter (p.parameter);
        EXPECT_EQ (rotary.getKnob().getMaximum(), c.maximum) << c.values << " values";
        EXPECT_EQ (rotary.getKnob().getMouseDragSensitivity(), c.sensitivity) << c.values << " values";
    }

    NumberDomain domain (12);
    Param p (domain, L"Gain");
    VekParamRotary rotary (nullptr);
    rotary.setParameter (p.parameter);
    // The name is lower-cased here too: "Gain" becomes "gain".
    EXPECT_EQ (rotary.getLabel().getText(), "gain");
    EXPECT_EQ (rotary.getPreferredWidth(), 91);
    EXPECT_EQ (rotary.getPreferredHeight(), 44);
    // Placement 2 puts the label on the left, which widens the knob from 91 to 162.
    rotary.setLabelPlacement (2);
    EXPECT_EQ (rotary.getPreferredWidth(), 162) << "label on the left";

    struct TypedCase { const char* text; int expectedIndex; const char* shown; };
    // The cases share state and run in order. "35" names no value, so index 3 from "30" stays and
    // the box is reset to "30". "banana" is handled the same way. " 110 " still finds index 11
    // despite its spaces, and "0" selects index 0.
    const TypedCase typed[] = { { "30", 3, "30" }, { "35", 3, "30" }, { "banana", 3, "30" }, { " 110 ", 11, "110" }, { "0", 0, "0" } };
    for (const auto& t : typed)
    {
        rotary.getValueBox().setText (t.text, juce::sendNotificationSync);
        deliverMessages();
        EXPECT_EQ (p.index(), t.expectedIndex) << "typed " << t.text;
        EXPECT_EQ (rotary.getValueBox().getText(), t.shown) << "typed " << t.text << ": the box shows the value";
    }

    // The knob position is the value index, so position 7 selects index 7. Its name, "70", appears
    // in the value box.
    rotary.getKnob().setValue (7.0, juce::sendNotificationSync);
    deliverMessages();
    EXPECT_EQ (p.index(), 7) << "the knob sets the value at its position";
    EXPECT_EQ (rotary.getValueBox().getText(), "70");
    p.select (2);
    EXPECT_EQ (rotary.getKnob().getValue(), 2.0) << "a change elsewhere moves the knob";
}

TEST (Controls, ToggleAndRadioShowAndSetThePosition)
{
    ListDomain onOff { { L"off", 0 }, { L"on", 0 } };
    Param p (onOff, L"Latch");
    VekParamToggle toggle (nullptr, 0);
    toggle.setParameter (p.parameter);
    ASSERT_NE (toggle.getButton(), nullptr);
    // The toggle carries the lower-cased name as its button text.
    EXPECT_EQ (toggle.getButton()->getButtonText(), "latch");
    EXPECT_EQ (toggle.getPreferredWidth(), 65);
    // Index 1 ("on") shows as toggled on and index 0 as off.
    for (int index : { 1, 0 })
    {
        p.select (index);
        EXPECT_EQ (toggle.getButton()->getToggleState(), index == 1);
    }
    // The loop left the value at 0, so the first click sets 1 and the second returns to 0.
    click (*toggle.getButton());
    EXPECT_EQ (p.index(), 1);
    click (*toggle.getButton());
    EXPECT_EQ (p.index(), 0);

    ListDomain three { { L"a", 0 }, { L"b", 0 }, { L"c", 0 } };
    Param r (three, L"Mode");
    // Both radios are bound to one parameter. The second argument lays the buttons out in a
    // column.
    VekParamRadio row (nullptr, false), column (nullptr, true);
    row.setParameter (r.parameter);
    column.setParameter (r.parameter);
    ASSERT_EQ (row.getButtons().size(), 3u);
    EXPECT_EQ (juce::Point<int> (row.getPreferredWidth(), row.getPreferredHeight()), juce::Point<int> (57, 38));
    EXPECT_EQ (juce::Point<int> (column.getPreferredWidth(), column.getPreferredHeight()), juce::Point<int> (19, 66));
    // The radio label keeps the name's case, unlike the combo, knob and toggle labels.
    EXPECT_EQ (row.getLabel()->getText(), "Mode");
    click (*row.getButtons()[2]);
    EXPECT_EQ (r.index(), 2);
    // Clicking the row changes the parameter, and the column, bound to the same parameter, updates
    // from that change.
    EXPECT_TRUE (column.getButtons()[2]->getToggleState()) << "the other control follows";
    EXPECT_FALSE (column.getButtons()[0]->getToggleState());
}

TEST (Controls, TheWheelButtonGivesTheParameterTheWheelFocus)
{
    CommandDomain domain;
    Param p (domain);
    VekParamCombo combo (nullptr, 0, 0);
    combo.setParameter (p.parameter);
    click (combo.getWheelButton());
    EXPECT_TRUE (p.parameter->getHasMouseWheelFocus());
    // The focus is cleared on the parameter directly. Delivering messages is what lets the button
    // show it.
    p.parameter->setHasMouseWheelFocus (false);
    deliverMessages();
    EXPECT_FALSE (combo.getWheelButton().getToggleState()) << "losing the focus elsewhere shows";
}

// The test has nothing to assert at the end: these calls only have to return. They cover a combo
// with no parameter getting a click and a selection, and a knob moved after its parameter was
// removed.
TEST (Controls, AControlWithoutParameterOrAfterItsDomainShrankDropsStaleInput)
{
    VekParamCombo empty (nullptr, 0, 0);
    click (empty.getIncreaseButton());
    empty.getComboBox().addItem ("x", 1);
    empty.getComboBox().setSelectedId (1, juce::sendNotificationSync);

    ListDomain list { { L"a", 0 }, { L"b", 0 }, { L"c", 0 } };
    Param p (list);
    VekParamRotary rotary (nullptr);
    rotary.setParameter (p.parameter);
    p.select (1);
    // Index 1 was selected before the domain shrank to two values, so 1 is now the last index.
    list.rebuild ({ L"a", L"b" });
    deliverMessages();
    EXPECT_EQ (rotary.getKnob().getMaximum(), 1.0) << "the knob follows the rebuilt domain";
    rotary.setParameter (nullptr);
    rotary.getKnob().setValue (1.0, juce::sendNotificationSync);
}

TEST (RowLayout, HeightsAndPlacesOfTheRows)
{
    // Even an empty panel asks for a height of 20.
    VekParamPanel empty (nullptr, L"Empty", {}, 290, 100);
    EXPECT_EQ (empty.getPreferredHeight(), 20);

    // The MIDI panel's rows: spacers that end their rows around two groups of combos.
    CommandDomain domain;
    Param p (domain);
    // One parameter added five times gives five combos. Together with the two spacers the panel
    // holds seven items, in the order they were added.
    VekParamPanel panel (nullptr, L"Midi", {}, 290, 100);
    const auto spacer = [&] { panel.addPanel (new VekSpacer (250, 10, true)); };
    spacer();
    for (int i = 0; i < 3; ++i)
        panel.addParameter (p.parameter, 45, 140);
    spacer();
    for (int i = 0; i < 2; ++i)
        panel.addParameter (p.parameter, 45, 140);
    EXPECT_EQ (panel.getPreferredHeight(), 107);
    panel.setSize (290, 107);
    std::vector<int> rows;
    for (auto* item : panel.getItems())
        rows.push_back (item->getY());
    // Traced: the first spacer sits at 0 and three combos at 8, 23 and 38. The second spacer sits
    // at 55, and two more combos at 63 and 78.
    EXPECT_EQ (rows, (std::vector<int> { 0, 8, 23, 38, 55, 63, 78 }));
    // The combo's bounds match the 246 by 19 that the step-button test measured for the same
    // widths.
    EXPECT_EQ (panel.getItems()[1]->getBounds(), juce::Rectangle<int> (42, 8, 246, 19));

    // Items share a row while they fit; the custom control type gets no control at all.
    const int types[] = { ControlCombo, ControlRotary, ControlCustom, ControlRadio, ControlToggle };
    std::vector<std::unique_ptr<ControlTypeDomain>> domains;
    // The `unique_ptr`s keep each `Param`, and with it the set its parameter points to, at a fixed
    // address while the vectors grow.
    std::vector<std::unique_ptr<Param>> params;
    VekParamPanel wide (nullptr, L"Wide", {}, 400, 100);
    for (int type : types)
    {
        domains.push_back (std::make_unique<ControlTypeDomain> (type));
        params.push_back (std::make_unique<Param> (*domains.back()));
        auto* control = wide.addParameter (params.back()->parameter);
        // `addParameter` returns null for the custom type and adds no item, so five parameters
        // leave four items.
        EXPECT_EQ (control == nullptr, type == ControlCustom) << "control type " << type;
    }
    ASSERT_EQ (wide.getItems().size(), 4u);
    EXPECT_NE (dynamic_cast<VekParamCombo*> (wide.getItems()[0]), nullptr);
    EXPECT_NE (dynamic_cast<VekParamRotary*> (wide.getItems()[1]), nullptr);
    EXPECT_NE (dynamic_cast<VekParamRadio*> (wide.getItems()[2]), nullptr);
    EXPECT_NE (dynamic_cast<VekParamToggle*> (wide.getItems()[3]), nullptr);
    wide.setSize (400, wide.getPreferredHeight());
    // The 241-wide combo (spacing -2) and the 91-wide rotary share the first row; the radio would
    // pass the right edge and starts the second, 44 below (the rotary's height), the toggle beside it.
    const std::vector<juce::Point<int>> places { { 42, -2 }, { 281, -2 }, { 42, 42 }, { 99, 42 } };
    for (size_t i = 0; i < places.size(); ++i)
        EXPECT_EQ (wide.getItems()[i]->getPosition(), places[i]) << "item " << i;
    // With four items, indices 4 and 7 make these calls throw `std::out_of_range`.
    EXPECT_THROW (wide.updateParameter (nullptr, 4), std::out_of_range);
    EXPECT_THROW (wide.refreshParameter (7), std::out_of_range);
}

// Every edit is a parameter change the host hears of: a knob turn (inside a gesture) and a combo choice.
TEST (Controls, EditsReachTheHostAsParameterChanges)
{
    Instrument instrument (true);
    auto* gainParameter = instrument.synth().getGainParameter();
    auto* spaceParameter = instrument.space().getSpaceParameter();
    // The host's parameter list is indexed by each parameter's host id.
    auto* hostGain = instrument.filter->getParameters()[gainParameter->getHostId()];
    auto* hostSpace = instrument.filter->getParameters()[spaceParameter->getHostId()];
    ASSERT_TRUE (hostGain != nullptr && hostSpace != nullptr);

    HostListener gainListener, spaceListener;
    hostGain->addListener (&gainListener);
    hostSpace->addListener (&spaceListener);

    VekParamRotary gain (nullptr);
    gain.setParameter (gainParameter);
    auto& knob = gain.getKnob();
    // The drag start is called directly, and the delivery lets the gesture begin reach the host
    // before the knob moves.
    gain.sliderDragStarted (&knob);
    deliverMessages();
    // The target always differs from the current position: a position above 3 goes to 1, and any
    // other goes to 5. A value change is guaranteed.
    knob.setValue (knob.getValue() > 3.0 ? 1.0 : 5.0, juce::sendNotificationSync);
    gain.sliderDragEnded (&knob);
    deliverMessages();
    ASSERT_FALSE (gainListener.values.empty());
    EXPECT_FLOAT_EQ (gainListener.values.back(), hostGain->getValue());
    // One begin and one end, in that order.
    EXPECT_EQ (gainListener.gestures, (std::vector<bool> { true, false }));

    // A knob that goes in the middle of a drag (the editor closed) ends its gesture: the next
    // knob's drag is a gesture of its own.
    auto closing = std::make_unique<VekParamRotary> (nullptr);
    closing->setParameter (gainParameter);
    closing->sliderDragStarted (&closing->getKnob());
    deliverMessages();
    // Destroying the knob mid-drag adds an end to the host's gestures, giving the third and fourth
    // entries.
    closing.reset();
    deliverMessages();
    VekParamRotary next (nullptr);
    next.setParameter (gainParameter);
    next.sliderDragStarted (&next.getKnob());
    deliverMessages();
    next.sliderDragEnded (&next.getKnob());
    deliverMessages();
    EXPECT_EQ (gainListener.gestures, (std::vector<bool> { true, false, true, false, true, false }));
    // A drag begun and ended before the news reached the host leaves nothing unpaired.
    next.sliderDragStarted (&next.getKnob());
    // Begin and end both happen before any delivery, and the count stays at six.
    next.sliderDragEnded (&next.getKnob());
    deliverMessages();
    EXPECT_EQ (gainListener.gestures.size(), 6u);

    VekParamCombo space (nullptr, 0, 0);
    space.setParameter (spaceParameter);
    const int before = space.getComboBox().getSelectedItemIndex();
    // Stepping up from the first item and down from any other makes the step always move.
    click (before == 0 ? space.getIncreaseButton() : space.getDecreaseButton());
    ASSERT_FALSE (spaceListener.values.empty());
    EXPECT_FLOAT_EQ (spaceListener.values.back(), hostSpace->getValue());
    EXPECT_NE (space.getComboBox().getSelectedItemIndex(), before);

    // The listeners are locals, so they are removed before they go out of scope while the host
    // parameters still hold their addresses.
    hostGain->removeListener (&gainListener);
    hostSpace->removeListener (&spaceListener);
}

TEST (Controls, ImageButtonsTakeTheSkinsColoursAndFlashUntilStopped)
{
    VekSharedSkin skin;
    const auto buttonColour = skin.getLookAndFeel().findColour (juce::TextButton::buttonColourId);
    struct Case { juce::DrawableButton::ButtonStyle style; juce::Colour background; };
    for (const auto& c : { Case { juce::DrawableButton::ImageOnButtonBackground, buttonColour },
                           Case { juce::DrawableButton::ImageFitted, juce::Colours::transparentBlack } })
    {
        VekDrawableButton button ("b", c.style);
        // The background depends on the style: on-background buttons take the skin's button
        // colour, and fitted images get transparent black. The on-colour is the button colour in
        // both styles.
        EXPECT_EQ (button.findColour (juce::DrawableButton::backgroundColourId), c.background);
        EXPECT_EQ (button.findColour (juce::DrawableButton::backgroundOnColourId), buttonColour);
    }

    // The flashing runs on the button's timer (a private base, reached here with a cast): its
    // interval is the one asked for, and each tick turns the button on or off in turn.
    VekDrawableButton start ("start", juce::DrawableButton::ImageOnButtonBackground);
    auto& timer = (juce::Timer&) start;
    EXPECT_FALSE (timer.isTimerRunning());
    start.setIsFlashing (true, 250);
    EXPECT_TRUE (timer.isTimerRunning());
    EXPECT_EQ (timer.getTimerInterval(), 250);
    start.setIsFlashing (true, 500); // already flashing: keeps its interval
    EXPECT_EQ (timer.getTimerInterval(), 250);
    EXPECT_FALSE (start.getToggleState()) << "it starts off";
    std::vector<bool> states;
    for (int tick = 0; tick < 4; ++tick)
    {
        // The callback is called directly rather than waiting for the interval, so each call is
        // one tick.
        timer.timerCallback();
        states.push_back (start.getToggleState());
    }
    EXPECT_EQ (states, (std::vector<bool> { true, false, true, false })) << "on and off in turn, one change a tick";
    // A fifth tick turns the button on, so the stop below happens in the on phase.
    timer.timerCallback();
    start.setIsFlashing (false);
    EXPECT_FALSE (start.getIsFlashing());
    EXPECT_FALSE (timer.isTimerRunning());
    EXPECT_FALSE (start.getToggleState()) << "stopping leaves it off, also in its on phase";
    start.setIsFlashing (true);
    EXPECT_EQ (timer.getTimerInterval(), 500) << "by default twice a second";
}
