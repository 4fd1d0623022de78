#pragma once

#include <memory>

namespace tessarel {

class LMImage;
class LMNote;

// The link back from a tied, glissando or tremolo partner to the note that leads
// to it. The leading note holds its partner; the partner only names it, and a
// leading note that goes while its partner stays (taken out of the score and
// its undo record dropped, the partner's link never taken back) must not leave
// a name to freed memory: the link then reads as none. A note no shared
// pointer owns (built on the stack) is named as it is.
class NoteBackLink {
public:
    NoteBackLink() = default;
    NoteBackLink(LMNote* note) { set(note); }  // NOLINT(google-explicit-constructor): a pointer's stand-in
    NoteBackLink& operator=(LMNote* note)
    {
        set(note);
        return *this;
    }

    LMNote* get() const { return m_owner.expired() && held() ? nullptr : m_note; }
    operator LMNote*() const { return get(); }  // NOLINT(google-explicit-constructor)
    LMNote* operator->() const { return get(); }

private:
    void set(LMNote* note);
    // Whether a shared pointer owned the note when it was named: the owner then
    // shares its count with this link.
    bool held() const
    {
        const std::weak_ptr<LMImage> none;
        return m_owner.owner_before(none) || none.owner_before(m_owner);
    }

    LMNote* m_note = nullptr;
    std::weak_ptr<LMImage> m_owner;
};

}  // namespace tessarel
