// What the text editor tells the code around it (the scroll area): the scroll offset moved,
// the text changed.
#pragma once

namespace qvedit {

class CEditListener {
public:
    virtual ~CEditListener() = default;
    // The editor's scroll offset has changed (embedded widgets are already moved).
    virtual void scrolled() {}
    // The text has changed (the editor is laid out again).
    virtual void changed() {}
};

} // namespace qvedit
