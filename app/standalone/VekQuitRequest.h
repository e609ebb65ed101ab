#pragma once
// A quit request while dialogs are open closes them and tries again shortly. A dialog that does
// not close must not keep the application from quitting: after a few attempts it quits anyway.
//
// Message thread.

#include <functional>

struct VekQuitRequest
{
    /** Closes the open dialogs; true when there were any. */
    std::function<bool()> closeDialogs;
    /** Calls the function again after a short delay. */
    std::function<void (std::function<void()>)> later;
    std::function<void()> quit;
    int maxAttempts = 20;

    void run (int attempt = 0) const;
};
