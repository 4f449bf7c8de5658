#pragma once
#include <string>

class MD5_2 {
public:
    /// MD5 of the file's whole content as 32 lower-case hex digits; "" when the
    /// file does not exist. A read failure throws std::runtime_error with the
    /// message "GetMD5HashFromFile() fail,error:" and the cause.
    static std::string GetMD5HashFromFile(const std::string& fileName);
};
