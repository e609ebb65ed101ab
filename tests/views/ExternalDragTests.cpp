// The strip's grip dragged out for real: XTest moves the pointer and presses its button on Xvfb,
// JUCE's X11 drag-and-drop carries the file, and a window of another X client that takes file
// drops through XDND (the protocol a DAW's window speaks) receives the progression.
#include "InstrumentFixture.h"
#include "capture/VekCaptureModule.h"
#include "ui/VekHarmoviaEditor.h"
#include "views/VekProgressionStrip.h"
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

namespace
{
    /** A window of another X client that takes file drops through the XDND protocol, as a DAW's
        track does: it accepts what is offered, asks for the text/uri-list on the drop and keeps
        what arrives. Runs on a thread of its own, with a display connection of its own. */
    class XdndDropWindow
    {
    public:
        XdndDropWindow (int x, int y, int w, int h)
        {
            // The window opens its own connection to the X server. If that fails, display stays
            // null, isOpen reports false and no thread is started.
            display = XOpenDisplay (nullptr);
            if (display == nullptr)
                return;
            window = XCreateSimpleWindow (display, DefaultRootWindow (display), x, y, (unsigned) w, (unsigned) h, 0, 0, 0);
            XSetWindowAttributes attributes {};
            attributes.override_redirect = True; // placed where asked, no window manager needed
            XChangeWindowAttributes (display, window, CWOverrideRedirect, &attributes);
            // Sets the XdndAware property to version 5. A drag source reads this property before
            // it sends XDND messages to the window.
            const long version = 5;
            XChangeProperty (display, window, atom ("XdndAware"), XA_ATOM, 32, PropModeReplace, (const unsigned char*) &version, 1);
            XSelectInput (display, window, PropertyChangeMask);
            XMapRaised (display, window);
            // XSync makes the server create and map the window before the thread starts reading
            // this connection's events.
            XSync (display, False);
            thread = std::thread ([this] { run(); });
        }

        // Setting stop ends run within one 2 ms sleep. The join comes before the window and
        // connection are destroyed, because run uses both.
        ~XdndDropWindow()
        {
            stop = true;
            if (thread.joinable())
                thread.join();
            if (display != nullptr)
            {
                XDestroyWindow (display, window);
                XCloseDisplay (display);
            }
        }

        bool isOpen() const { return display != nullptr; }
        // The lock is needed because run writes dropped on its own thread while the test reads it.
        juce::String getDropped() const { const std::lock_guard<std::mutex> l (lock); return dropped; }
        /** Whether a drag has been offered over the window (and accepted). */
        bool wasOffered() const { return offered; }

    private:
        Atom atom (const char* name) { return XInternAtom (display, name, False); }

        // Sends an XDND client message to the drag source. l[0] names this window, l[1] is the
        // accept flag and l[4] the copy action, and XdndFinished also carries the action in l[2].
        void reply (::Window source, const char* type, long accepted)
        {
            XEvent e {};
            e.xclient.type = ClientMessage;
            e.xclient.display = display;
            e.xclient.window = source;
            e.xclient.message_type = atom (type);
            e.xclient.format = 32;
            e.xclient.data.l[0] = (long) window;
            e.xclient.data.l[1] = accepted;
            e.xclient.data.l[4] = (long) atom ("XdndActionCopy");
            if (std::strcmp (type, "XdndFinished") == 0)
                e.xclient.data.l[2] = (long) atom ("XdndActionCopy");
            XSendEvent (display, source, False, NoEventMask, &e);
            XFlush (display);
        }

        void run()
        {
            ::Window source = None;
            // The loop polls XPending and sleeps instead of blocking in XNextEvent, so a stop
            // request is seen even when no events arrive.
            while (! stop)
            {
                if (XPending (display) == 0)
                {
                    std::this_thread::sleep_for (std::chrono::milliseconds (2));
                    continue;
                }
                XEvent e;
                XNextEvent (display, &e);
                if (e.type == ClientMessage)
                {
                    const auto type = e.xclient.message_type;
                    if (type == atom ("XdndEnter") || type == atom ("XdndPosition"))
                    {
                        // Every XDND message names its source window in l[0]. The window is kept
                        // so the replies can be sent to it.
                        source = (::Window) e.xclient.data.l[0];
                        if (type == atom ("XdndPosition"))
                        {
                            // Each position is answered with an accepting status and marks the
                            // drag as offered. The test waits for that mark before releasing the
                            // button.
                            reply (source, "XdndStatus", 1);
                            offered = true;
                        }
                    }
                    else if (type == atom ("XdndDrop"))
                    {
                        source = (::Window) e.xclient.data.l[0];
                        // On drop, asks the selection owner to convert XdndSelection to
                        // text/uri-list into this window's HARMOVIA_DROP property, at the drop's
                        // time from l[2]. The data then arrives as a SelectionNotify event.
                        XConvertSelection (display, atom ("XdndSelection"), atom ("text/uri-list"), atom ("HARMOVIA_DROP"), window,
                                           (Time) e.xclient.data.l[2]);
                        XFlush (display);
                    }
                }
                else if (e.type == SelectionNotify && e.xselection.property != None)
                {
                    Atom type;
                    int format;
                    unsigned long count, after;
                    unsigned char* data = nullptr;
                    // Reads up to 65536 32-bit units and deletes the property (True). For 8-bit
                    // text, count is a byte count.
                    XGetWindowProperty (display, window, e.xselection.property, 0, 65536, True, AnyPropertyType, &type, &format, &count, &after, &data);
                    if (data != nullptr)
                    {
                        const std::lock_guard<std::mutex> l (lock);
                        dropped = juce::String::fromUTF8 ((const char*) data, (int) count);
                        XFree (data);
                    }
                    // XdndFinished with the accept flag set ends the drag on the source's side.
                    reply (source, "XdndFinished", 1);
                }
            }
        }

        Display* display = nullptr;
        ::Window window = None;
        std::thread thread;
        // Both flags are atomic because run sets them while the test thread reads them.
        std::atomic<bool> stop { false }, offered { false };
        mutable std::mutex lock;
        juce::String dropped;
    };

    struct TestWindow : juce::DocumentWindow
    {
        // A window with no title bar that shows the editor without owning it. The editor's
        // unique_ptr stays the owner.
        TestWindow (const juce::String& name, juce::Component* content, juce::Point<int> at)
            : juce::DocumentWindow (name, juce::Colours::black, 0)
        {
            setUsingNativeTitleBar (false);
            setTitleBarHeight (0);
            setContentNonOwned (content, true);
            setTopLeftPosition (at);
            setVisible (true);
        }
    };

    /** Moves the X pointer in steps to a screen point, the button held or not, letting JUCE run. */
    void movePointer (Display* display, juce::Point<int> from, juce::Point<int> to, int steps)
    {
        for (int i = 1; i <= steps; ++i)
        {
            // Linear integer steps that end exactly at to. For example, from (0, 0) to (30, 0) in
            // 3 steps gives x = 10, 20, 30.
            const auto p = from + (to - from) * i / steps;
            // A screen of -1 means the current screen. Each step is flushed so that JUCE's window
            // receives it.
            XTestFakeMotionEvent (display, -1, p.x, p.y, 0);
            XFlush (display);
            // Runs JUCE's messages for 15 ms after every step, so the motions reach it one by one.
            runMessagesUntil ([] { return false; }, 15);
        }
    }
}

TEST (ExternalDrag, TheGripDropsTheProgressionOnAnotherWindow)
{
    Instrument instrument (true);
    playChordsFromHostNotes (instrument);
    // Each note is on for one block and off after the next. This gives two captured chords, which
    // appear below as two boxes in the strip.
    for (int note : { 60, 65 })
    {
        juce::MidiBuffer on, off;
        on.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
        off.addEvent (juce::MidiMessage::noteOff (1, note), 0);
        instrument.block (on);
        instrument.block ({});
        instrument.block (off);
    }

    std::unique_ptr<VekHarmoviaEditor> editor (static_cast<VekHarmoviaEditor*> (instrument.filter->createEditor()));
    TestWindow source ("harmovia", editor.get(), { 0, 0 });
    // A 300 by 200 target at (200, 700), so the drop point (350, 800) is its centre.
    XdndDropWindow daw (200, 700, 300, 200);
    ASSERT_TRUE (daw.isOpen());
    auto& strip = *editor->getProgressionStrip();
    ASSERT_TRUE (runMessagesUntil ([&] { return strip.getBoxes().size() == 2 && source.isOnDesktop(); }, 5000));
    runMessagesUntil ([] { return false; }, 300); // both windows mapped and placed

    // A separate connection for XTest's fake pointer events, apart from the one the drop window's
    // thread reads.
    Display* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    ASSERT_TRUE (XTestQueryExtension (display, &event, &error, &major, &minor)) << "Xvfb offers XTest";

    bool started = false;
    // Wraps startFileDrag to record that the strip started the drag itself, then calls the
    // original function.
    auto startDrag = strip.startFileDrag;
    strip.startFileDrag = [&] (const juce::StringArray& files, juce::Component* from) { started = true; return startDrag (files, from); };
    source.toFront (true);
    runMessagesUntil ([] { return false; }, 100);
    const auto grip = strip.getGrip().getScreenBounds().getCentre();
    const juce::Point<int> drop (350, 800);
    // Coming onto the grip from one pixel below gives JUCE a move over the grip before the button
    // is pressed.
    movePointer (display, grip + juce::Point<int> (0, 1), grip, 2);
    XTestFakeButtonEvent (display, 1, True, 0);
    XFlush (display);
    // A short wait lets JUCE take the press before the drag motion begins.
    runMessagesUntil ([] { return false; }, 50);
    // 30 steps of 15 ms each, roughly half a second, to reach the drop point.
    movePointer (display, grip, drop, 30);
    // Released only once the drag is over the window: under load JUCE may start the drag late,
    // and a small move lets it see the pointer there.
    for (int wiggle = 0; wiggle < 100 && ! daw.wasOffered(); ++wiggle)
        movePointer (display, drop, drop + juce::Point<int> (wiggle % 2 == 0 ? 3 : -3, 0), 1);
    EXPECT_TRUE (daw.wasOffered()) << "the drag reached the other window";
    XTestFakeButtonEvent (display, 1, False, 0);
    XFlush (display);
    // The data arrives asynchronously through the selection after release, so the test waits up to
    // 5 s.
    EXPECT_TRUE (runMessagesUntil ([&] { return daw.getDropped().isNotEmpty(); }, 5000)) << "the drop reached the other window";
    XCloseDisplay (display);
    EXPECT_TRUE (started);

    // The uri-list's first line, cut at its CR and trimmed, is the dropped file's URL.
    const juce::URL uri (daw.getDropped().upToFirstOccurrenceOf ("\r", false, false).trim());
    ASSERT_TRUE (uri.isLocalFile()) << daw.getDropped();
    const auto file = uri.getLocalFile();
    EXPECT_EQ (file.getFileName(), "EDU-C Major Chord.mid");
    juce::FileInputStream in (file);
    juce::MidiFile midi;
    ASSERT_TRUE (in.openedOk() && midi.readFrom (in));
    // The file holds two tracks. The note-ons are read from the second one.
    ASSERT_EQ (midi.getNumTracks(), 2);
    std::vector<int> notes;
    for (const auto* e : *midi.getTrack (1))
        if (e->message.isNoteOn())
            notes.push_back (e->message.getNoteNumber());
    // The first chord's notes come before the second chord's.
    EXPECT_EQ (notes, (std::vector<int> { 60, 64, 67, 65, 69, 72 }));

    // Detaches the editor before the window and the editor's unique_ptr are destroyed at scope
    // end.
    source.clearContentComponent();
}
