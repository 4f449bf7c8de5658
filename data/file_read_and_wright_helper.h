#pragma once
// Static text-file operations on the device's file system. Text is UTF-8;
// reading honours a byte-order mark, writing never adds one.
#include <string>

class FileReadAndWrightHelper {
public:
    /// The application's data folder, as the engine reports it.
    static std::string GetDataPath();
    /// The text between the last `strFind1` and the last `strFind2`; "" when
    /// `strFind2` does not come after the last `strFind1`.
    static std::string GetFileNameInPath(const std::string& filePath, const std::string& strFind1,
                                         const std::string& strFind2);
    /// The file name without folder and extension ("a/b/c.txt" gives "c").
    static std::string GetFileNameInPath(const std::string& filePath);
    /// Appends the text and a line end, creating the file when missing. False when it cannot be written.
    static bool WriteFileByLine(const std::string& file_path, const std::string& str_info);
    static bool IsHaveFile(const std::string& file_path);
    /// The whole text of the file; "" when it does not exist or cannot be read. `str_info` is unused.
    static std::string fsReadFileByLine(const std::string& file_path, const std::string& str_info = "");
    /// Replaces the file with exactly the UTF-8 bytes of the text (no mark, no line end).
    /// False when it cannot be written.
    static bool fsWriteFileByLine(const std::string& file_path, const std::string& str_info);
};
