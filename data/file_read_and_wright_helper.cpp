/*
 * Reads, replaces and appends to text files, and cuts names out of path strings. Failures to open
 * or write are logged and come back as false or an empty string. Reading passes the bytes through
 * Utf8Text::Decode, while both writers put out the caller's bytes as they are, in binary mode so
 * that line ends are not translated.
 */
#include "data/file_read_and_wright_helper.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "data/utf8_text.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"

namespace fs = std::filesystem;

std::string FileReadAndWrightHelper::GetDataPath() {
    return engine::Application::dataPath();
}

std::string FileReadAndWrightHelper::GetFileNameInPath(const std::string& filePath,
                                                       const std::string& strFind1,
                                                       const std::string& strFind2) {
    // Positions as signed values: "not found" is -1 for the start marker.
    size_t p1 = filePath.rfind(strFind1);
    size_t p2 = filePath.rfind(strFind2);
    // With -1 for a missing start marker, the cut begins at position 0: "c.txt" with "/" and "."
    // gives "c".
    long long i = p1 == std::string::npos ? -1 : static_cast<long long>(p1);
    if (p2 == std::string::npos) return {};
    long long j = static_cast<long long>(p2);
    // For "a/b/c.txt" i is 3 and j is 5, so len is 1 and the result is "c". In "a.b/c" the last
    // dot comes before the slash (j = 1, i = 3), so len is -3 and the result is empty.
    long long len = j - i - 1;
    if (len < 0) return {};
    return filePath.substr(static_cast<size_t>(i + 1), static_cast<size_t>(len));
}

std::string FileReadAndWrightHelper::GetFileNameInPath(const std::string& filePath) {
    return GetFileNameInPath(filePath, "/", ".");
}

bool FileReadAndWrightHelper::WriteFileByLine(const std::string& file_path, const std::string& str_info) {
    std::ofstream out(file_path, std::ios::binary | std::ios::app);
    if (!out) {
        engine::log::Error("WriteFileByLine: cannot open {}: {}", file_path, std::strerror(errno));
        return false;
    }
    out << str_info << '\n';
    // Output is buffered, so a full disk may show only at the flush; testing the stream earlier
    // could report success for text that never reached the file.
    out.flush();
    if (!out) {
        engine::log::Error("WriteFileByLine: cannot write {}", file_path);
        return false;
    }
    return true;
}

bool FileReadAndWrightHelper::IsHaveFile(const std::string& file_path) {
    std::error_code ec;
    return fs::is_regular_file(file_path, ec);
}

std::string FileReadAndWrightHelper::fsReadFileByLine(const std::string& file_path,
                                                      const std::string& /*str_info*/) {
    // A missing file is an ordinary case and returns quietly; one that exists but will not open is
    // logged below.
    if (!IsHaveFile(file_path)) return {};
    std::ifstream in(file_path, std::ios::binary);
    if (!in) {
        engine::log::Error("fsReadFileByLine: cannot open {}: {}", file_path, std::strerror(errno));
        return {};
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return Utf8Text::Decode(ss.str());
}

bool FileReadAndWrightHelper::fsWriteFileByLine(const std::string& file_path, const std::string& str_info) {
    std::error_code ec;
    // The outcome is ignored: there may be no old file, and if one could not be removed, trunc
    // still empties it on opening.
    fs::remove(file_path, ec);
    std::ofstream out(file_path, std::ios::binary | std::ios::trunc);
    if (!out) {
        engine::log::Error("fsWriteFileByLine: cannot create {}: {}", file_path, std::strerror(errno));
        return false;
    }
    out.write(str_info.data(), static_cast<std::streamsize>(str_info.size()));
    out.flush();
    if (!out) {
        engine::log::Error("fsWriteFileByLine: cannot write {}", file_path);
        return false;
    }
    return true;
}
