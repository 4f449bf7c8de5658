#pragma once
// Delivery of meanings to connected receptors. A connector holds its
// receptors by identity, in connection order; receptors and connectors
// forget each other when either is destroyed, so a connector never calls a
// receptor that no longer exists.
#include <memory>
#include <string>
#include <vector>

#include "params/meaning.h"

class MeanConnector;

class MeanReceptor {
public:
    MeanReceptor() = default;
    MeanReceptor(const MeanReceptor&) {}  // a copy starts with no connections
    MeanReceptor& operator=(const MeanReceptor&) { return *this; }
    virtual ~MeanReceptor();

    /// Receives a meaning (the same object every receptor of the delivery gets).
    virtual void SendMean(Meaning& mean) = 0;
    virtual void OnReceptorConnected(MeanConnector& vconnector) = 0;
    virtual void OnReceptorDisConnected(MeanConnector& vconnector) = 0;

private:
    friend class MeanConnector;
    std::vector<MeanConnector*> connectors_;
};

class MeanConnector {
public:
    MeanConnector() = default;
    MeanConnector(const MeanConnector&) = delete;
    MeanConnector& operator=(const MeanConnector&) = delete;
    ~MeanConnector();

    std::string connectorName;
    /// Stamped on meanings sent without a code (-1).
    int MeanSpaceCode = -1;

    [[nodiscard]] const std::vector<MeanReceptor*>& receptorList() const { return receptorList_; }

    [[nodiscard]] bool IsConnected(const MeanReceptor* r) const;
    /// Appends r unless connected, then always notifies it.
    void ConnectReceptor(MeanReceptor* r);
    /// Removes r's first occurrence, then notifies it.
    void DisConnectReceptor(MeanReceptor* r);

    /// Delivers Meaning(code, meanID), code = vcode or MeanSpaceCode when vcode is -1.
    void SendMean(int meanID, MeanReceptor* sender, int vcode = -1);
    void SendMean(int meanID, std::shared_ptr<AnyParamitor> vpar, MeanReceptor* sender, int vcode = -1);
    /// Stamps MeanSpaceCode on vmean when its code is -1 (the caller's object changes), then delivers it.
    void SendMean(Meaning& vmean, MeanReceptor* sender);

private:
    friend class MeanReceptor;
    void Deliver(Meaning& mean, MeanReceptor* sender);
    std::vector<MeanReceptor*> receptorList_;
};
