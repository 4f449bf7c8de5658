/*
 * Computes a file's MD5 as hex text, reading in pieces so that memory use does not grow with the
 * file; a path that is not a regular file gives "", while a failed open or read throws.
 */
#include "data/md5_2.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "data/crypto.h"

std::string MD5_2::GetMD5HashFromFile(const std::string& fileName) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fileName, ec)) return {};
    try {
        struct Closer {
            void operator()(FILE* f) const { std::fclose(f); }
        };
        std::unique_ptr<FILE, Closer> f(std::fopen(fileName.c_str(), "rb"));
        if (!f) throw std::runtime_error(std::strerror(errno));
        Md5Stream md5;
        std::vector<uint8_t> buf(64 * 1024);
        for (;;) {
            size_t n = std::fread(buf.data(), 1, buf.size(), f.get());
            if (n > 0) md5.Update({buf.data(), n});
            // A short read means the end of the file or an error, and ferror tells them apart. A
            // file of exactly 65536 bytes needs a second read, which returns 0.
            if (n < buf.size()) {
                if (std::ferror(f.get())) throw std::runtime_error(std::strerror(errno));
                break;
            }
        }
        auto digest = md5.Final();
        return Crypto::ToHex(digest);
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("GetMD5HashFromFile() fail,error:") + e.what());
    }
}
