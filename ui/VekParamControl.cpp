/*
 * Implements the shared parameter-control behaviour: binding to a parameter and its modulation
 * parameter as a message sink, and sending parameter messages to the subclass's domain and value
 * hooks. It also measures and applies the subclass's calcSize layout, and writes user edits back
 * with an editor context. setParameter calls the hooks in a fixed order (domain, value, wheel
 * focus, then parameterChange) before any message can arrive. The modulation menu runs
 * asynchronously and reaches the control through a weak reference.
 */
#include "VekParamControl.h"
#include "VekCachedDrawables.h"
#include "base/VekUtilities.h"
#include "VekResourcesBase.h"

VekParamControl::VekParamControl (VekEditor* e) : VekPanel (e, {}, {}, 200, 43) {}

VekParamControl::~VekParamControl()
{
    setParameter (nullptr);
    // Clearing the master makes any pending menu callback see a null self and return.
    masterReference.clear();
}

void VekParamControl::setParameter (VekParameter* newParameter)
{
    bool sameDomain = false;
    if (parameter != nullptr)
    {
        const juce::ScopedLock sl (parameter->getLock());
        parameter->removeMessageSink (this);
        // This is compared under the old parameter's lock before the pointer is replaced.
        sameDomain = newParameter != nullptr && newParameter->getDomain() == parameter->getDomain();
    }
    if (modulationParameter != nullptr)
        modulationParameter->removeMessageSink (this);

    parameter = newParameter;
    modulationParameter = nullptr;
    // Each call below takes the lock for its own reads only: value lists change on this thread
    // alone, so the control cannot see a half-rebuilt list between the calls.
    if (parameter != nullptr)
    {
        // A parameter sharing the same domain object keeps the built list; only the value is shown
        // again.
        if (! sameDomain)
            parameterDomainChange (false);
        parameterValueChange();
        mouseWheelFocusChange();
        // The sink is registered after the first display, so every message updates a control that
        // is already filled.
        parameter->addMessageSink (this);
        // The modulation parameter is looked up again for each new parameter and is null when
        // there is none.
        modulationParameter = parameter->getModulationParameter();
        if (modulationParameter != nullptr)
            modulationParameter->addMessageSink (this);
    }
    // This also runs for a null parameter, so subclasses lay out again without a modulation
    // button.
    parameterChange();
}

void VekParamControl::messageSinkCallback (void* source, int context, int)
{
    if (parameter == nullptr)
        return;
    const int reason = VekMessage::getReason (context);
    if (source == parameter->asSource())
    {
        switch (reason)
        {
            case ValueChanged:
            case StateChanged:
                parameterValueChange();
                break;
            // Display text changed but the value list did not, so the selection is kept; after
            // DomainValuesChanged it is not kept.
            case DomainDisplayValuesChanged:
                parameterDomainChange (true);
                parameterValueChange();
                break;
            case DomainValuesChanged:
                parameterDomainChange (false);
                parameterValueChange();
                break;
            case MouseWheelFocusChanged:
                mouseWheelFocusChange();
                break;
            default:
                break;
        }
    }
    else if (modulationParameter != nullptr && source == modulationParameter->asSource() && reason == ValueChanged)
    {
        parameterValueChange();
    }
}

int VekParamControl::getPreferredWidth()
{
    int w, h;
    // computeOnly is true, so measuring moves no child.
    calcSize (w, h, true);
    return w;
}

int VekParamControl::getPreferredHeight()
{
    int w, h;
    calcSize (w, h, true);
    return h;
}

void VekParamControl::resized()
{
    int w, h;
    // Layout is the same calcSize with computeOnly false.
    calcSize (w, h, false);
}

bool VekParamControl::isModulated() const
{
    if (modulationParameter == nullptr)
        return false;
    const juce::ScopedLock sl (modulationParameter->getLock());
    // Value index 0 of the modulation parameter means no source is chosen.
    return modulationParameter->getValueIndex() != 0;
}

void VekParamControl::edit (VekValue* value)
{
    // Null comes from a stale index or a step past either end, and leaves the parameter unchanged.
    if (parameter == nullptr || value == nullptr)
        return;
    parameter->setValue (value, VekMessage::buildContext (FromEditor, ReasonNone), false, true);
    parameterValueChange();
}

VekValue* VekParamControl::valueAtIndex (int index, const char* controlName) const
{
    if (parameter == nullptr)
        return nullptr;
    const juce::ScopedLock sl (parameter->getLock());
    const auto& values = parameter->getDomain()->getValues();
    if (index >= 0 && index < (int) values.size())
        return values[(size_t) index];
    DBG (controlName << " parameter index overflow - change message too old?");
    juce::ignoreUnused (controlName);
    return nullptr;
}

void VekParamControl::applyWheelButton (juce::Button& wheelButton)
{
    if (parameter != nullptr)
        parameter->setHasMouseWheelFocus (wheelButton.getToggleState());
}

void VekParamControl::showWheelFocus (juce::Button& wheelButton)
{
    if (parameter != nullptr)
        wheelButton.setToggleState (parameter->getHasMouseWheelFocus(), juce::dontSendNotification);
}

void VekParamControl::chooseModulationSource (juce::Component& button, std::function<void()> afterChoice)
{
    if (parameter == nullptr || modulationParameter == nullptr)
        return;
    juce::PopupMenu menu;
    {
        const juce::ScopedLock sl (modulationParameter->getLock());
        auto* current = modulationParameter->getValue();
        for (auto* value : modulationParameter->getDomain()->getValues())
            menu.addItem (value->getIndex() + 1, fromWide (value->getLongDisplayValue()), true, value == current);
    }
    // Asynchronous: a nested menu loop would freeze the host's interface (and every other plug-in's).
    juce::WeakReference<VekParamControl> self (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&button),
                        [self, afterChoice] (int id)
                        {
                            if (self == nullptr || id <= 0 || self->modulationParameter == nullptr)
                                return;
                            VekValue* chosen = nullptr;
                            {
                                auto* modulation = self->modulationParameter;
                                const juce::ScopedLock sl (modulation->getLock());
                                const auto& values = modulation->getDomain()->getValues();
                                // The chosen id is mapped back by position, which assumes each
                                // value's getIndex equals its position in the domain; id > 0 keeps
                                // the position non-negative.
                                if (id - 1 < (int) values.size())
                                    chosen = values[(size_t) id - 1];
                            }
                            if (chosen != nullptr)
                                self->modulationParameter->setValue (chosen, VekMessage::buildContext (FromEditor, ReasonNone), false, true);
                            // afterChoice runs for every live choice, even when the id no longer
                            // matches a value.
                            afterChoice();
                        });
}

VekDrawableButton* VekParamControl::makeSideButton (const char* name, const char* imageFile, const juce::String& toolTip, bool toggles)
{
    auto* button = new VekDrawableButton (name, juce::DrawableButton::ImageOnButtonBackground);
    // A missing image leaves a plain button without a drawable.
    if (auto image = getDrawableResource (VekResourcesBase::base_zip, VekResourcesBase::base_zipSize, imageFile))
        button->setImages (image.get());
    // All four edges are connected, so the look-and-feel draws square corners and adjacent buttons
    // sit flush.
    button->setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight
                               | juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom);
    button->setClickingTogglesState (toggles);
    button->setTooltip (toolTip);
    return button;
}
