// Telling the user that a file could not be written.  Every file the program writes over an
// old one goes through the safe save (foundation/stream.h), so a failed write has left the old
// file as it was; the user still has to hear that the new content is not there.
#pragma once

#include <string>

namespace paint {

// Shows that the file at `path` could not be saved, or, while a c_save_report_batch lives,
// keeps the path for the batch's one message.
void report_save_failure(const std::string& path);

// Runs `write` (which throws when the file cannot be written) and reports a failure; true
// when it wrote.  Nothing escapes: writers run in destructors at shutdown.
template <class Write>
bool write_or_report(const std::string& path, Write write) noexcept
{
    try {
        write();
        return true;
    } catch (...) {
    }
    try {
        report_save_failure(path);
    } catch (...) {
    }
    return false;
}

// Gathers the failures of many writes (the settings, lists and brushes written at shutdown)
// into one message, shown when the outermost batch ends.
class c_save_report_batch {
public:
    c_save_report_batch();
    ~c_save_report_batch();
    c_save_report_batch(const c_save_report_batch&) = delete;
    c_save_report_batch& operator=(const c_save_report_batch&) = delete;
};

} // namespace paint
