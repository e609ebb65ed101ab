# The engine's sources (the instrument without any host or window), folder by folder.
set(HARMOVIA_ENGINE_SOURCES
    engine/base/VekConversion.cpp
    engine/capture/VekCaptureModule.cpp
    engine/capture/VekProgression.cpp
    engine/modules/VekFocusController.cpp
    engine/instrument/VekHarmoviaModule.cpp
    engine/modules/VekHelpModule.cpp
    engine/base/VekHost.cpp
    engine/base/VekMessage.cpp
    engine/base/VekMessageQueue.cpp
    engine/base/VekMessageThreadHold.cpp
    engine/modules/VekModule.cpp
    engine/modules/VekModuleContainer.cpp
    engine/modules/VekModuleState.cpp
    engine/base/VekUtilities.cpp
    engine/midi/VekMidiDeviceBackend.cpp
    engine/midi/VekMidiClipWriter.cpp
    engine/midi/VekMidiHelper.cpp
    engine/midi/VekMidiInputDeviceManager.cpp
    engine/midi/VekMidiInputDomainSet.cpp
    engine/midi/VekMidiInputModule.cpp
    engine/midi/VekMidiOutputDeviceManager.cpp
    engine/midi/VekMidiOutputSender.cpp
    engine/midi/VekMidiOutputModule.cpp
    engine/midi/VekMidiSequencer.cpp
    engine/midi/VekTransportDomainSet.cpp
    engine/midi/VekTransportModule.cpp
    engine/params/VekFilteredLinkDomain.cpp
    engine/params/VekGeneralDomainSet.cpp
    engine/params/VekLinkParameter.cpp
    engine/params/VekParameterSet.cpp
    engine/params/VekProgramDomainSet.cpp
    engine/modules/VekProgramModule.cpp
    engine/params/VekPropertySet.cpp
    engine/params/VekRealDomain.cpp
    engine/params/VekRealParameter.cpp
    engine/params/VekValue.cpp
    engine/space/VekCell.cpp
    engine/space/VekCellSet.cpp
    engine/space/VekCellStates.cpp
    engine/space/VekChordDomains.cpp
    engine/space/VekChordFitting.cpp
    engine/space/VekNoteInfo.cpp
    engine/space/VekPitchDomains.cpp
    engine/space/VekSpace.cpp
    engine/space/VekSpaceLayout.cpp
    engine/space/VekVoiceLeading.cpp
    engine/space/VekChordRecognition.cpp
    engine/space/VekSpaceDomain.cpp
    engine/space/VekSpaceDomainSet.cpp
    engine/space/VekSpaceModule.cpp
    engine/space/VekTile.cpp
    engine/space/VekTriggering.cpp
    engine/synth/VekBuiltInSounds.cpp
    engine/synth/VekSamplerSound.cpp
    engine/synth/VekSynth.cpp
    engine/synth/VekSynthDomainSet.cpp
    engine/synth/VekSynthModule.cpp
    engine/synth/VekWavetable.cpp)

# The plug-in's processor over the engine.
set(HARMOVIA_PLUGIN_SOURCES
    plugin/VekFilter.cpp
    plugin/VekHarmoviaFilter.cpp
    plugin/VekHostParameter.cpp
    plugin/plugin.cpp)

# The editor over the processor: skin, pictures, panels and controls.
set(HARMOVIA_UI_SOURCES
    ui/VekCachedDrawables.cpp
    ui/VekDialogWindow.cpp
    ui/VekDialogs.cpp
    ui/VekEditor.cpp
    ui/VekHarmoviaEditor.cpp
    ui/VekHeaderPanel.cpp
    ui/VekHelpPanel.cpp
    ui/VekLookAndFeel.cpp
    ui/VekMidiDeviceSelector.cpp
    ui/VekMidiPanel.cpp
    ui/VekPanel.cpp
    ui/VekParamCombo.cpp
    ui/VekParamControl.cpp
    ui/VekParamPanel.cpp
    ui/VekParamRadio.cpp
    ui/VekParamRotary.cpp
    ui/VekParamToggle.cpp
    ui/VekSynthPanel.cpp
    ui/VekWidgets.cpp
    views/VekProgressionStrip.cpp)

# The space views and the panels that hold them, on top of the editor's frame and controls.
set(HARMOVIA_VIEWS_SOURCES
    views/VekChordView.cpp
    views/VekGridPanel.cpp
    views/VekGridView.cpp
    views/VekKeyedSpaceView.cpp
    views/VekPianoView.cpp
    views/VekSpacePanel.cpp
    views/VekSpaceView.cpp
    views/VekView.cpp)

# The standalone application's window, menus and settings (its entry point is added to the
# application alone, so that tests can open the window).
set(HARMOVIA_APP_SOURCES
    app/standalone/HarmoviaApplication.cpp
    app/standalone/VekAppWindow.cpp
    app/standalone/VekQuitRequest.cpp)
