// Applying undo records: each kind changes the picture back and returns the record that would
// undo what it just did (the inverse).  The picture hands the record to its class (see
// undo.h); this file holds the entry point and the group, which applies its members through
// that same entry point.
//
// Every kind is applied all or nothing: what can fail is made before the first change (see
// undo_paint.cpp).  A group that fails part-way takes back the members it had applied.
#include "document/picture.h"
#include "document/undo.h"

#include <memory>
#include <vector>

namespace paint {

UndoData* Pic::apply_undo(UndoData* record)
{
    return record->apply(*this);
}

UndoData* UndoSet::apply(Pic& pic)
{
    std::unique_ptr<UndoSet> inverse(new UndoSet);
    // Which member each inverse came from, to take them back after a failure.
    std::vector<int> sources;
    sources.reserve(static_cast<size_t>(records.size()));
    for (int i = records.size() - 1; i >= 0; --i) {
        try {
            std::unique_ptr<UndoData> member_inverse(pic.apply_undo(records.at(i)));
            if (member_inverse) {
                inverse->records.push_back(member_inverse.get());
                member_inverse.release();
                sources.push_back(i);
            }
        } catch (...) {
            // Applying a member used up its data; applying its inverse gives a record of the
            // same effect, which takes the member's place in the group.
            for (int k = static_cast<int>(sources.size()) - 1; k >= 0; --k) {
                UndoData* back = inverse->records.at(k);
                try {
                    UndoData* again = pic.apply_undo(back);
                    if (again) {
                        delete records.at(sources[k]);
                        records.at(sources[k]) = again;
                    }
                } catch (...) {
                    // The rest is taken back as far as it goes.
                }
            }
            throw;
        }
    }
    return inverse.release();
}

} // namespace paint
