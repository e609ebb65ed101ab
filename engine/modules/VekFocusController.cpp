/*
 * Tracks which parameter holds mouse-wheel focus from MouseWheelFocusChanged messages; messages
 * with any other reason are ignored.
 */
#include "VekFocusController.h"
#include "params/VekParameter.h"

void VekFocusController::messageSinkCallback (void* source, int context, int)
{
    if (VekMessage::getReason (context) != MouseWheelFocusChanged)
        return;

    auto* parameter = VekParameter::fromSource (source);
    if (parameter != focus)
    {
        if (parameter->getHasMouseWheelFocus())
        {
            // The old holder is told to let go before focus moves, so only one parameter keeps it.
            if (focus != nullptr)
                focus->setHasMouseWheelFocus (false);
            focus = parameter;
        }
    }
    else if (! parameter->getHasMouseWheelFocus())
    {
        // The holder gave focus up, so no parameter holds it now.
        focus = nullptr;
    }
}
