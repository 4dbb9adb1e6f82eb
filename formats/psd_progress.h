// What the PSD reader and writer tell about their progress: the name of the layer being
// processed and a count of layers.  The application shows it in its progress window; tools,
// tests and benchmarks that install nothing read and write files without one.
//
// One object is installed for the process (set_psd_progress, GUI thread).  A reader or writer
// takes it for its whole run through a psd_progress_scope: begin when the run starts, end
// when it ends, whichever way (also when an exception unwinds the run).  Everything happens
// on the thread that reads or writes.
#pragma once

#include <string>

namespace paint {

class psd_progress {
public:
    virtual ~psd_progress() = default;

    // A read or write starts; the caption names it ("psd").
    virtual void begin(const std::string& caption) = 0;
    // It has ended.
    virtual void end() = 0;
    virtual void set_value(int value) = 0;
    virtual int value() = 0;
    virtual void set_minimum(int value) = 0;
    virtual void set_maximum(int value) = 0;
    // The layer being processed (UTF-8).
    virtual void set_text(const std::string& text) = 0;
};

// Installs the progress the reader and writer report to (null: none) and returns the one
// installed before.
psd_progress* set_psd_progress(psd_progress* progress);
psd_progress* installed_psd_progress();

// One run of the reader or writer: begins the installed progress on construction and ends it
// on destruction; the steps go to it, or nowhere when none is installed.
class psd_progress_scope {
public:
    explicit psd_progress_scope(const std::string& caption);
    ~psd_progress_scope();
    psd_progress_scope(const psd_progress_scope&) = delete;
    psd_progress_scope& operator=(const psd_progress_scope&) = delete;

    void set_value(int value);
    // 0 without a progress.
    int value() const;
    void set_minimum(int value);
    void set_maximum(int value);
    void set_text(const std::string& text);
    // Value 0, minimum 0 and the maximum, in that order.
    void start_count(int maximum);
    void step();

private:
    psd_progress* progress_;
};

} // namespace paint
