/*
 * Retries through later while closeDialogs reports dialogs closed, up to maxAttempts, then quits.
 */
#include "VekQuitRequest.h"

void VekQuitRequest::run (int attempt) const
{
    if (attempt < maxAttempts && closeDialogs())
    {
        const auto again = *this;
        later ([again, attempt] { again.run (attempt + 1); });
        return;
    }
    quit();
}
