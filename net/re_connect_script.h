#pragma once
// Reserved for reconnection logic: a single instance and nothing else yet.

class ReConnectScript {
public:
    static ReConnectScript& getInstance() {
        static ReConnectScript instance;
        return instance;
    }
};
