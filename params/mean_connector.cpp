/*
 * Keeps connectors and receptors linked in both directions and passes meanings along those links.
 * Both lists must change together, since each destructor uses its own list to find the partners
 * that still point to it.
 */
#include "params/mean_connector.h"

#include <algorithm>

MeanReceptor::~MeanReceptor() {
    for (MeanConnector* c : connectors_)
        std::erase(c->receptorList_, this);
}

MeanConnector::~MeanConnector() {
    for (MeanReceptor* r : receptorList_)
        std::erase(r->connectors_, this);
}

bool MeanConnector::IsConnected(const MeanReceptor* r) const {
    return std::find(receptorList_.begin(), receptorList_.end(), r) != receptorList_.end();
}

// A repeated connect adds no second entry, but the receptor is notified again.
void MeanConnector::ConnectReceptor(MeanReceptor* r) {
    if (!r) return;
    if (!IsConnected(r)) {
        receptorList_.push_back(r);
        r->connectors_.push_back(this);
    }
    r->OnReceptorConnected(*this);
}

void MeanConnector::DisConnectReceptor(MeanReceptor* r) {
    if (!r) return;
    auto it = std::find(receptorList_.begin(), receptorList_.end(), r);
    if (it != receptorList_.end()) {
        receptorList_.erase(it);
        auto back = std::find(r->connectors_.begin(), r->connectors_.end(), this);
        if (back != r->connectors_.end()) r->connectors_.erase(back);
    }
    r->OnReceptorDisConnected(*this);
}

void MeanConnector::SendMean(int meanID, MeanReceptor* sender, int vcode) {
    // With MeanSpaceCode 4, meanID 7 goes out as Meaning(4, 7); passing vcode 2 gives Meaning(2,
    // 7).
    Meaning m(vcode == -1 ? MeanSpaceCode : vcode, meanID);
    Deliver(m, sender);
}

void MeanConnector::SendMean(int meanID, std::shared_ptr<AnyParamitor> vpar, MeanReceptor* sender,
                             int vcode) {
    Meaning m(vcode == -1 ? MeanSpaceCode : vcode, meanID, std::move(vpar));
    Deliver(m, sender);
}

void MeanConnector::SendMean(Meaning& vmean, MeanReceptor* sender) {
    if (vmean.meanSpaceCode == -1) vmean.meanSpaceCode = MeanSpaceCode;
    Deliver(vmean, sender);
}

void MeanConnector::Deliver(Meaning& mean, MeanReceptor* sender) {
    // A receptor may connect or disconnect receptors (or be destroyed) while it
    // handles the meaning: walk a snapshot and skip those no longer connected.
    const std::vector<MeanReceptor*> snapshot = receptorList_;
    for (MeanReceptor* r : snapshot) {
        // IsConnected only compares pointers, so a receptor destroyed earlier in the walk is
        // skipped without being touched. One connected during the walk is not in the snapshot and
        // waits for the next meaning.
        if (r == sender || !IsConnected(r)) continue;
        r->SendMean(mean);
    }
}
