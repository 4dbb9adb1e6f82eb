// The own toolkit's screen object: the primary screen's size and the current cursor kind.
#pragma once

class TScreen {
public:
    // The toolkit start-up creates the one screen object; it becomes the current one until it
    // is destroyed.
    TScreen();
    virtual ~TScreen();
    TScreen(const TScreen&) = delete;
    TScreen& operator=(const TScreen&) = delete;

    // The primary screen's size in pixels.
    int width() const;
    int height() const;

    // The cursor kind the toolkit shows (0 arrow, 2 busy, the tool cursors from 1 up).
    int cursor() const;
    void set_cursor(int kind);

    // The current screen object, or null before the toolkit start-up and after its shutdown.
    static TScreen* current();
};
