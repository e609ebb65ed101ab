/*
 * Keeps the song position for the module container: each block it either copies the host play head
 * or runs its own clock from a sample count and the tempo. A three-state transport (stopped,
 * armed, playing) changes through commands that travel as messages on the transport signal and are
 * applied under the callback lock. When the host starts or stops, the state follows in that same
 * block. Changes of tempo, signature, bar or beat are passed on as parameter values or signals.
 */
#include "VekTransportModule.h"
#include <cmath>

namespace
{
    /** Copies what a play head reports into the record the transport keeps. A play head that
        reports neither tempo nor musical position (JUCE's standalone player reports only time)
        is no transport to follow: the own clock runs then. */
    bool readPlayHead (juce::AudioPlayHead& playHead, VekTransportModule::PositionInfo& info)
    {
        const auto reported = playHead.getPosition();
        if (! reported.hasValue() || (! reported->getBpm().hasValue() && ! reported->getPpqPosition().hasValue()))
            return false;
        // A play head that gives only a musical position still gets a tempo of 120.
        info.bpm = reported->getBpm().orFallback (120.0);
        // When the host gives no time signature, the one already in info stays.
        if (const auto sig = reported->getTimeSignature())
        {
            info.timeSigNumerator = sig->numerator;
            info.timeSigDenominator = sig->denominator;
        }
        info.timeInSamples = reported->getTimeInSamples().orFallback (0);
        info.timeInSeconds = reported->getTimeInSeconds().orFallback (0.0);
        info.editOriginTime = reported->getEditOriginTime().orFallback (0.0);
        info.ppqPosition = reported->getPpqPosition().orFallback (0.0);
        info.ppqPositionOfLastBarStart = reported->getPpqPositionOfLastBarStart().orFallback (0.0);
        info.frameRate = reported->getFrameRate().orFallback (juce::AudioPlayHead::FrameRate());
        info.isPlaying = reported->getIsPlaying();
        info.isRecording = reported->getIsRecording();
        // The loop points stay as they were when the host reports none.
        if (const auto loop = reported->getLoopPoints())
        {
            info.ppqLoopStart = loop->ppqStart;
            info.ppqLoopEnd = loop->ppqEnd;
        }
        info.isLooping = reported->getIsLooping();
        return true;
    }
}

VekTransportModule::VekTransportModule (VekModuleContainer* c) : VekModule (c, moduleId)
{
    // Gives position a valid state before initialize runs.
    position.resetToDefault();
}

VekTransportModule::~VekTransportModule()
{
    // Stops the 500 ms tick before the module goes away.
    stopTimer();
}

void VekTransportModule::initialize()
{
    VekModule::initialize();
    container->getModuleMap()->registerModule (this, id);
    domainSet = adoptDomainSet (std::make_unique<VekTransportDomainSet>());
    // Tempo, numerator and denominator, domains 0 to 2, become global parameters with host ids;
    // parameter index p matches domain index p.
    for (int p = 0; p < 3; ++p)
        globalSet->addParameter (new VekRealParameter (globalSet, p, allocateHostId (false), domainSet->getDomain ((size_t) p), false));
    // The transport state is a signal parameter with no host id.
    signalSet->addParameter (new VekRealParameter (signalSet, 1, -1, stateDomain(), false));
    initializeParameterMaps();
    // The transport starts armed, so a first start command or a host start makes it play.
    getTransportSignal()->setValue (stateDomain()->getArmed(), 0, false, true);

    position.resetToDefault();
    // The own clock's tempo until a host or the user sets another.
    position.bpm = 90.0;
    position.timeSigNumerator = 4;
    position.timeSigDenominator = 4;
    position.timeInSamples = 0;
    position.timeInSeconds = 0.0;
    position.editOriginTime = 0.0;
    position.ppqPosition = 0.0;
    position.ppqPositionOfLastBarStart = 0.0;
    position.isPlaying = position.isRecording = position.isLooping = false;
    position.ppqLoopStart = position.ppqLoopEnd = 0.0;
    // -1 matches no computed bar or beat, so the first position set signals BarChanged and
    // BeatChanged.
    bar = beat = -1;
    hostSync = false;
    runningSampleCount = 0.0;
    // Read once here and again in prepareToPlay, not every block.
    consultHost = shouldConsultHost();

    setCurrentProgramIndex (0);
    addToParameterMap (container->getParameterMap());
    addMessageSinkDeep (this, false);
    // Drives timerCallback's TransportTick every 500 ms.
    startTimer (500);
}

VekTransportStateDomain* VekTransportModule::stateDomain() const
{
    return static_cast<VekTransportStateDomain*> (domainSet->getDomain (VekTransportDomainSet::TransportState));
}

bool VekTransportModule::isState (VekValue* state) const { return getTransportSignal()->getValue() == state; }
bool VekTransportModule::getIsTransportPlaying() const { return isState (stateDomain()->getPlaying()); }
bool VekTransportModule::getIsTransportArmed() const { return isState (stateDomain()->getArmed()); }
bool VekTransportModule::getIsTransportStopped() const { return isState (stateDomain()->getStopped()); }

bool VekTransportModule::shouldConsultHost() const
{
    auto* host = container->getHost();
    return host != nullptr && host->shouldFollowHostTransport();
}

void VekTransportModule::prepareToPlay (double rate, int)
{
    sampleRate = rate;
    // The own clock starts again at quarter 0.
    runningSampleCount = 0.0;
    consultHost = shouldConsultHost();
    process (0);
}

double VekTransportModule::ownClockQuarterNotes (double tempo) const
{
    // Example: 88200 samples at 44100 Hz is 2 s; at 120 bpm that is 2 × 2 = 4 quarters. With no
    // sample rate yet it gives 0.
    return sampleRate > 0.0 ? runningSampleCount / sampleRate * (tempo / 60.0) : 0.0;
}

void VekTransportModule::processInternal (int)
{
    PositionInfo info;
    // Each block starts from a fresh record, so nothing from the last one leaks in unless it is
    // copied.
    info.resetToDefault();
    calculateNewSongPosition (info);
    setCurrentSongPosition (info);
}

void VekTransportModule::calculateNewSongPosition (PositionInfo& info)
{
    auto* host = container->getHost();
    // The host play head is used only when the host asked to be followed.
    auto* playHead = consultHost && host != nullptr ? host->getHostPlayHead() : nullptr;
    if (playHead != nullptr && readPlayHead (*playHead, info))
    {
        hostSync = true;
        // Zero or negative fields are replaced first; acceptedHostNumber then keeps the last
        // number for what is still zero or not finite.
        if (info.bpm < 0.0)
            info.bpm = 120.0;
        if (info.timeSigNumerator == 0)
            info.timeSigNumerator = 4;
        if (info.timeSigDenominator == 0)
            info.timeSigDenominator = 4;
        info.bpm = acceptedHostNumber (getBpmParameter(), info.bpm, position.bpm);
        info.timeSigNumerator = (int) acceptedHostNumber (getTimeSigNumeratorParameter(), info.timeSigNumerator, position.timeSigNumerator);
        info.timeSigDenominator = (int) acceptedHostNumber (getTimeSigDenominatorParameter(), info.timeSigDenominator, position.timeSigDenominator);

        bool changed = false, running = false;
        syncTransportToHost (info, changed, running);
        // The host reports but is not running, and the state did not just change: a playing
        // transport runs on its own clock.
        if (! changed && ! running && getIsTransportPlaying())
            info.ppqPosition = ownClockQuarterNotes (info.bpm);
        return;
    }

    hostSync = false;
    // Without a host play head, the last tempo and signature go on and the position comes from the
    // own clock.
    info = position;
    info.isPlaying = getIsTransportPlaying();
    info.ppqPosition = ownClockQuarterNotes (info.bpm);
}

// A host number the parameter would refuse would be offered again every block, each time with a
// message and a rewind: out of range it is clamped to the range, without meaning (zero, negative,
// not finite) the last accepted number stays.
double VekTransportModule::acceptedHostNumber (VekParameter* parameter, double reported, double last) const
{
    // A parameter whose domain is not a number domain keeps the last value. Example: a host tempo
    // of 1500 becomes 999; 0 or NaN keeps the last tempo.
    const auto* domain = dynamic_cast<const VekNumberDomain*> (parameter->getDomain());
    if (domain == nullptr || ! std::isfinite (reported) || reported <= 0.0)
        return last;
    return juce::jlimit ((double) domain->getMinimum(), (double) domain->getMaximum(), reported);
}

void VekTransportModule::syncTransportToHost (PositionInfo& info, bool& changed, bool& running)
{
    // A host that is recording counts as running.
    running = info.isPlaying || info.isRecording;
    const bool wasRunning = position.isPlaying || position.isRecording;
    changed = running != wasRunning;
    // A stopped transport ignores the host. Armed and the host starts: rewind, then playing.
    // Playing and the host stops: armed.
    if (! changed || getIsTransportStopped())
        return;
    // Applied here and now, not through the message thread: the song starts in the block the
    // host starts in, and stops there, whatever the block size.
    const juce::ScopedLock sl (getCallbackLock());
    if (running && getIsTransportArmed())
    {
        rewindSongPosition();
        applyCommand (TransportStarted);
    }
    else if (! running && getIsTransportPlaying())
    {
        applyCommand (TransportStopped);
    }
}

void VekTransportModule::setNumberParameter (VekParameter* parameter, double value)
{
    // Holds the parameter's lock around the write.
    const juce::ScopedLock sl (parameter->getLock());
    parameter->setValue ((float) value, VekMessage::buildContext (FromTransport, ReasonNone), false, true);
}

void VekTransportModule::setCurrentSongPosition (PositionInfo& info)
{
    // An unchanged position sets no parameter and signals nothing.
    if (info == position)
        return;

    const double oldTempo = position.bpm;
    const int oldNumerator = position.timeSigNumerator, oldDenominator = position.timeSigDenominator;
    const int oldBar = bar, oldBeat = beat;
    position = info;

    // Hosts may report nonsense; a bar or beat that cannot be computed stays where it was.
    const double q = position.ppqPosition;
    // In 4/4 a beat is 1 quarter and a bar 4: q = 9.5 gives bar 2, beat 1. In 6/8 a beat is 0.5
    // and a bar 3: q = 4 gives bar 1, beat 2.
    const double beatLength = position.timeSigDenominator != 0 ? 4.0 / position.timeSigDenominator : 0.0;
    const double barLength = position.timeSigNumerator * beatLength;
    // The 2e9 bound keeps the bar within the range of an int before the cast.
    if (barLength > 0.0 && std::isfinite (q) && std::abs (q / barLength) < 2.0e9)
    {
        bar = (int) std::floor (q / barLength);
        beat = (int) std::floor ((q - barLength * bar) / beatLength);
    }

    // Only a changed number is written to its parameter, so a steady host tempo sends no messages.
    if (position.bpm != oldTempo)
        setNumberParameter (getBpmParameter(), position.bpm);
    if (position.timeSigNumerator != oldNumerator)
        setNumberParameter (getTimeSigNumeratorParameter(), position.timeSigNumerator);
    if (position.timeSigDenominator != oldDenominator)
        setNumberParameter (getTimeSigDenominatorParameter(), position.timeSigDenominator);
    if (bar != oldBar)
        getTransportSignal()->signal (VekMessage::buildContext (FromTransport, BarChanged));
    if (beat != oldBeat)
        getTransportSignal()->signal (VekMessage::buildContext (FromTransport, BeatChanged));
}

void VekTransportModule::getCurrentSongPosition (PositionInfo& info, int& outBar, int& outBeat, bool& outHostSync)
{
    // A copy made under the callback lock, the lock that commands and host syncing also take.
    const juce::ScopedLock sl (getCallbackLock());
    info = position;
    outBar = bar;
    outBeat = beat;
    outHostSync = hostSync;
}

void VekTransportModule::timerCallback()
{
    getTransportSignal()->signal (VekMessage::buildContext (FromTimer, TransportTick));
}

// Commands do not change the state here; they travel on the transport signal and handleMessage
// applies them under the callback lock.
void VekTransportModule::sendCommand (VekReason reason) { getTransportSignal()->signal (VekMessage::buildContext (FromCommand, reason)); }
void VekTransportModule::startTransport() { sendCommand (TransportStarted); }
void VekTransportModule::restartTransport() { sendCommand (TransportRestarted); }
void VekTransportModule::restartTransportIfPlaying() { sendCommand (TransportRestartIfPlaying); }

void VekTransportModule::stopTransport (bool twice)
{
    // Twice takes a playing transport all the way down: the first stop leaves it armed, the second
    // leaves it stopped.
    sendCommand (TransportStopped);
    if (twice)
        sendCommand (TransportStopped);
}

// Every module at once, here and now: the next block settles them all.
void VekTransportModule::panic()
{
    container->panicEveryModule();
}

void VekTransportModule::applyCommand (VekReason reason)
{
    // Started: stopped to armed, armed to playing. Restarted: panic, rewind unless stopped, then
    // armed if stopped, else playing. RestartIfPlaying: panic, rewind only while playing, no state
    // change. Stopped: panic, armed to stopped, playing to armed. Other cases keep the state.
    auto* states = stateDomain();
    const bool stopped = getIsTransportStopped(), armed = getIsTransportArmed(), playing = getIsTransportPlaying();
    VekValue* next = nullptr;

    if (reason == TransportStarted)
    {
        next = stopped ? states->getArmed() : armed ? states->getPlaying() : nullptr;
    }
    else if (reason == TransportRestarted)
    {
        panic();
        if (! stopped)
            rewindSongPosition();
        next = stopped ? states->getArmed() : states->getPlaying();
    }
    else if (reason == TransportRestartIfPlaying)
    {
        panic();
        if (playing)
            rewindSongPosition();
    }
    else if (reason == TransportStopped)
    {
        panic();
        next = armed ? states->getStopped() : playing ? states->getArmed() : nullptr;
    }
    if (next != nullptr)
        getTransportSignal()->setValue (next, 0, false, true);
}

void VekTransportModule::handleMessage (void* source, int context, int timeStamp)
{
    const auto reason = (VekReason) VekMessage::getReason (context);
    if (source == getTransportSignal()->asSource())
    {
        // Only the four transport commands are applied here; other reasons on the signal, such as
        // ticks, go to the base module.
        if (reason == TransportStarted || reason == TransportRestarted || reason == TransportRestartIfPlaying || reason == TransportStopped)
        {
            const juce::ScopedLock sl (getCallbackLock());
            applyCommand (reason);
            return;
        }
        VekModule::handleMessage (source, context, timeStamp);
        return;
    }

    // A tempo or signature set by the user: the callback lock is taken first, then the parameter's
    // lock.
    VekParameter* numbers[] = { getBpmParameter(), getTimeSigNumeratorParameter(), getTimeSigDenominatorParameter() };
    for (int i = 0; i < 3; ++i)
    {
        if (source != numbers[i]->asSource())
            continue;
        const juce::ScopedLock callbackLock (getCallbackLock());
        const juce::ScopedLock parameterLock (numbers[i]->getLock());
        const float value = numbers[i]->getFloatValue();
        // Signature numbers are cut to int, so 3.7 becomes 3.
        if (i == 0)
            setBpm (value);
        else if (i == 1)
            setTimeSigNumerator ((int) value);
        else
            setTimeSigDenominator ((int) value);
        // After any of the three changes the song position is rewound and a beat change is
        // signalled.
        rewindSongPosition();
        getTransportSignal()->signal (VekMessage::buildContext (FromTransport, BeatChanged));
        return;
    }
    VekModule::handleMessage (source, context, timeStamp);
}
