/*
 * Turns a plain number, string or array into a shared parameter holder, so that one message type
 * carries them all; the typed constructors end in the one that takes a holder.
 */
#pragma once
// A numbered message of the parameter bus: space code, meaning id and an
// optional parameter holder.
#include <memory>
#include <string>
#include <vector>

#include "params/any_paramitor.h"

class Meaning {
public:
    Meaning(int code, int id) : meanSpaceCode(code), meanID(id) {}
    Meaning(int code, int id, std::shared_ptr<AnyParamitor> p)
        : meanSpaceCode(code), meanID(id), par(std::move(p)) {}
    Meaning(int code, int id, float v) : Meaning(code, id, std::make_shared<FloatParamitor>(v)) {}
    Meaning(int code, int id, std::vector<float> v)
        : Meaning(code, id, std::make_shared<FloatArrayParamitor>(std::move(v))) {}
    Meaning(int code, int id, int v) : Meaning(code, id, std::make_shared<IntParamitor>(v)) {}
    Meaning(int code, int id, std::vector<int> v)
        : Meaning(code, id, std::make_shared<IntArrayParamitor>(std::move(v))) {}
    Meaning(int code, int id, std::string v)
        : Meaning(code, id, std::make_shared<StringParamitor>(std::move(v))) {}
    // v must point to a terminated string, since std::string cannot be built from null.
    Meaning(int code, int id, const char* v) : Meaning(code, id, std::string(v)) {}
    Meaning(int code, int id, std::vector<std::string> v)
        : Meaning(code, id, std::make_shared<StringArrayParamitor>(std::move(v))) {}

    int meanSpaceCode;
    int meanID;
    // Shared between copies of a message; null when it was built without a parameter.
    std::shared_ptr<AnyParamitor> par;
};
