# Debian's free VST 2.4 headers (fst-dev) differ from the ABI JUCE expects in three places:
# the speaker arrangement has an open-ended speaker array (JUCE's host allocates eight),
# the pin flags are all zero, and the pin properties lack their 48 reserved bytes. We write a corrected copy into the build tree and hand
# that to JUCE, for the plug-in and for the test host alike. Files under /usr stay untouched.

set(_fst_source_dir "/usr/include/pluginterfaces/fst")
set(HARMOVIA_VST2_SDK_DIR "${CMAKE_BINARY_DIR}/vst2sdk")
set(_fst_target_dir "${HARMOVIA_VST2_SDK_DIR}/pluginterfaces/vst2.x")

if(NOT EXISTS "${_fst_source_dir}/fst.h")
    message(FATAL_ERROR "The VST2 interface headers are missing: run scripts/install-deps.sh (package fst-dev)")
endif()

file(MAKE_DIRECTORY "${_fst_target_dir}")
file(READ "${_fst_source_dir}/fst.h" _fst_text)

function(_harmovia_fst_replace from to)
    string(FIND "${_fst_text}" "${from}" _at)
    if(_at EQUAL -1)
        message(FATAL_ERROR "fst.h no longer contains '${from}'; the header correction needs a review")
    endif()
    string(REPLACE "${from}" "${to}" _fst_text "${_fst_text}")
    set(_fst_text "${_fst_text}" PARENT_SCOPE)
endfunction()

_harmovia_fst_replace("t_fstSpeakerProperties speakers[];" "t_fstSpeakerProperties speakers[8];")
# The pin properties end with 48 reserved bytes in the VST 2.4 ABI (128 bytes in all); without them a
# host's struct is too small for the 9 bytes JUCE's plug-in wrapper writes into shortLabel.
_harmovia_fst_replace("  char shortLabel[8];\n} FST_UNKNOWN(t_fstPinProperties);" "  char shortLabel[8];\n  char future[48];\n} FST_UNKNOWN(t_fstPinProperties);")
_harmovia_fst_replace("FST_FLAG_UNKNOWN(PinIsActive)," "kVstPinIsActive = 1,")
_harmovia_fst_replace("FST_FLAG_UNKNOWN(PinUseSpeaker)," "kVstPinUseSpeaker = 4,")
_harmovia_fst_replace("FST_FLAG_UNKNOWN(PinIsStereo)," "kVstPinIsStereo = 2,")

file(WRITE "${_fst_target_dir}/fst.h.new" "${_fst_text}")
file(COPY_FILE "${_fst_target_dir}/fst.h.new" "${_fst_target_dir}/fst.h" ONLY_IF_DIFFERENT)
file(REMOVE "${_fst_target_dir}/fst.h.new")
foreach(_header aeffect.h aeffectx.h)
    file(COPY_FILE "${_fst_source_dir}/${_header}" "${_fst_target_dir}/${_header}" ONLY_IF_DIFFERENT)
endforeach()

juce_set_vst2_sdk_path("${HARMOVIA_VST2_SDK_DIR}")
