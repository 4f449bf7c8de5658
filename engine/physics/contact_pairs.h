#pragma once
// Contact bookkeeping shared by the 3D and the 2D world: which colliders still
// take part, the nearest body up the hierarchy, the table of touching pairs
// (enter on the first step a pair touches, stay while it does, exit on the
// first step it does not) and the delivery of one pair's calls. The worlds
// differ only in how they find touching pairs and what a call carries.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/component_cast.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace engine::physics_detail {

/// Gone for physics purposes: destroyed, or about to be at the end of the frame.
inline bool Dying(const SceneObject* o) {
    for (; o; o = o->parent())
        if (o->destroyPending()) return true;
    return false;
}

/// The collider is in the world, is the registration a pair was made with, and is not going away.
template <class C>
bool TakesPart(const C* c, uint64_t serial) {
    if (!c) return false;
    const Component::State& st = const_cast<C*>(c)->state();
    return c->part() && c->serial() == serial && !st.destroyPending && !st.destroyed &&
           !Dying(c->gameObject());
}

template <class C>
bool LayerIn(const C* c, int mask) {
    return (mask & (1 << (c->gameObject()->layer & 31))) != 0;
}

/// The world body of the nearest live rigid body of type `RB` on the collider's object or above it.
template <class RB, class C>
auto NearestBody(const C* c) -> decltype(std::declval<RB&>().body()) {
    for (SceneObject* o = c->gameObject(); o; o = o->parent()) {
        for (const auto& comp : o->components()) {
            if (auto* rb = detail::ComponentCast<RB>(comp.get()); rb && rb->body() && !comp->state().destroyed)
                return rb->body();
        }
    }
    return nullptr;
}

enum class ContactEvent { Enter, Stay, Exit };

struct NoPairData {};

/// One pair of colliders in contact, `a` the one with the lower id, plus what the world keeps with it.
template <class C, class Data>
struct ContactPair : Data {
    Ref<C> a, b;
    uint64_t serialA = 0, serialB = 0;
    bool fresh = true;
    uint64_t stamp = 0;
};

template <class C, class Data = NoPairData>
class ContactPairs {
public:
    using Pair = ContactPair<C, Data>;

    /// Starts a scan of the touching pairs of a step.
    void BeginScan() { ++stamp_; }

    struct Noted {
        Pair* pair;
        bool swapped;  ///< `c0` is the pair's `b`
        bool again;    ///< already noted in this scan
    };
    /// Notes that `c0` and `c1` touch in this scan. A pair seen in the last scan with the same
    /// registrations carries on (stay); anything else starts again (enter).
    Noted Note(C* c0, C* c1) {
        const bool swapped = c1->id().key() < c0->id().key();
        if (swapped) std::swap(c0, c1);
        const Key key{c0->id(), c1->id()};
        auto it = index_.find(key);
        if (it == index_.end()) {
            index_.emplace(key, pairs_.size());
            Pair& p = pairs_.emplace_back();
            p.a = c0;
            p.b = c1;
            p.serialA = c0->serial();
            p.serialB = c1->serial();
            p.fresh = true;
            p.stamp = stamp_;
            return {&p, swapped, false};
        }
        Pair& p = pairs_[it->second];
        if (p.stamp == stamp_) return {&p, swapped, true};
        // Someone left the world and came back: that is a new contact.
        if (p.serialA != c0->serial() || p.serialB != c1->serial() || p.stamp != stamp_ - 1) {
            p.serialA = c0->serial();
            p.serialB = c1->serial();
            p.fresh = true;
        } else {
            p.fresh = false;
        }
        p.stamp = stamp_;
        return {&p, swapped, false};
    }

    /// Calls `deliver(pair, event)` for the pairs of this scan in the order they were first seen
    /// (enter or stay), then for the ones that ended (exit), and forgets the ended ones. The calls
    /// must not scan again (the world refuses while `dispatching()`).
    template <class F>
    void Dispatch(F&& deliver) {
        dispatching_ = true;
        const size_t n = pairs_.size();
        for (size_t i = 0; i < n; ++i)
            if (pairs_[i].stamp == stamp_)
                deliver(pairs_[i], pairs_[i].fresh ? ContactEvent::Enter : ContactEvent::Stay);
        for (size_t i = 0; i < n; ++i)
            if (pairs_[i].stamp == stamp_ - 1) deliver(pairs_[i], ContactEvent::Exit);
        // The index moves only when some pair ended.
        const size_t before = pairs_.size();
        std::erase_if(pairs_, [&](const Pair& p) { return p.stamp != stamp_; });
        if (pairs_.size() != before) {
            index_.clear();
            for (size_t i = 0; i < pairs_.size(); ++i)
                index_.emplace(Key{pairs_[i].a.id(), pairs_[i].b.id()}, i);
        }
        dispatching_ = false;
    }

    [[nodiscard]] bool dispatching() const { return dispatching_; }
    /// Pairs noted in the last scan.
    [[nodiscard]] size_t touching() const {
        size_t n = 0;
        for (const Pair& p : pairs_)
            n += p.stamp == stamp_ ? 1 : 0;
        return n;
    }
    [[nodiscard]] const std::vector<Pair>& pairs() const { return pairs_; }

private:
    struct Key {
        ObjectId a, b;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const noexcept {
            return std::hash<uint64_t>()(k.a.key() * 0x9E3779B97F4A7C15ull ^
                                         (k.b.key() + 0x632BE59BD9B4E019ull));
        }
    };

    std::vector<Pair> pairs_;
    std::unordered_map<Key, size_t, KeyHash> index_;
    uint64_t stamp_ = 0;
    bool dispatching_ = false;
};

/// Delivers one pair's calls, side `a` first: `begin(side)` once a side is known to take part, then
/// `call(component, other, side)` for the components of that collider's object, then of its body's
/// object. Every call re-checks that both colliders still take part, so a collider disabled or
/// destroyed by a call gets no further calls. `scratch` is reused (delivery never nests).
template <class Pair, class Begin, class Call>
void DeliverPair(const Pair& rec, std::vector<Ref<Component>>& scratch, Begin&& begin, Call&& call) {
    for (int side = 0; side < 2; ++side) {
        const auto& self = side == 0 ? rec.a : rec.b;
        const auto& other = side == 0 ? rec.b : rec.a;
        const uint64_t selfSerial = side == 0 ? rec.serialA : rec.serialB;
        const uint64_t otherSerial = side == 0 ? rec.serialB : rec.serialA;
        const auto bothTakePart = [&] {
            return TakesPart(self.get(), selfSerial) && TakesPart(other.get(), otherSerial);
        };
        if (!bothTakePart()) return;
        begin(side);
        SceneObject* own = self->gameObject();
        auto* rb = self->attachedRigidbody();
        Ref<SceneObject> targets[2] = {
            Ref<SceneObject>(own),
            Ref<SceneObject>(rb && rb->gameObject() != own ? rb->gameObject() : nullptr)};
        for (auto& target : targets) {
            SceneObject* obj = target.get();
            if (!obj) continue;
            // Snapshot: calls may add or remove components.
            scratch.clear();
            for (auto& c : obj->components())
                scratch.emplace_back(c.get());
            for (size_t ci = 0; ci < scratch.size(); ++ci) {
                Component* comp = scratch[ci].get();
                if (!comp || comp->state().destroyed) continue;
                if (!bothTakePart()) return;
                call(comp, other.get(), side);
            }
        }
    }
}

/// Removes record `i` of a list of owned records that know their place, moving the last one into it.
template <class T>
void SwapRemove(std::vector<std::unique_ptr<T>>& list, size_t i) {
    if (i + 1 != list.size()) {
        std::swap(list[i], list.back());
        list[i]->index = i;
    }
    list.pop_back();
}

/// The colliders a body added at run time takes over: those not on it whose nearest body it now is.
template <class RB, class Part, class Body>
std::vector<Part*> TakenOverBy(const std::vector<std::unique_ptr<Part>>& parts, const Body* b) {
    std::vector<Part*> out;
    for (const auto& p : parts)
        if (p->owner != b && NearestBody<RB>(p->collider) == b) out.push_back(p.get());
    return out;
}

/// After a body went: each of its colliders goes to the next body up, or becomes static geometry;
/// those that are leaving too (the body's object is being deactivated or destroyed) go out.
template <class RB, class Part, class Attach, class Remove>
void ReattachOrRemove(const std::vector<Part*>& parts, Attach&& attach, Remove&& remove) {
    for (Part* p : parts) {
        auto* c = p->collider;
        if (c->isActiveAndEnabled() && !Dying(c->gameObject())) {
            attach(p, NearestBody<RB>(c));
        } else {
            remove(p);
        }
    }
}

}  // namespace engine::physics_detail
